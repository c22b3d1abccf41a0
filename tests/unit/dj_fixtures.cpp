#include "dj_fixtures.h"

#include "core/core_providers.h"
#include "service_test_support.h"
#include "services/profile_queries.h"

#include <QMetaEnum>
#include <QTest>

using namespace Qt::StringLiterals;

namespace sonovela::testing {

QByteArray ownDjProfileJson()
{
    return R"({"id": 9, "username": "dj_demo", "email": "dj@example.com", "is_dj": true, "created_at": "2024-01-01"})";
}

bool holdLoadedProfile(TestEnvironment &env, Subscription<std::optional<User>> &profile)
{
    profile = env.container.subscribe(userProfileProvider);
    return QTest::qWaitFor([&profile] { return profile.value().hasData(); });
}

QByteArray ownSessionJson(int id, const QString &title, const std::optional<QString> &genre, const QString &status)
{
    return edited(bareDetailedSession(), {{u"id"_s, QByteArray::number(id)},
                                          {u"title"_s, quoted(title)},
                                          {u"drive_file_id"_s, quoted(u"drive-%1"_s.arg(id))},
                                          {u"genre"_s, quotedOrRemoved(genre)},
                                          {u"status"_s, quoted(status)},
                                          {u"dj_username"_s, R"("dj_demo")"},
                                          {u"progress_ms"_s, "30000"}});
}

QByteArray publicProfileJson(const QString &username, const JsonMembers &members)
{
    const QByteArray bareDj = edited(bareListener(), {{u"id"_s, "5"},
                                                      {u"username"_s, quoted(username)},
                                                      {u"email"_s, R"("")"},
                                                      {u"is_dj"_s, "true"},
                                                      {u"created_at"_s, R"("2024-01-01")"},
                                                      {u"is_vip"_s, {}},
                                                      {u"last_login"_s, {}}});
    return edited(bareDj, members);
}

QByteArray vipProfileJson()
{
    return publicProfileJson(u"aurora_vip"_s, {{u"profile_picture_url"_s, R"("https://cdn.example.org/aurora.png")"},
                                               {u"is_vip"_s, "true"},
                                               {u"average_dj_rating"_s, "8.25"},
                                               {u"bio"_s, R"("Residente de madrugada.")"},
                                               {u"social_links"_s, R"({"soundcloud": "soundcloud.com/aurora", )"
                                                                   R"("instagram": "https://instagram.com/aurora", )"
                                                                   R"("Mi Página": "aurora.example.org"})"}});
}

MessageLog::MessageLog(TestEnvironment &env) : m_spy(&env.container.read(messengerProvider), &Messenger::messageRequested) {}

QStringList MessageLog::lines() const
{
    const QMetaEnum kinds = QMetaEnum::fromType<Messenger::Kind>();
    QStringList lines;
    for (const QList<QVariant> &message : m_spy)
        lines << QString::fromLatin1(kinds.valueToKey(int(message[1].value<Messenger::Kind>()))) + u": "_s
                     + message[0].toString();
    return lines;
}

} // namespace sonovela::testing
