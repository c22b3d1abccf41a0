#include "dj_fixtures.h"

#include "core/core_providers.h"
#include "service_test_support.h"
#include "services/auth_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>

using namespace Qt::StringLiterals;

namespace sonovela::testing {

bool startSignedInAsDj(TestEnvironment &env)
{
    env.signIn();
    env.server.answer("GET", u"/profile/me"_s, 200,
                      R"({"id": 9, "username": "dj_demo", "email": "dj@example.com", "is_dj": true,
                          "created_at": "2024-01-01"})");
    return authSettlesAs(env, AuthStatus::authenticated);
}

QByteArray ownSessionJson(int id, const QString &title, const std::optional<QString> &genre, const QString &status)
{
    QJsonObject session{{u"id"_s, id},
                        {u"title"_s, title},
                        {u"drive_file_id"_s, u"drive-%1"_s.arg(id)},
                        {u"average_rating"_s, 7.5},
                        {u"total_votes"_s, 12},
                        {u"status"_s, status},
                        {u"created_at"_s, u"2024-04-02T20:15:00"_s},
                        {u"dj_id"_s, 9},
                        {u"dj_username"_s, u"dj_demo"_s},
                        {u"progress_ms"_s, 30000}};
    if (genre)
        session.insert(u"genre"_s, *genre);
    return QJsonDocument(session).toJson(QJsonDocument::Compact);
}

QByteArray publicProfileJson(const QString &username, const QByteArray &extra)
{
    QByteArray json = R"({"id": 5, "username": ")" + username.toUtf8() + R"(", "email": "", "is_dj": true, )"
                      R"("created_at": "2024-01-01")";
    if (!extra.isEmpty())
        json += ", " + extra;
    return json + '}';
}

QByteArray vipProfileJson()
{
    return publicProfileJson(u"aurora_vip"_s,
                             R"("profile_picture_url": "https://cdn.example.org/aurora.png", "is_vip": true, )"
                             R"("average_dj_rating": 8.25, "bio": "Residente de madrugada.", )"
                             R"("social_links": {"soundcloud": "soundcloud.com/aurora", "instagram": )"
                             R"("https://instagram.com/aurora", "Mi Página": "aurora.example.org"})");
}

MessageLog::MessageLog(TestEnvironment &env) : m_spy(&env.container.read(messengerProvider), &Messenger::messageRequested)
{
}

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
