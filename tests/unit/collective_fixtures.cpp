#include "collective_fixtures.h"

#include "services/api_service.h"
#include "services/auth_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace sonovela::testing {

namespace {

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

QByteArray collectiveJson(qint64 id, const QString &name, qint64 creatorId, const std::optional<QString> &bio,
                          const std::optional<QString> &imageUrl)
{
    QJsonObject object{{u"id"_s, id}, {u"name"_s, name}, {u"creatorUserId"_s, creatorId}};
    if (bio)
        object.insert(u"bio"_s, *bio);
    if (imageUrl)
        object.insert(u"imageUrl"_s, *imageUrl);
    return compact(object);
}

QByteArray userJson(qint64 id, const QString &username, const std::optional<QByteArray> &collective,
                    const std::optional<QString> &pictureUrl)
{
    QJsonObject object{{u"id"_s, id},
                       {u"username"_s, username},
                       {u"email"_s, username + u"@example.test"_s},
                       {u"is_dj"_s, false},
                       {u"created_at"_s, u"2024-01-01T00:00:00"_s}};
    if (collective)
        object.insert(u"collective"_s, QJsonDocument::fromJson(*collective).object());
    if (pictureUrl)
        object.insert(u"profile_picture_url"_s, *pictureUrl);
    return compact(object);
}

QByteArray achievementJson(qint64 id, const QString &name, const std::optional<QString> &iconUrl)
{
    QJsonObject object{{u"id"_s, id},
                       {u"name"_s, name},
                       {u"description"_s, u"Descripción de "_s + name},
                       {u"rarity"_s, u"oro"_s},
                       {u"achievement_type"_s, u"oyente"_s},
                       {u"unlock_percentage"_s, 10.5},
                       {u"is_implemented"_s, true}};
    if (iconUrl)
        object.insert(u"icon_url"_s, *iconUrl);
    return compact(object);
}

FakeHttpServer::Answer pictureAnswer()
{
    return {.body = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                    "<circle cx=\"4\" cy=\"4\" r=\"4\" fill=\"red\"/></svg>",
            .contentType = "image/svg+xml"};
}

bool startSignedInAs(TestEnvironment &env, const QByteArray &profile)
{
    env.server.answer("GET", u"/profile/me"_s, 200, profile);
    env.signIn();
    const AuthNotifier &auth = env.container.read(authStateProvider);
    return QTest::qWaitFor([&auth] { return auth.state() == AuthStatus::authenticated; }, 5000);
}

void sendSentinel(TestEnvironment &env)
{
    env.server.answer("GET", u"/sentinel"_s, 200, "{}");
    await(env.container.read(apiServiceProvider).get(u"/sentinel"_s));
}

} // namespace sonovela::testing
