#include "models/achievement.h"
#include "models/anonymized_session.h"
#include "models/collective.h"
#include "models/collective_member.h"
#include "models/detailed_session.h"
#include "json_printing.h"
#include "models/json_parser.h"
#include "models/json_reader.h"
#include "models/started_session.h"
#include "models/user.h"
#include "record_json_samples.h"

#include <QTest>

using namespace sonovela;
using namespace sonovela::samples;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(sonovela::ExpectedJson)
Q_DECLARE_METATYPE(sonovela::RarityLevel)
Q_DECLARE_METATYPE(sonovela::AchievementType)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Test inputs go through the real JSON parser, as server answers do. One JSON value written as
// text, e.g. "3.5", "\"42\"", "null".
JsonValue parseValue(QByteArrayView text)
{
    const JsonParseResult parsed = parseJson(text);
    if (parsed.error != JsonParseError::None)
        qFatal("malformed test JSON: %s", text.toByteArray().left(80).constData());
    return parsed.value;
}

JsonObject parseObject(QByteArrayView text)
{
    return parseValue(text).toObject();
}

// `object` with `key` set to the value written as `literal`; an empty literal removes the key.
// A new key goes last.
JsonObject with(JsonObject object, const QString &key, const QByteArray &literal)
{
    if (literal.isEmpty())
        object.remove(key);
    else
        object.insert(key, parseValue(literal));
    return object;
}

const QByteArray absent;

void addRejectionColumns()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("literal");
    QTest::addColumn<QString>("member");
    QTest::addColumn<ExpectedJson>("expected");
}

// A row where `key` holds `literal` (or is absent) and the error names `member`, by default the key.
void addRejection(const char *row, const QString &key, const QByteArray &literal, ExpectedJson expected,
                  const QString &member = {})
{
    QTest::newRow(row) << key << literal << (member.isEmpty() ? key : member) << expected;
}

template<typename Record>
void verifyRejection(const QByteArray &validJson)
{
    QFETCH(QString, key);
    QFETCH(QByteArray, literal);
    QFETCH(QString, member);
    QFETCH(ExpectedJson, expected);
    const JsonObject json = with(parseObject(validJson), key, literal);
    try {
        Record::fromJson(json);
        QFAIL("the record was built");
    } catch (const RecordTypeError &error) {
        QCOMPARE(error.member(), member);
        QCOMPARE(error.expected(), expected);
    }
}

} // namespace

class TestRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void userReadsEveryMember()
    {
        const User user = User::fromJson(parseObject(fullUser));
        QCOMPARE(user.id(), 17);
        QCOMPARE(user.username(), u"dj_nocturna"_s);
        QCOMPARE(user.email(), u"nocturna@example.com"_s);
        QCOMPARE(user.isDj(), true);
        QCOMPARE(user.profilePictureUrl(), u"https://cdn.example.com/p/17.jpg"_s);
        QCOMPARE(user.bio(), u"Techno desde Valencia"_s);
        const JsonObject socialLinks{{u"instagram"_s, u"https://instagram.com/nocturna"_s}, {u"web"_s, 42}};
        QCOMPARE(user.socialLinks(), socialLinks);
        QCOMPARE(user.driveFolderLink(), u"https://drive.google.com/drive/folders/abc"_s);
        QCOMPARE(user.averageDjRating(), 4.0);
        QCOMPARE(user.djRatingIsPublic(), false);
        QCOMPARE(user.createdAt(), u"2024-03-01T12:00:00"_s);
        QCOMPARE(user.isVip(), true);
        QVERIFY(user.collective().has_value());
        QCOMPARE(user.collective()->id(), 3);
        QCOMPARE(user.collective()->name(), u"Colectivo Sur"_s);
        QCOMPARE(user.collective()->creatorUserId(), 17);
    }

    // Links are listed as the server sent them; a label it repeated holds its last link, in the
    // label's first place.
    void socialLinksKeepTheServersOrder_data() { addSocialLinkOrderRows(); }

    void socialLinksKeepTheServersOrder()
    {
        QFETCH(QByteArray, links);
        QFETCH(QStringList, expected);
        const User user = User::fromJson(with(parseObject(fullUser), u"social_links"_s, links));
        QCOMPARE(socialLinkRows(user), expected);
    }

    void userDefaults_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("optional members absent")
            << QByteArray(R"({"id": 1, "username": "ana", "email": "ana@example.com", "is_dj": false,
                              "created_at": "2024-01-01"})");
        QTest::newRow("optional members null")
            << QByteArray(R"({"id": 1, "username": "ana", "email": "ana@example.com", "is_dj": false,
                              "created_at": "2024-01-01", "profile_picture_url": null, "bio": null,
                              "social_links": null, "drive_folder_link": null, "average_dj_rating": null,
                              "dj_rating_is_public": null, "is_vip": null, "collective": null})");
    }

    void userDefaults()
    {
        QFETCH(QByteArray, json);
        const User user = User::fromJson(parseObject(json));
        QCOMPARE(user.profilePictureUrl(), std::nullopt);
        QCOMPARE(user.bio(), std::nullopt);
        QCOMPARE(user.socialLinks(), std::nullopt);
        QCOMPARE(user.driveFolderLink(), std::nullopt);
        QCOMPARE(user.averageDjRating(), std::nullopt);
        QCOMPARE(user.djRatingIsPublic(), std::nullopt);
        QCOMPARE(user.isVip(), false);
        QCOMPARE(user.collective(), std::nullopt);
    }

    void userRejects_data()
    {
        addRejectionColumns();
        addRejection("id as text", u"id"_s, "\"17\"", ExpectedJson::Integer);
        addRejection("username absent", u"username"_s, absent, ExpectedJson::Text);
        addRejection("email null", u"email"_s, "null", ExpectedJson::Text);
        addRejection("is_dj as text", u"is_dj"_s, "\"true\"", ExpectedJson::Boolean);
        addRejection("created_at absent", u"created_at"_s, absent, ExpectedJson::Text);
        addRejection("is_vip as number", u"is_vip"_s, "1", ExpectedJson::Boolean);
        addRejection("average_dj_rating as text", u"average_dj_rating"_s, "\"4.5\"", ExpectedJson::Number);
        addRejection("social_links as list", u"social_links"_s, "[\"https://x.example\"]", ExpectedJson::Object);
        addRejection("collective as text", u"collective"_s, "\"Colectivo Sur\"", ExpectedJson::Object);
        addRejection("collective with a text id", u"collective"_s, R"({"id": "3"})", ExpectedJson::Integer, u"collective.id"_s);
    }

    void userRejects() { verifyRejection<User>(fullUser); }

    // The member list's own record, and a whole user record as a member list may still carry: each
    // gives the three fields the list shows.
    void memberReadsTheListsFields_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("member list record") << fullMember;
        QTest::newRow("whole user record") << fullUser;
    }

    void memberReadsTheListsFields()
    {
        QFETCH(QByteArray, json);
        const CollectiveMember member = CollectiveMember::fromJson(parseObject(json));
        QCOMPARE(member.id(), 17);
        QCOMPARE(member.username(), u"dj_nocturna"_s);
        QCOMPARE(member.profilePictureUrl(), u"https://cdn.example.com/p/17.jpg"_s);
    }

    void memberWithoutPicture_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::newRow("absent") << absent;
        QTest::newRow("null") << QByteArray("null");
    }

    void memberWithoutPicture()
    {
        QFETCH(QByteArray, literal);
        const JsonObject json = with(parseObject(fullMember), u"profile_picture_url"_s, literal);
        QCOMPARE(CollectiveMember::fromJson(json).profilePictureUrl(), std::nullopt);
    }

    void memberRejects_data()
    {
        addRejectionColumns();
        addRejection("id absent", u"id"_s, absent, ExpectedJson::Integer);
        addRejection("id as text", u"id"_s, "\"17\"", ExpectedJson::Integer);
        addRejection("username null", u"username"_s, "null", ExpectedJson::Text);
        addRejection("picture as number", u"profile_picture_url"_s, "17", ExpectedJson::Text);
    }

    void memberRejects() { verifyRejection<CollectiveMember>(fullMember); }

    void collectiveReadsEveryMember()
    {
        const Collective collective = Collective::fromJson(parseObject(fullCollective));
        QCOMPARE(collective.id(), 3);
        QCOMPARE(collective.name(), u"Colectivo Sur"_s);
        QCOMPARE(collective.imageUrl(), u"https://cdn.example.com/c/3.png"_s);
        QCOMPARE(collective.bio(), u"Sesiones del sur"_s);
        QCOMPARE(collective.creatorUserId(), 17);
    }

    void collectiveDefaults_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("every member null") << QByteArray(
            R"({"id": null, "name": null, "imageUrl": null, "bio": null, "creatorUserId": null})");
    }

    void collectiveDefaults()
    {
        QFETCH(QByteArray, json);
        const Collective collective = Collective::fromJson(parseObject(json));
        QCOMPARE(collective.id(), 0);
        QCOMPARE(collective.name(), u"Nombre no disponible"_s);
        QCOMPARE(collective.imageUrl(), std::nullopt);
        QCOMPARE(collective.bio(), std::nullopt);
        QCOMPARE(collective.creatorUserId(), 0);
    }

    void collectiveRejects_data()
    {
        addRejectionColumns();
        addRejection("id with a fraction", u"id"_s, "1.5", ExpectedJson::Integer);
        addRejection("name as number", u"name"_s, "3", ExpectedJson::Text);
        addRejection("snake_case image key is not read, camelCase is", u"imageUrl"_s, "false", ExpectedJson::Text);
        addRejection("creatorUserId as text", u"creatorUserId"_s, "\"17\"", ExpectedJson::Integer);
    }

    void collectiveRejects() { verifyRejection<Collective>(fullCollective); }

    void anonymizedSessionReadsEveryMember()
    {
        const AnonymizedSession session = AnonymizedSession::fromJson(parseObject(fullAnonymizedSession));
        QCOMPARE(session.id(), 42);
        QCOMPARE(session.driveFileId(), u"1AbC-xyz"_s);
        QCOMPARE(session.genre(), u"Techno / Minimal"_s);
        QCOMPARE(session.placeholderTitle(), u"Sesión 42"_s);
        QCOMPARE(session.durationMs(), 3600000);
        QCOMPARE(session.progressMs(), 125000);
        QCOMPARE(session.isCompleted(), false);
    }

    void anonymizedSessionDefaults_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("optional members absent")
            << QByteArray(R"({"id": 1, "drive_file_id": "f", "placeholder_title": "Sesión 1"})");
        QTest::newRow("optional members null")
            << QByteArray(R"({"id": 1, "drive_file_id": "f", "placeholder_title": "Sesión 1", "genre": null,
                              "duration_ms": null, "progress_ms": null, "is_completed": null})");
    }

    void anonymizedSessionDefaults()
    {
        QFETCH(QByteArray, json);
        const AnonymizedSession session = AnonymizedSession::fromJson(parseObject(json));
        QCOMPARE(session.genre(), std::nullopt);
        QCOMPARE(session.durationMs(), std::nullopt);
        QCOMPARE(session.progressMs(), std::nullopt);
        QCOMPARE(session.isCompleted(), std::nullopt);
    }

    void anonymizedSessionRejects_data()
    {
        addRejectionColumns();
        addRejection("id as text", u"id"_s, "\"42\"", ExpectedJson::Integer);
        addRejection("drive_file_id null", u"drive_file_id"_s, "null", ExpectedJson::Text);
        addRejection("placeholder_title absent", u"placeholder_title"_s, absent, ExpectedJson::Text);
        addRejection("genre as number", u"genre"_s, "1", ExpectedJson::Text);
        addRejection("duration_ms with a fraction", u"duration_ms"_s, "2.5", ExpectedJson::Integer);
        addRejection("progress_ms as text", u"progress_ms"_s, "\"0\"", ExpectedJson::Integer);
        addRejection("is_completed as text", u"is_completed"_s, "\"false\"", ExpectedJson::Boolean);
    }

    void anonymizedSessionRejects() { verifyRejection<AnonymizedSession>(fullAnonymizedSession); }

    void detailedSessionReadsEveryMember()
    {
        const DetailedSession session = DetailedSession::fromJson(parseObject(fullDetailedSession));
        QCOMPARE(session.id(), 42);
        QCOMPARE(session.title(), u"Amanecer en Ibiza"_s);
        QCOMPARE(session.driveFileId(), u"1AbC-xyz"_s);
        QCOMPARE(session.driveFileName(), u"amanecer.mp3"_s);
        QCOMPARE(session.genre(), u"House / Deep House"_s);
        QCOMPARE(session.averageRating(), 7.5);
        QCOMPARE(session.totalVotes(), 12);
        QCOMPARE(session.status(), u"processed"_s);
        QCOMPARE(session.createdAt(), u"2024-04-02T20:15:00"_s);
        QCOMPARE(session.djId(), 9);
        QCOMPARE(session.djUsername(), u"dj_nocturna"_s);
        QCOMPARE(session.djProfilePictureUrl(), u"https://cdn.example.com/p/9.jpg"_s);
        QCOMPARE(session.djAverageRating(), 8.0);
        QCOMPARE(session.djRatingIsPublic(), true);
        QCOMPARE(session.djIsVip(), true);
        QCOMPARE(session.userGivenRating(), 7);
        QCOMPARE(session.playCount(), 31);
        QCOMPARE(session.durationMs(), 3600000);
        QCOMPARE(session.progressMs(), 125000);
        QCOMPARE(session.isCompleted(), true);
    }

    void detailedSessionDefaults_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("optional members absent")
            << QByteArray(R"({"id": 1, "title": "t", "drive_file_id": "f", "status": "s", "created_at": "c",
                              "dj_id": 2})");
        QTest::newRow("optional members null")
            << QByteArray(R"({"id": 1, "title": "t", "drive_file_id": "f", "status": "s", "created_at": "c",
                              "dj_id": 2, "drive_file_name": null, "genre": null, "average_rating": null,
                              "total_votes": null, "dj_username": null, "dj_profile_picture_url": null,
                              "dj_average_rating": null, "dj_rating_is_public": null, "dj_is_vip": null,
                              "user_given_rating": null, "play_count": null, "duration_ms": null,
                              "progress_ms": null, "is_completed": null})");
    }

    void detailedSessionDefaults()
    {
        QFETCH(QByteArray, json);
        const DetailedSession session = DetailedSession::fromJson(parseObject(json));
        QCOMPARE(session.driveFileName(), std::nullopt);
        QCOMPARE(session.genre(), std::nullopt);
        QCOMPARE(session.averageRating(), 0.0);
        QCOMPARE(session.totalVotes(), 0);
        QCOMPARE(session.djUsername(), std::nullopt);
        QCOMPARE(session.djProfilePictureUrl(), std::nullopt);
        QCOMPARE(session.djAverageRating(), std::nullopt);
        QCOMPARE(session.djRatingIsPublic(), std::nullopt);
        QCOMPARE(session.djIsVip(), false);
        QCOMPARE(session.userGivenRating(), std::nullopt);
        QCOMPARE(session.playCount(), std::nullopt);
        QCOMPARE(session.durationMs(), std::nullopt);
        QCOMPARE(session.progressMs(), std::nullopt);
        QCOMPARE(session.isCompleted(), std::nullopt);
    }

    void detailedSessionRejects_data()
    {
        addRejectionColumns();
        addRejection("dj_id null", u"dj_id"_s, "null", ExpectedJson::Integer);
        addRejection("id as text", u"id"_s, "\"42\"", ExpectedJson::Integer);
        addRejection("title absent", u"title"_s, absent, ExpectedJson::Text);
        addRejection("drive_file_id as number", u"drive_file_id"_s, "7", ExpectedJson::Text);
        addRejection("status as list", u"status"_s, "[]", ExpectedJson::Text);
        addRejection("created_at null", u"created_at"_s, "null", ExpectedJson::Text);
        addRejection("average_rating as text", u"average_rating"_s, "\"7.5\"", ExpectedJson::Number);
        addRejection("total_votes with a fraction", u"total_votes"_s, "1.5", ExpectedJson::Integer);
        addRejection("user_given_rating as text", u"user_given_rating"_s, "\"7\"", ExpectedJson::Integer);
        addRejection("dj_is_vip as text", u"dj_is_vip"_s, "\"yes\"", ExpectedJson::Boolean);
        addRejection("dj_average_rating as boolean", u"dj_average_rating"_s, "true", ExpectedJson::Number);
    }

    void detailedSessionRejects() { verifyRejection<DetailedSession>(fullDetailedSession); }

    void startedSessionReadsEveryMember()
    {
        const StartedSession session = StartedSession::fromJson(parseObject(fullStartedSession));
        QCOMPARE(session.id(), 42);
        QCOMPARE(session.placeholderTitle(), u"Sesión 42"_s);
        QCOMPARE(session.genre(), u"Techno"_s);
        QCOMPARE(session.driveFileId(), u"1AbC-xyz"_s);
        QCOMPARE(session.progressMs(), 125000);
        QCOMPARE(session.lastListenedAt(), u"2024-05-01T18:30:00Z"_s);
    }

    void startedSessionDefaults_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("optional members absent")
            << QByteArray(R"({"id": 1, "placeholder_title": "Sesión 1", "drive_file_id": "f"})");
        QTest::newRow("optional members null")
            << QByteArray(R"({"id": 1, "placeholder_title": "Sesión 1", "drive_file_id": "f", "genre": null,
                              "progress_ms": null, "last_listened_at": null})");
    }

    void startedSessionDefaults()
    {
        QFETCH(QByteArray, json);
        const StartedSession session = StartedSession::fromJson(parseObject(json));
        QCOMPARE(session.genre(), std::nullopt);
        QCOMPARE(session.progressMs(), std::nullopt);
        QCOMPARE(session.lastListenedAt(), std::nullopt);
    }

    void startedSessionRejects_data()
    {
        addRejectionColumns();
        addRejection("id absent", u"id"_s, absent, ExpectedJson::Integer);
        addRejection("placeholder_title as number", u"placeholder_title"_s, "1", ExpectedJson::Text);
        addRejection("drive_file_id absent", u"drive_file_id"_s, absent, ExpectedJson::Text);
        addRejection("progress_ms with a fraction", u"progress_ms"_s, "1500.5", ExpectedJson::Integer);
        addRejection("last_listened_at as number", u"last_listened_at"_s, "1714588200", ExpectedJson::Text);
    }

    void startedSessionRejects() { verifyRejection<StartedSession>(fullStartedSession); }

    void formattedProgress_data()
    {
        QTest::addColumn<QByteArray>("progressMs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << absent << u"--:--"_s;
        QTest::newRow("null") << QByteArray("null") << u"--:--"_s;
        QTest::newRow("zero") << QByteArray("0") << u"00:00"_s;
        QTest::newRow("just under a minute") << QByteArray("59999") << u"00:59"_s;
        QTest::newRow("one minute") << QByteArray("60000") << u"01:00"_s;
        QTest::newRow("just under an hour") << QByteArray("3599999") << u"59:59"_s;
        QTest::newRow("exactly one hour") << QByteArray("3600000") << u"01:00:00"_s;
        QTest::newRow("1 h 5 min 30 s") << QByteArray("3930000") << u"01:05:30"_s;
        QTest::newRow("hours are not wrapped") << QByteArray("360000000") << u"100:00:00"_s;
    }

    void formattedProgress()
    {
        QFETCH(QByteArray, progressMs);
        QFETCH(QString, expected);
        const JsonObject json = with(parseObject(fullStartedSession), u"progress_ms"_s, progressMs);
        QCOMPARE(StartedSession::fromJson(json).formattedProgress(), expected);
    }

    void achievementReadsEveryMember()
    {
        const Achievement achievement = Achievement::fromJson(parseObject(fullAchievement));
        QCOMPARE(achievement.id(), 5);
        QCOMPARE(achievement.name(), u"Oído fino"_s);
        QCOMPARE(achievement.description(), u"Vota 10 sesiones"_s);
        QCOMPARE(achievement.rarity(), RarityLevel::oro);
        QCOMPARE(achievement.achievementType(), AchievementType::oyente);
        QCOMPARE(achievement.iconUrl(), u"https://cdn.example.com/a/5.png"_s);
        QCOMPARE(achievement.unlockPercentage(), 12.5);
        QCOMPARE(achievement.isImplemented(), true);
        QCOMPARE(achievement.unlockedAt(), QDateTime(QDate(2024, 5, 1), QTime(18, 30), Qt::UTC));
    }

    void achievementDefaults_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("optional members absent") << QByteArray(R"({"id": 1, "name": "n", "description": "d", "rarity": "plata",
                              "achievement_type": "dj", "unlock_percentage": 50, "is_implemented": false})");
        QTest::newRow("optional members null") << QByteArray(R"({"id": 1, "name": "n", "description": "d", "rarity": "plata",
                              "achievement_type": "dj", "unlock_percentage": 50, "is_implemented": false,
                              "icon_url": null, "unlocked_at": null})");
    }

    void achievementDefaults()
    {
        QFETCH(QByteArray, json);
        const Achievement achievement = Achievement::fromJson(parseObject(json));
        QCOMPARE(achievement.iconUrl(), std::nullopt);
        QCOMPARE(achievement.unlockedAt(), std::nullopt);
        QCOMPARE(achievement.unlockPercentage(), 50.0);
    }

    void achievementRejects_data()
    {
        addRejectionColumns();
        addRejection("id with a fraction", u"id"_s, "2.5", ExpectedJson::Integer);
        addRejection("name absent", u"name"_s, absent, ExpectedJson::Text);
        addRejection("description null", u"description"_s, "null", ExpectedJson::Text);
        addRejection("rarity null", u"rarity"_s, "null", ExpectedJson::Text);
        addRejection("rarity as number", u"rarity"_s, "3", ExpectedJson::Text);
        addRejection("achievement_type absent", u"achievement_type"_s, absent, ExpectedJson::Text);
        addRejection("icon_url as number", u"icon_url"_s, "3", ExpectedJson::Text);
        addRejection("unlock_percentage as text", u"unlock_percentage"_s, "\"50\"", ExpectedJson::Number);
        addRejection("is_implemented as text", u"is_implemented"_s, "\"true\"", ExpectedJson::Boolean);
        addRejection("unlocked_at not a date", u"unlocked_at"_s, "\"ayer\"", ExpectedJson::DateTime);
        addRejection("unlocked_at impossible date", u"unlocked_at"_s, "\"2024-02-30T10:00:00Z\"", ExpectedJson::DateTime);
        addRejection("unlocked_at as number", u"unlocked_at"_s, "1714588200", ExpectedJson::DateTime);
    }

    void achievementRejects() { verifyRejection<Achievement>(fullAchievement); }

    void rarityIgnoresCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<RarityLevel>("expected");
        QTest::newRow("bronce") << u"bronce"_s << RarityLevel::bronce;
        QTest::newRow("PLATA") << u"PLATA"_s << RarityLevel::plata;
        QTest::newRow("oRo") << u"oRo"_s << RarityLevel::oro;
        QTest::newRow("Platino") << u"Platino"_s << RarityLevel::platino;
        QTest::newRow("names no value") << u"diamante"_s << RarityLevel::unknown;
        QTest::newRow("empty") << QString() << RarityLevel::unknown;
        QTest::newRow("padded") << u" oro"_s << RarityLevel::unknown;
    }

    void rarityIgnoresCase()
    {
        QFETCH(QString, text);
        QFETCH(RarityLevel, expected);
        JsonObject json = parseObject(fullAchievement);
        json.insert(u"rarity"_s, text);
        QCOMPARE(Achievement::fromJson(json).rarity(), expected);
    }

    void achievementTypeIgnoresCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<AchievementType>("expected");
        QTest::newRow("OYENTE") << u"OYENTE"_s << AchievementType::oyente;
        QTest::newRow("dj") << u"dj"_s << AchievementType::dj;
        QTest::newRow("Dj") << u"Dj"_s << AchievementType::dj;
        QTest::newRow("names no value") << u"listener"_s << AchievementType::unknown;
    }

    void achievementTypeIgnoresCase()
    {
        QFETCH(QString, text);
        QFETCH(AchievementType, expected);
        JsonObject json = parseObject(fullAchievement);
        json.insert(u"achievement_type"_s, text);
        QCOMPARE(Achievement::fromJson(json).achievementType(), expected);
    }

    void unlockedAtReadsIso8601_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("UTC") << QByteArray("\"2024-05-01T18:30:00Z\"") << QDateTime(QDate(2024, 5, 1), QTime(18, 30), Qt::UTC);
        QTest::newRow("offset and microseconds")
            << QByteArray("\"2024-05-01T18:30:00.123456+02:00\"") << QDateTime(QDate(2024, 5, 1), QTime(16, 30, 0, 123), Qt::UTC);
        QTest::newRow("no zone is local time")
            << QByteArray("\"2024-05-01T18:30:00\"") << QDateTime(QDate(2024, 5, 1), QTime(18, 30));
    }

    void unlockedAtReadsIso8601()
    {
        QFETCH(QByteArray, literal);
        QFETCH(QDateTime, expected);
        const JsonObject json = with(parseObject(fullAchievement), u"unlocked_at"_s, literal);
        QCOMPARE(Achievement::fromJson(json).unlockedAt(), expected);
    }

    // What integer and number members accept, by how the number was written: an integer member
    // takes only integers as written, a number member any number.
    void numberLexemes_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<std::optional<qint64>>("asInteger");
        QTest::addColumn<std::optional<double>>("asNumber");
        using Integer = std::optional<qint64>;
        using Number = std::optional<double>;
        QTest::newRow("zero") << QByteArray("0") << Integer(0) << Number(0.0);
        QTest::newRow("negative zero") << QByteArray("-0") << Integer(0) << Number(0.0);
        QTest::newRow("negative") << QByteArray("-3") << Integer(-3) << Number(-3.0);
        QTest::newRow("beyond double precision")
            << QByteArray("9007199254740993") << Integer(9007199254740993) << Number(9007199254740992.0);
        QTest::newRow("largest 64-bit") << QByteArray("9223372036854775807") << Integer(std::numeric_limits<qint64>::max())
                                        << Number(9223372036854775807.0);
        QTest::newRow("smallest 64-bit") << QByteArray("-9223372036854775808") << Integer(std::numeric_limits<qint64>::min())
                                         << Number(-9223372036854775808.0);
        QTest::newRow("2^63 is beyond 64 bits")
            << QByteArray("9223372036854775808") << Integer() << Number(9223372036854775808.0);
        QTest::newRow("whole value written with a fraction") << QByteArray("3.0") << Integer() << Number(3.0);
        QTest::newRow("whole value written with an exponent") << QByteArray("3e0") << Integer() << Number(3.0);
        QTest::newRow("exponent only") << QByteArray("1e2") << Integer() << Number(100.0);
        QTest::newRow("fraction and exponent") << QByteArray("30e-1") << Integer() << Number(3.0);
        QTest::newRow("fraction below one") << QByteArray("0.5") << Integer() << Number(0.5);
        QTest::newRow("fraction") << QByteArray("3.5") << Integer() << Number(3.5);
        QTest::newRow("huge exponent") << QByteArray("1e300") << Integer() << Number(1e300);
        QTest::newRow("text") << QByteArray("\"3\"") << Integer() << Number();
        QTest::newRow("boolean") << QByteArray("true") << Integer() << Number();
        QTest::newRow("list") << QByteArray("[3]") << Integer() << Number();
    }

    void numberLexemes()
    {
        QFETCH(QByteArray, literal);
        QFETCH(std::optional<qint64>, asInteger);
        QFETCH(std::optional<double>, asNumber);
        const JsonObject integerMember = with(parseObject(fullAnonymizedSession), u"id"_s, literal);
        if (asInteger) {
            QCOMPARE(AnonymizedSession::fromJson(integerMember).id(), *asInteger);
        } else {
            QVERIFY_THROWS_EXCEPTION(RecordTypeError, AnonymizedSession::fromJson(integerMember));
        }
        const JsonObject numberMember = with(parseObject(fullDetailedSession), u"average_rating"_s, literal);
        if (asNumber) {
            QCOMPARE(DetailedSession::fromJson(numberMember).averageRating(), *asNumber);
        } else {
            QVERIFY_THROWS_EXCEPTION(RecordTypeError, DetailedSession::fromJson(numberMember));
        }
    }

    void recordArray_data()
    {
        QTest::addColumn<JsonArray>("elements");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QString>("failingMember");

        const JsonObject valid = parseObject(fullDetailedSession);
        const JsonObject second = with(valid, u"id"_s, "43");
        QTest::newRow("empty") << JsonArray() << QList<qint64>() << QString();
        QTest::newRow("two sessions in order") << JsonArray{valid, second} << QList<qint64>{42, 43} << QString();
        QTest::newRow("an element that is not an object") << JsonArray{valid, 5} << QList<qint64>() << u"[1]"_s;
        QTest::newRow("a null element") << JsonArray{valid, nullptr} << QList<qint64>() << u"[1]"_s;
        QTest::newRow("one malformed record fails them all")
            << JsonArray{valid, with(valid, u"dj_id"_s, "null"), second} << QList<qint64>() << u"[1].dj_id"_s;
    }

    void recordArray()
    {
        QFETCH(JsonArray, elements);
        QFETCH(QList<qint64>, ids);
        QFETCH(QString, failingMember);
        try {
            const QList<DetailedSession> sessions = readRecordArray<DetailedSession>(elements);
            QVERIFY2(failingMember.isEmpty(), "the list was built");
            QList<qint64> readIds;
            for (const DetailedSession &session : sessions)
                readIds.append(session.id());
            QCOMPARE(readIds, ids);
        } catch (const RecordTypeError &error) {
            QCOMPARE(error.member(), failingMember);
        }
    }

    // Members are looked for where the previous object had them; objects of other shapes must
    // still read right.
    void objectsOfDifferentShapesInOneList()
    {
        const JsonObject full = parseObject(fullDetailedSession);
        // Every member one place further on.
        JsonObject shifted{{u"aaa_new_member"_s, 1}};
        for (const auto &[name, value] : full)
            shifted.insert(name, value);
        shifted.insert(u"title"_s, u"Desplazada"_s);
        shifted.insert(u"genre"_s, u"Disco"_s);
        const JsonObject sparse = parseObject(R"({"id": 7, "title": "Corta", "drive_file_id": "f",
                                                   "status": "s", "created_at": "c", "dj_id": 3})");
        const QList<DetailedSession> sessions = readRecordArray<DetailedSession>(JsonArray{full, shifted, sparse, full});
        QCOMPARE(sessions[0].title(), u"Amanecer en Ibiza"_s);
        QCOMPARE(sessions[1].title(), u"Desplazada"_s);
        QCOMPARE(sessions[1].genre(), u"Disco"_s);
        QCOMPARE(sessions[1].djId(), 9);
        QCOMPARE(sessions[2].title(), u"Corta"_s);
        QCOMPARE(sessions[2].genre(), std::nullopt);
        QCOMPARE(sessions[2].djId(), 3);
        QCOMPARE(sessions[3], sessions[0]);
    }

    void errorTextNamesMemberAndType_data()
    {
        QTest::addColumn<JsonArray>("elements");
        QTest::addColumn<QString>("text");
        const JsonObject user = parseObject(fullUser);
        QTest::newRow("null") << JsonArray{with(user, u"id"_s, "null")}
                              << u"Dato inesperado en \"[0].id\": se esperaba un entero, pero es null."_s;
        QTest::newRow("absent") << JsonArray{with(user, u"email"_s, absent)}
                                << u"Dato inesperado en \"[0].email\": se esperaba un texto, pero no está presente."_s;
        QTest::newRow("text") << JsonArray{with(user, u"id"_s, "\"17\"")}
                              << u"Dato inesperado en \"[0].id\": se esperaba un entero, pero es el texto \"17\"."_s;
        QTest::newRow("nested")
            << JsonArray{user, with(user, u"collective"_s, R"({"creatorUserId": 2.5})")}
            << u"Dato inesperado en \"[1].collective.creatorUserId\": se esperaba un entero, pero es el número 2.5."_s;
        QTest::newRow("element") << JsonArray{user, JsonArray()}
                                 << u"Dato inesperado en \"[1]\": se esperaba un objeto, pero es una lista."_s;
    }

    void errorTextNamesMemberAndType()
    {
        QFETCH(JsonArray, elements);
        QFETCH(QString, text);
        try {
            readRecordArray<User>(elements);
            QFAIL("the list was built");
        } catch (...) {
            // Callers show it like any other failure of the app.
            QCOMPARE(describeException(std::current_exception()), text);
        }
    }

    void recordsCompareByValue()
    {
        const JsonObject json = parseObject(fullDetailedSession);
        const QList<DetailedSession> before{DetailedSession::fromJson(json)};
        QList<DetailedSession> after = before;
        QCOMPARE(after, before);
        after[0] = DetailedSession::fromJson(with(json, u"user_given_rating"_s, "8"));
        QVERIFY(after != before);
        QVERIFY(User::fromJson(parseObject(fullUser))
                != User::fromJson(with(parseObject(fullUser), u"collective"_s, R"({"id": 4})")));
    }

    // The parser refuses deeper documents (see below), so this is the deepest a member can be.
    void deepestAcceptedNestingIsKept()
    {
        constexpr int depth = 1000;
        const QByteArray nested = QByteArray(depth, '[') + QByteArray(depth, ']');
        const JsonObject json = with(parseObject(fullUser), u"social_links"_s, "{\"deep\": " + nested + "}");
        const User user = User::fromJson(json);
        const User copy = user;
        QCOMPARE(copy, user);
        QVERIFY(user.socialLinks()->value(u"deep"_s).isArray());
    }

    void tooDeepAnswerIsRefusedByTheParser()
    {
        constexpr int depth = 100000;
        const JsonParseResult parsed = parseJson(QByteArray(depth, '[') + QByteArray(depth, ']'));
        QVERIFY(parsed.value.isUndefined());
        QCOMPARE(parsed.error, JsonParseError::TooDeep);
    }

    void largeAnswerIsRead()
    {
        constexpr qsizetype titleLength = 8 * 1024 * 1024;
        QByteArray text = "{\"title\": \"" + QByteArray(titleLength, 'a') + "\", ";
        for (int i = 0; i < 50000; ++i)
            text += "\"extra_" + QByteArray::number(i) + "\": " + QByteArray::number(i) + ", ";
        text += "\"id\": 1, \"drive_file_id\": \"f\", \"status\": \"s\", \"created_at\": \"c\", \"dj_id\": 2}";
        const DetailedSession session = DetailedSession::fromJson(parseObject(text));
        QCOMPARE(session.title().size(), titleLength);
        QCOMPARE(session.djId(), 2);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
