#include "collective_fixtures.h"

#include "record_json_samples.h"
#include "service_test_support.h"
#include "services/api_service.h"

using namespace Qt::StringLiterals;

namespace sonovela::testing {

QByteArray collectiveJson(qint64 id, const QString &name, qint64 creatorId, const std::optional<QString> &bio,
                          const std::optional<QString> &imageUrl)
{
    return edited(samples::fullCollective, {{u"id"_s, QByteArray::number(id)},
                                            {u"name"_s, quoted(name)},
                                            {u"creatorUserId"_s, QByteArray::number(creatorId)},
                                            {u"bio"_s, quotedOrRemoved(bio)},
                                            {u"imageUrl"_s, quotedOrRemoved(imageUrl)},
                                            {u"access_key"_s, {}}});
}

QByteArray userJson(qint64 id, const QString &username, const std::optional<QByteArray> &collective,
                    const std::optional<QString> &pictureUrl)
{
    return edited(bareListener(), {{u"id"_s, QByteArray::number(id)},
                                   {u"username"_s, quoted(username)},
                                   {u"email"_s, quoted(username + u"@example.test"_s)},
                                   {u"created_at"_s, R"("2024-01-01T00:00:00")"},
                                   {u"is_vip"_s, {}},
                                   {u"last_login"_s, {}},
                                   {u"collective"_s, collective.value_or(QByteArray())},
                                   {u"profile_picture_url"_s, quotedOrRemoved(pictureUrl)}});
}

QByteArray memberJson(qint64 id, const QString &username, const std::optional<QString> &pictureUrl)
{
    return edited(samples::fullMember, {{u"id"_s, QByteArray::number(id)},
                                        {u"username"_s, quoted(username)},
                                        {u"profile_picture_url"_s, quotedOrRemoved(pictureUrl)},
                                        {u"joined"_s, {}}});
}

QByteArray achievementJson(qint64 id, const QString &name, const std::optional<QString> &iconUrl)
{
    return edited(samples::fullAchievement, {{u"id"_s, QByteArray::number(id)},
                                             {u"name"_s, quoted(name)},
                                             {u"description"_s, quoted(u"Descripción de "_s + name)},
                                             {u"unlock_percentage"_s, "10.5"},
                                             {u"icon_url"_s, quotedOrRemoved(iconUrl)},
                                             {u"unlocked_at"_s, {}},
                                             {u"points"_s, {}}});
}

FakeHttpServer::Answer pictureAnswer()
{
    return {.body = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                    "<circle cx=\"4\" cy=\"4\" r=\"4\" fill=\"red\"/></svg>",
            .contentType = "image/svg+xml"};
}

void sendSentinel(TestEnvironment &env)
{
    env.server.answer("GET", u"/sentinel"_s, 200, "{}");
    await(env.container.read(apiServiceProvider).get(u"/sentinel"_s));
}

} // namespace sonovela::testing
