#include "models/json_parser.h"
#include "record_json_samples.h"
#include "service_test_support.h"
#include "widgets/detailed_session_rows_model.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

// The sample session with `members` set to JSON literals (an empty literal removes the member).
DetailedSession sessionWith(const JsonMembers &members)
{
    return DetailedSession::fromJson(parseJson(edited(samples::fullDetailedSession, members)).value.toObject());
}

} // namespace

// The card lines and the player item of a revealed session, shared by the discovered list, the
// TOP 10 and the DJ's own sessions.
class TestDetailedSessionRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFullSessionGivesEveryLineAndTheItem()
    {
        const DetailedSessionRow row = detailedSessionRow(sessionWith({}), {{u"isOwnDjSession"_s, true}});
        QCOMPARE(row.item.id, u"42"_s);
        QCOMPARE(row.item.title, u"Amanecer en Ibiza"_s);
        QCOMPARE(row.item.artist, u"dj_nocturna"_s);
        QCOMPARE(row.item.artUri, QUrl(u"https://cdn.example.com/p/9.jpg"_s));
        QVERIFY(!row.item.duration);
        const QVariantMap extras{{u"app_session_id"_s, u"42"_s},
                                 {u"drive_file_id"_s, u"1AbC-xyz"_s},
                                 {u"progress_ms"_s, qint64(125000)},
                                 {u"isOwnDjSession"_s, true}};
        QCOMPARE(row.item.extras, extras);
        QCOMPARE(row.byLine, u"Por: dj_nocturna"_s);
        QCOMPARE(row.genreLine, u"Género: House / Deep House"_s);
        QCOMPARE(row.ratingLine, u"Media: 7.5 (12 votos)"_s);
        QCOMPARE(row.ownVoteLine, u"Tu voto: 7 estrellas"_s);
        QCOMPARE(row.djId, 9);
        QCOMPARE(row.djUsername, u"dj_nocturna"_s);
    }

    void theDjAndThePicture_data()
    {
        QTest::addColumn<QByteArray>("username");
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<std::optional<QUrl>>("artUri");
        QTest::newRow("named, with picture") << QByteArray(R"("kiko")") << QByteArray("\"https://x.test/k.png\"") << u"kiko"_s
                                             << std::optional<QUrl>(QUrl(u"https://x.test/k.png"_s));
        QTest::newRow("no name") << QByteArray() << QByteArray("\"https://x.test/k.png\"") << u"DJ Desconocido"_s
                                 << std::optional<QUrl>(QUrl(u"https://x.test/k.png"_s));
        QTest::newRow("null name, empty picture")
            << QByteArray("null") << QByteArray(R"("")") << u"DJ Desconocido"_s << std::optional<QUrl>();
        QTest::newRow("no picture") << QByteArray(R"("kiko")") << QByteArray() << u"kiko"_s << std::optional<QUrl>();
    }

    void theDjAndThePicture()
    {
        QFETCH(QByteArray, username);
        QFETCH(QByteArray, picture);
        QFETCH(QString, artist);
        QFETCH(std::optional<QUrl>, artUri);
        const DetailedSessionRow row =
            detailedSessionRow(sessionWith({{u"dj_username"_s, username}, {u"dj_profile_picture_url"_s, picture}}));
        QCOMPARE(row.item.artist, artist);
        QCOMPARE(row.byLine, u"Por: "_s + artist);
        QCOMPARE(row.item.artUri, artUri);
        // The profile still opens with the session's DJ; only a known name goes along.
        QCOMPARE(row.djId, 9);
        QCOMPARE(row.djUsername.has_value(), artist != u"DJ Desconocido");
    }

    void theAverageHasOneDecimalAndAPoint_data()
    {
        QTest::addColumn<QByteArray>("average");
        QTest::addColumn<QByteArray>("votes");
        QTest::addColumn<QString>("line");
        QTest::newRow("none yet") << QByteArray() << QByteArray() << u"Media: 0.0 (0 votos)"_s;
        QTest::newRow("null average") << QByteArray("null") << QByteArray("0") << u"Media: 0.0 (0 votos)"_s;
        QTest::newRow("whole number") << QByteArray("8") << QByteArray("3") << u"Media: 8.0 (3 votos)"_s;
        QTest::newRow("two decimals") << QByteArray("7.25") << QByteArray("4") << u"Media: 7.3 (4 votos)"_s;
        QTest::newRow("many decimals") << QByteArray("6.6666667") << QByteArray("3") << u"Media: 6.7 (3 votos)"_s;
        QTest::newRow("ten") << QByteArray("10") << QByteArray("1") << u"Media: 10.0 (1 votos)"_s;
    }

    void theAverageHasOneDecimalAndAPoint()
    {
        QFETCH(QByteArray, average);
        QFETCH(QByteArray, votes);
        QFETCH(QString, line);
        const DetailedSessionRow row =
            detailedSessionRow(sessionWith({{u"average_rating"_s, average}, {u"total_votes"_s, votes}}));
        QCOMPARE(row.ratingLine, line);
    }

    void optionalLinesAndTheSavedPosition_data()
    {
        QTest::addColumn<QByteArray>("genre");
        QTest::addColumn<QByteArray>("ownVote");
        QTest::addColumn<QByteArray>("progress");
        QTest::addColumn<QString>("genreLine");
        QTest::addColumn<QString>("ownVoteLine");
        QTest::addColumn<QVariant>("progressExtra");
        QTest::newRow("all present") << QByteArray(R"("Techno")") << QByteArray("10") << QByteArray("90000")
                                     << u"Género: Techno"_s << u"Tu voto: 10 estrellas"_s << QVariant(qint64(90000));
        QTest::newRow("none present") << QByteArray() << QByteArray() << QByteArray() << QString() << QString()
                                      << QVariant::fromValue(nullptr);
        QTest::newRow("empty genre, nulls") << QByteArray(R"("")") << QByteArray("null") << QByteArray("null") << QString()
                                            << QString() << QVariant::fromValue(nullptr);
    }

    void optionalLinesAndTheSavedPosition()
    {
        QFETCH(QByteArray, genre);
        QFETCH(QByteArray, ownVote);
        QFETCH(QByteArray, progress);
        QFETCH(QString, genreLine);
        QFETCH(QString, ownVoteLine);
        QFETCH(QVariant, progressExtra);
        const DetailedSessionRow row = detailedSessionRow(
            sessionWith({{u"genre"_s, genre}, {u"user_given_rating"_s, ownVote}, {u"progress_ms"_s, progress}}));
        QCOMPARE(row.genreLine, genreLine);
        QCOMPARE(row.ownVoteLine, ownVoteLine);
        // The key is always there; without a saved position it holds null.
        QVERIFY(row.item.extras.contains(u"progress_ms"_s));
        QCOMPARE(row.item.extras.value(u"progress_ms"_s), progressExtra);
    }
};

QTEST_GUILESS_MAIN(TestDetailedSessionRows)
#include "test_detailed_session_rows.moc"
