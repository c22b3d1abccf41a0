#include "record_json_samples.h"
#include "service_test_support.h"
#include "services/achievement_service.h"
#include "services/api_service.h"
#include "services/collective_service.h"
#include "services/profile_service.h"

#include <QTest>

using namespace sonovela;
using namespace sonovela::samples;
using namespace sonovela::testing;
using namespace Qt::StringLiterals;

namespace {

// Runs one request through the services of a container and writes its result as text.
using Operation = std::function<QCoro::Task<QString>(Container &)>;

QString describeCollective(const Collective &collective)
{
    return u"%1 %2"_s.arg(collective.id()).arg(collective.name());
}

QString describeCollectives(const QList<Collective> &collectives)
{
    QStringList rows;
    for (const auto &collective : collectives)
        rows << describeCollective(collective);
    return rows.join(u", "_s);
}

QString describeMembers(const QList<CollectiveMember> &members)
{
    QStringList rows;
    for (const auto &member : members)
        rows << u"%1 %2 %3"_s.arg(member.id()).arg(member.username()).arg(member.profilePictureUrl().value_or(u"-"_s));
    return rows.join(u", "_s);
}

QString describeAchievements(const QList<Achievement> &achievements)
{
    QStringList rows;
    for (const auto &achievement : achievements)
        rows << u"%1 %2 %3"_s.arg(achievement.id())
                    .arg(achievement.name())
                    .arg(achievement.unlockedAt() ? u"desbloqueado"_s : u"bloqueado"_s);
    return rows.join(u", "_s);
}

CollectiveService &collectives(Container &container)
{
    return container.read(collectiveServiceProvider);
}

ProfileService &profiles(Container &container)
{
    return container.read(profileServiceProvider);
}

AchievementService &achievements(Container &container)
{
    return container.read(achievementServiceProvider);
}

Operation updateProfile(const QString &bio, bool isDj, const SocialLinkList &links)
{
    return [=](Container &c) { return describedDone(profiles(c).updateProfile(bio, isDj, links)); };
}

// A profile answer written out by hand, so its members and numbers stay as the server wrote them.
QByteArray profileAnswer(const QByteArray &id, const QByteArray &rating, const QByteArray &links)
{
    return "{\"id\": " + id
           + ", \"username\": \"dj_nocturna\", \"email\": \"nocturna@example.com\", "
             "\"is_dj\": true, \"average_dj_rating\": "
           + rating
           + ", \"created_at\": \"2024-03-01T12:00:00\", "
             "\"social_links\": "
           + links + "}";
}

// The profile's id, its rating with one decimal, or the failure's text.
QString profileOutcome(QCoro::Task<User> request)
{
    try {
        const User user = await(std::move(request));
        return u"%1 %2"_s.arg(user.id()).arg(QString::number(user.averageDjRating().value_or(-1), 'f', 1));
    } catch (...) {
        return describeException(std::current_exception());
    }
}

} // namespace

Q_DECLARE_METATYPE(Operation)

class TestCollectiveAndProfileRequests : public QObject {
    Q_OBJECT

    static void addRequestColumns()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
    }

private Q_SLOTS:
    void operationSendsItsRequestAndMapsTheAnswer_data()
    {
        addRequestColumns();
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("result");

        const QByteArray noBody;
        const QByteArray updated = R"({"message":"ok","collective":)" + fullCollective + '}';
        const QByteArray locked = edited(fullAchievement, {{u"id"_s, "6"}, {u"unlocked_at"_s, "null"}});

        QTest::newRow("collectives") << Operation(
            [](Container &c) { return described(collectives(c).getCollectives(), describeCollectives); })
                                     << QByteArray("GET") << u"/collectives/"_s << noBody << jsonArray({fullCollective, "{}"})
                                     << u"3 Colectivo Sur, 0 Nombre no disponible"_s;
        QTest::newRow("create") << Operation([](Container &c) {
            return described(collectives(c).createCollective(u"Sur"_s, u"Del sur"_s, u"clave"_s), describeCollective);
        }) << QByteArray("POST") << u"/collectives/"_s
                                << QByteArray(R"({"name":"Sur","bio":"Del sur","password":"clave"})") << fullCollective
                                << u"3 Colectivo Sur"_s;
        QTest::newRow("update with password") << Operation([](Container &c) {
            return described(collectives(c).updateCollective(3, u"Del sur"_s, u"Sur"_s, u"nueva"_s), describeCollective);
        }) << QByteArray("PUT") << u"/collectives/3"_s
                                              << QByteArray(R"({"name":"Sur","bio":"Del sur","password":"nueva"})") << updated
                                              << u"3 Colectivo Sur"_s;
        QTest::newRow("update keeping the password") << Operation([](Container &c) {
            return described(collectives(c).updateCollective(3, u"Del sur"_s, u"Sur"_s, QString()), describeCollective);
        }) << QByteArray("PUT") << u"/collectives/3"_s
                                                     << QByteArray(R"({"name":"Sur","bio":"Del sur"})") << updated
                                                     << u"3 Colectivo Sur"_s;
        QTest::newRow("delete") << Operation([](Container &c) { return describedDone(collectives(c).deleteCollective(3)); })
                                << QByteArray("DELETE") << u"/collectives/3"_s << noBody << QByteArray() << u"hecho"_s;
        QTest::newRow("join with a key") << Operation([](Container &c) {
            return describedDone(collectives(c).joinCollective(3, u"clave"_s));
        }) << QByteArray("POST") << u"/collectives/3/join"_s
                                         << QByteArray(R"({"password":"clave"})") << QByteArray(R"({"message":"Te has unido."})")
                                         << u"hecho"_s;
        QTest::newRow("join without a key still sends it")
            << Operation([](Container &c) { return describedDone(collectives(c).joinCollective(1, QString())); })
            << QByteArray("POST") << u"/collectives/1/join"_s << QByteArray(R"({"password":""})") << QByteArray("{}")
            << u"hecho"_s;
        QTest::newRow("kick member") << Operation([](Container &c) { return describedDone(collectives(c).kickMember(3, 17)); })
                                     << QByteArray("DELETE") << u"/collectives/3/members/17"_s << noBody << QByteArray("{}")
                                     << u"hecho"_s;
        // The list gives id, name and picture of each member; a whole user record is read the same way.
        QTest::newRow("members")
            << Operation([](Container &c) { return described(collectives(c).getCollectiveMembers(3), describeMembers); })
            << QByteArray("GET") << u"/collectives/3/members"_s << noBody
            << jsonArray(
                   {fullMember,
                    edited(fullMember, {{u"id"_s, "18"}, {u"username"_s, "\"oyente\""}, {u"profile_picture_url"_s, "null"}}),
                    edited(fullUser, {{u"id"_s, "19"}})})
            << u"17 dj_nocturna https://cdn.example.com/p/17.jpg, 18 oyente -, "
               u"19 dj_nocturna https://cdn.example.com/p/17.jpg"_s;
        QTest::newRow("achievements") << Operation(
            [](Container &c) { return described(achievements(c).getAchievements(), describeAchievements); })
                                      << QByteArray("GET") << u"/achievements"_s << noBody << jsonArray({fullAchievement, locked})
                                      << u"5 Oído fino desbloqueado, 6 Oído fino bloqueado"_s;
        QTest::newRow("unlocked achievements")
            << Operation([](Container &c) { return described(achievements(c).getUnlockedAchievements(), describeAchievements); })
            << QByteArray("GET") << u"/achievements/my-unlocked"_s << noBody << jsonArray({fullAchievement})
            << u"5 Oído fino desbloqueado"_s;
        QTest::newRow("DJ session synchronisation")
            << Operation([](Container &c) { return describedDone(profiles(c).requestDjSync()); }) << QByteArray("POST")
            << u"/profile/me/dj/sync-sessions"_s << QByteArray("{}") << QByteArray(R"({"message":"Sincronización iniciada"})")
            << u"hecho"_s;
        QTest::newRow("rating visibility") << Operation([](Container &c) {
            return describedDone(profiles(c).updateRatingVisibility(true));
        }) << QByteArray("PUT") << u"/profile/me/dj/settings/rating-visibility"_s
                                           << QByteArray(R"({"is_public":true})") << QByteArray("{}") << u"hecho"_s;
    }

    void operationSendsItsRequestAndMapsTheAnswer()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, answer);
        QFETCH(QString, result);

        TestEnvironment env;
        env.server.answer(method, path, 200, answer);
        QCOMPARE(await(operation(env.container)), result);

        const QList<FakeHttpServer::Request> requests = env.server.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, method);
        QCOMPARE(requests.first().target, path);
        QCOMPARE(jsonBody(requests.first()), jsonValue(body));
    }

    // Texts reach the server as the screens built them, except where the profile rules say otherwise.
    void profileBodyRules_data()
    {
        addRequestColumns();

        const QString drivePath = u"/profile/me/dj/drive-link"_s;
        const QByteArray put("PUT");
        QTest::newRow("bio trimmed, links kept")
            << updateProfile(u"  Techno desde Valencia \n"_s, true,
                             {{u"Instagram"_s, u"https://instagram.com/nocturna"_s},
                              {u"Soundcloud"_s, u"https://soundcloud.com/nocturna"_s}})
            << put << u"/profile/me"_s
            << QByteArray("{\"bio\":\"Techno desde Valencia\",\"is_dj\":true,\"social_links\":"
                          "{\"Instagram\":\"https://instagram.com/nocturna\","
                          "\"Soundcloud\":\"https://soundcloud.com/nocturna\"}}");
        QTest::newRow("blank bio is null, no links is null") << updateProfile(u" \t "_s, false, {}) << put << u"/profile/me"_s
                                                             << QByteArray(R"({"bio":null,"is_dj":false,"social_links":null})");
        QTest::newRow("empty links are left out")
            << updateProfile(u"Hola"_s, false, {{u"Web"_s, u"  https://nocturna.example  "_s}, {u"Link 2"_s, u"  "_s}}) << put
            << u"/profile/me"_s
            << QByteArray("{\"bio\":\"Hola\",\"is_dj\":false,\"social_links\":{\"Web\":\"https://nocturna.example\"}}");
        QTest::newRow("only empty links is null")
            << updateProfile(u"Hola"_s, true, {{u"Link 1"_s, QString()}}) << put << u"/profile/me"_s
            << QByteArray(R"({"bio":"Hola","is_dj":true,"social_links":null})");
        QTest::newRow("drive link trimmed") << Operation([](Container &c) {
            return describedDone(profiles(c).updateDriveLink(u" https://drive.google.com/drive/folders/abc "_s));
        }) << put << drivePath << QByteArray("{\"drive_folder_link\":\"https://drive.google.com/drive/folders/abc\"}");
        QTest::newRow("blank drive link is null")
            << Operation([](Container &c) { return describedDone(profiles(c).updateDriveLink(u"  "_s)); }) << put << drivePath
            << QByteArray(R"({"drive_folder_link":null})");
    }

    void profileBodyRules()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);

        TestEnvironment env;
        env.server.answer(method, path, 200, R"({"message":"Perfil actualizado"})");
        QCOMPARE(await(operation(env.container)), u"hecho"_s);
        const auto requests = env.server.requestsTo(method, path);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(jsonBody(requests.first()), jsonValue(body));
    }

    // The server's member order survives the road from its bytes through the API client into the record.
    void profileLinksKeepTheServersOrder_data() { addSocialLinkOrderRows(); }

    void profileLinksKeepTheServersOrder()
    {
        QFETCH(QByteArray, links);
        QFETCH(QStringList, expected);
        TestEnvironment env;
        env.server.answer("GET", u"/profile/me"_s, 200, profileAnswer("17", "4.5", links));
        QCOMPARE(socialLinkRows(await(profiles(env.container).getMyProfile())), expected);
    }

    // "id" is an integer member and takes only numbers written as integers; "average_dj_rating" is
    // a number member and takes any number.
    void profileNumbersAreReadAsWritten_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("rating");
        QTest::addColumn<QString>("outcome");
        const QString notAnInteger = u"Dato inesperado en \"id\": se esperaba un entero, pero %1."_s;
        QTest::newRow("integers") << QByteArray("17") << QByteArray("4") << u"17 4.0"_s;
        QTest::newRow("integer beyond double precision")
            << QByteArray("9007199254740993") << QByteArray("4.5") << u"9007199254740993 4.5"_s;
        QTest::newRow("negative zero") << QByteArray("-0") << QByteArray("1e2") << u"0 100.0"_s;
        QTest::newRow("whole id written with a fraction")
            << QByteArray("17.0") << QByteArray("4") << notAnInteger.arg(u"es el número 17.0"_s);
        QTest::newRow("whole id written with an exponent")
            << QByteArray("17e0") << QByteArray("4") << notAnInteger.arg(u"es el número 17.0"_s);
        QTest::newRow("id as text") << QByteArray("\"17\"") << QByteArray("4") << notAnInteger.arg(u"es el texto \"17\""_s);
        QTest::newRow("id of 2^63") << QByteArray("9223372036854775808") << QByteArray("4")
                                    << notAnInteger.arg(u"es el número 9223372036854776000.0"_s);
        QTest::newRow("rating as text")
            << QByteArray("17") << QByteArray("\"4\"")
            << u"Dato inesperado en \"average_dj_rating\": se esperaba un número, pero es el texto \"4\"."_s;
    }

    void profileNumbersAreReadAsWritten()
    {
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, rating);
        QFETCH(QString, outcome);
        TestEnvironment env;
        env.server.answer("GET", u"/profile/me"_s, 200, profileAnswer(id, rating, "{}"));
        QCOMPARE(profileOutcome(profiles(env.container).getMyProfile()), outcome);
    }

    // Checked on the raw bytes the server received: links go in row order, and a name given in
    // two rows keeps its first place with the later row's address.
    void profileLinksAreSentInRowOrder_data()
    {
        QTest::addColumn<SocialLinkList>("rows");
        QTest::addColumn<QByteArray>("sentLinks");
        QTest::newRow("row order, not alphabetical")
            << SocialLinkList{{u"youtube"_s, u"https://youtube.com/@n"_s},
                              {u"instagram"_s, u"https://instagram.com/n"_s},
                              {u"Web"_s, u"https://n.example"_s}}
            << QByteArray("{\"youtube\":\"https://youtube.com/@n\",\"instagram\":\"https://instagram.com/n\","
                          "\"Web\":\"https://n.example\"}");
        QTest::newRow("a repeated name keeps the later address")
            << SocialLinkList{{u"Web"_s, u"https://antigua.example"_s},
                              {u"Instagram"_s, u"https://instagram.com/n"_s},
                              {u"Web"_s, u"https://nueva.example"_s}}
            << QByteArray("{\"Web\":\"https://nueva.example\",\"Instagram\":\"https://instagram.com/n\"}");
        QTest::newRow("a repeated name left empty is not sent")
            << SocialLinkList{{u"Web"_s, u"https://antigua.example"_s}, {u"Web"_s, u"  "_s}}
            << QByteArray("{\"Web\":\"https://antigua.example\"}");
    }

    void profileLinksAreSentInRowOrder()
    {
        QFETCH(SocialLinkList, rows);
        QFETCH(QByteArray, sentLinks);
        TestEnvironment env;
        env.server.answer("PUT", u"/profile/me"_s, 200, "{\"message\":\"Perfil actualizado\"}");
        await(profiles(env.container).updateProfile(u"Hola"_s, true, rows));
        const auto requests = env.server.requestsTo("PUT", u"/profile/me"_s);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().body, "{\"bio\":\"Hola\",\"is_dj\":true,\"social_links\":" + sentLinks + '}');
    }

    void pictureUploadIsOneFilePart_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("field");

        QTest::newRow("collective picture") << Operation([](Container &c) {
            return describedDone(collectives(c).updateCollectiveImage(3, PickedFile{u"portada.png"_s, "PNG…"}));
        }) << u"/collectives/3/picture"_s << u"collective_picture"_s;
        QTest::newRow("profile picture") << Operation([](Container &c) {
            PickedFile picture{u"portada.png"_s, "PNG…"};
            return describedDone(profiles(c).uploadProfilePicture(std::move(picture)));
        }) << u"/profile/me/picture"_s << u"profile_picture"_s;
    }

    void pictureUploadIsOneFilePart()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, path);
        QFETCH(QString, field);

        TestEnvironment env;
        env.server.answer("POST", path, 200, R"({"url":"ignorada"})");
        QCOMPARE(await(operation(env.container)), u"hecho"_s);
        const auto requests = env.server.requestsTo("POST", path);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().files.size(), 1);
        const FakeHttpServer::FilePart part = requests.first().files.first();
        QCOMPARE(part.name, field);
        QCOMPARE(part.fileName, u"portada.png"_s);
        QCOMPARE(part.contentType, u"image/png"_s);
        QCOMPARE(part.content, QByteArray("PNG…"));
    }

    void malformedAnswerIsATypeError_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("failure");

        const QString objectForList = u"Dato inesperado en la respuesta: se esperaba una lista, pero es un objeto."_s;
        QTest::newRow("collectives as an object")
            << Operation([](Container &c) { return described(collectives(c).getCollectives(), describeCollectives); })
            << QByteArray("GET") << u"/collectives/"_s << QByteArray(R"({"data":[]})") << objectForList;
        QTest::newRow("members as an object")
            << Operation([](Container &c) { return described(collectives(c).getCollectiveMembers(3), describeMembers); })
            << QByteArray("GET") << u"/collectives/3/members"_s << fullMember << objectForList;
        QTest::newRow("one bad member") << Operation([](Container &c) {
            return described(collectives(c).getCollectiveMembers(3), describeMembers);
        }) << QByteArray("GET") << u"/collectives/3/members"_s
                                        << jsonArray({fullMember, edited(fullMember, {{u"username"_s, {}}})})
                                        << u"Dato inesperado en \"[1].username\": se esperaba un texto, pero no está presente."_s;
        QTest::newRow("created collective as a list")
            << Operation([](Container &c) {
                   return described(collectives(c).createCollective(u"a"_s, u"b"_s, u"c"_s), describeCollective);
               })
            << QByteArray("POST") << u"/collectives/"_s << jsonArray({fullCollective})
            << u"Dato inesperado en la respuesta: se esperaba un objeto, pero es una lista."_s;
        QTest::newRow("update answer without collective")
            << Operation([](Container &c) {
                   return described(collectives(c).updateCollective(3, u"b"_s, u"a"_s, QString()), describeCollective);
               })
            << QByteArray("PUT") << u"/collectives/3"_s << fullCollective
            << u"Dato inesperado en \"collective\": se esperaba un objeto, pero no está presente."_s;
        QTest::newRow("achievements as an object")
            << Operation([](Container &c) { return described(achievements(c).getAchievements(), describeAchievements); })
            << QByteArray("GET") << u"/achievements"_s << fullAchievement << objectForList;
        QTest::newRow("unlocked achievement with a bad date")
            << Operation([](Container &c) { return described(achievements(c).getUnlockedAchievements(), describeAchievements); })
            << QByteArray("GET") << u"/achievements/my-unlocked"_s
            << jsonArray({edited(fullAchievement, {{u"unlocked_at"_s, "\"ayer\""}})})
            << u"Dato inesperado en \"[0].unlocked_at\": se esperaba un texto con fecha ISO 8601, "
               u"pero es el texto \"ayer\"."_s;
    }

    void malformedAnswerIsATypeError()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);
        QFETCH(QString, failure);

        TestEnvironment env;
        env.server.answer(method, path, 200, answer);
        QCOMPARE(failureOf(operation(env.container)), failure);
    }

    void serverFailureReachesTheCaller()
    {
        TestEnvironment env;
        env.server.answer("POST", u"/collectives/3/join"_s, 403, R"({"error":"Clave de acceso incorrecta."})");
        QCOMPARE(failureOf(collectives(env.container).joinCollective(3, u"mala"_s)), u"Exception: Clave de acceso incorrecta."_s);
    }
};

QTEST_GUILESS_MAIN(TestCollectiveAndProfileRequests)
#include "test_collective_and_profile_requests.moc"
