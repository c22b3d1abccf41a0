#include "dj_fixtures.h"
#include "fake_url_launcher.h"
#include "features/dj/dj_profile_view_model.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

const QString profilePath = u"/djs/5/profile"_s;

} // namespace

class TestDjProfileViewModel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<DjProfileViewModel> profile;
    FakeUrlLauncher *launcher = nullptr;

    void open(const QVariant &djUsername = {})
    {
        profile = std::make_unique<DjProfileViewModel>();
        profile->setDjId(5);
        profile->setDjUsername(djUsername);
        profile->attach(env->container);
    }

    [[nodiscard]] bool settled() const
    {
        return QTest::qWaitFor([this] { return profile->status() != ListStatus::Loading; });
    }

    QStringList linkRows() const
    {
        QStringList rows;
        SocialLinksModel *links = profile->links();
        for (int row = 0; row < links->rowCount(); ++row) {
            const QModelIndex index = links->index(row);
            rows << index.data(SocialLinksModel::IconRole).toString() + u' ' + index.data(SocialLinksModel::TitleRole).toString()
                        + u' ' + index.data(SocialLinksModel::AddressRole).toString();
        }
        return rows;
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        launcher = &installFakeUrlLauncher(env->container);
    }

    void cleanup()
    {
        profile.reset();
        env.reset();
    }

    void titleFollowsTheQuery_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QVariant>("djUsername");
        QTest::addColumn<QString>("loadingTitle");
        QTest::addColumn<QString>("settledTitle");
        const QByteArray failure = R"({"error": "DJ no encontrado."})";
        const QVariant known(u"aurora"_s);
        QTest::newRow("loaded, name known") << 200 << vipProfileJson() << known << u"aurora"_s << u"aurora_vip"_s;
        QTest::newRow("loaded, name unknown")
            << 200 << vipProfileJson() << QVariant() << u"Cargando perfil..."_s << u"aurora_vip"_s;
        QTest::newRow("no profile, name known") << 200 << QByteArray("null") << known << u"aurora"_s << u"aurora"_s;
        QTest::newRow("no profile, name unknown")
            << 200 << QByteArray("null") << QVariant() << u"Cargando perfil..."_s << u"Perfil de DJ"_s;
        QTest::newRow("failed, name known") << 404 << failure << known << u"aurora"_s << u"aurora"_s;
        QTest::newRow("failed, name unknown") << 404 << failure << QVariant() << u"Cargando perfil..."_s << u"Error"_s;
        QTest::newRow("failed, empty name") << 404 << failure << QVariant(QString()) << u"Cargando perfil..."_s << u"Error"_s;
    }

    void titleFollowsTheQuery()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QVariant, djUsername);
        QFETCH(QString, loadingTitle);
        QFETCH(QString, settledTitle);
        env->server.enqueue("GET", profilePath, {.status = status, .body = answer, .held = true});
        open(djUsername);
        QCOMPARE(profile->status(), ListStatus::Loading);
        QCOMPARE(profile->title(), loadingTitle);
        env->server.release();
        QVERIFY(settled());
        QCOMPARE(profile->title(), settledTitle);
    }

    void failureAndMissingProfileShowTheirTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("failed") << 404 << QByteArray(R"({"error": "DJ no encontrado."})") << int(ListStatus::Error)
                                << u"Error al cargar el perfil del DJ: Exception: DJ no encontrado."_s;
        QTest::newRow("no profile") << 200 << QByteArray("null") << int(ListStatus::Empty)
                                    << u"No se pudo cargar el perfil del DJ o el DJ no existe."_s;
    }

    void failureAndMissingProfileShowTheirTexts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(int, body);
        QFETCH(QString, message);
        env->server.answer("GET", profilePath, status, answer);
        open(u"aurora"_s);
        QVERIFY(settled());
        QCOMPARE(int(profile->status()), body);
        QCOMPARE(profile->messageText(), message);
        QCOMPARE(profile->username(), QString());
        QVERIFY(!profile->hasLinks());
    }

    void bareProfileShowsOnlyTheName_data()
    {
        QTest::addColumn<JsonMembers>("members");
        QTest::newRow("members absent") << JsonMembers();
        QTest::newRow("members null") << JsonMembers{{u"profile_picture_url"_s, "null"},
                                                     {u"bio"_s, "null"},
                                                     {u"social_links"_s, "null"},
                                                     {u"average_dj_rating"_s, "null"},
                                                     {u"is_vip"_s, "null"}};
        QTest::newRow("empty texts and map")
            << JsonMembers{{u"profile_picture_url"_s, R"("")"}, {u"bio"_s, R"("")"}, {u"social_links"_s, "{}"}};
    }

    void bareProfileShowsOnlyTheName()
    {
        QFETCH(JsonMembers, members);
        env->server.answer("GET", profilePath, 200, publicProfileJson(u"luna"_s, members));
        open();
        QVERIFY(settled());
        QCOMPARE(profile->status(), ListStatus::Ready);
        QCOMPARE(profile->username(), u"luna"_s);
        QVERIFY(!profile->hasPicture());
        QVERIFY(!profile->isVip());
        QCOMPARE(profile->ratingText(), QString());
        QCOMPARE(profile->bio(), QString());
        QVERIFY(!profile->hasLinks());
        QCOMPARE(profile->messageText(), QString());
    }

    void fullVipProfileShowsEverything()
    {
        env->server.answer("GET", profilePath, 200, vipProfileJson());
        open(u"aurora"_s);
        QVERIFY(settled());
        QCOMPARE(profile->username(), u"aurora_vip"_s);
        QVERIFY(profile->isVip());
        QVERIFY(profile->hasPicture());
        QCOMPARE(profile->pictureUrl(), QUrl(u"https://cdn.example.org/aurora.png"_s));
        QCOMPARE(profile->ratingText(), u"Rating DJ: 8.3"_s);
        QCOMPARE(profile->bio(), u"Residente de madrugada."_s);
        QVERIFY(profile->hasLinks());
        QCOMPARE(linkRows().size(), 3);
        QCOMPARE(linkRows(),
                 QStringList({u"cloud Soundcloud soundcloud.com/aurora"_s, u"camera_alt Instagram https://instagram.com/aurora"_s,
                              u"public Mi Página aurora.example.org"_s}));
    }

    void wholeRatingsShowOneDecimal()
    {
        env->server.answer("GET", profilePath, 200, publicProfileJson(u"kiko"_s, {{u"average_dj_rating"_s, "4"}}));
        open();
        QVERIFY(settled());
        QCOMPARE(profile->ratingText(), u"Rating DJ: 4.0"_s);
        QVERIFY(!profile->isVip());
    }

    void launchingALink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("canLaunch");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QList<QUrl>>("launched");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("scheme added") << u"www.x.org"_s << true << true << QList<QUrl>{QUrl(u"https://www.x.org"_s)}
                                      << QStringList();
        QTest::newRow("scheme in capitals kept")
            << u"HTTP://X.ORG"_s << true << true << QList<QUrl>{QUrl(u"HTTP://X.ORG"_s)} << QStringList();
        QTest::newRow("launcher fails") << u"www.x.org"_s << true << false << QList<QUrl>{QUrl(u"https://www.x.org"_s)}
                                        << QStringList{u"Failure: No se pudo abrir el enlace: www.x.org"_s};
        QTest::newRow("cannot launch") << u"www.x.org"_s << false << true << QList<QUrl>()
                                       << QStringList{u"Failure: Enlace no válido o no soportado: www.x.org"_s};
        QTest::newRow("not a web address") << u"javascript:alert(1)"_s << true << true << QList<QUrl>()
                                           << QStringList{u"Failure: Enlace no válido o no soportado: javascript:alert(1)"_s};
        QTest::newRow("no host") << u"https://"_s << true << true << QList<QUrl>()
                                 << QStringList{u"Failure: Enlace no válido o no soportado: https://"_s};
    }

    void launchingALink()
    {
        QFETCH(QString, link);
        QFETCH(bool, canLaunch);
        QFETCH(bool, opens);
        QFETCH(QList<QUrl>, launched);
        QFETCH(QStringList, messages);
        env->server.answer("GET", profilePath, 200, vipProfileJson());
        MessageLog log(*env);
        launcher->canLaunchAnswer = canLaunch;
        launcher->launchAnswer = opens;
        open();
        profile->launchUrl(link);
        QCOMPARE(launcher->launched, launched);
        QCOMPARE(log.lines(), messages);
    }

    void tappingALinkOpensItsAddress()
    {
        env->server.answer("GET", profilePath, 200,
                           publicProfileJson(u"kiko"_s, {{u"social_links"_s, R"({"web": "kiko.example.org"})"}}));
        open();
        QVERIFY(settled());
        profile->openLink(0);
        QCOMPARE(launcher->launched, QList<QUrl>{QUrl(u"https://kiko.example.org"_s)});
        profile->openLink(1);
        QCOMPARE(launcher->launched.size(), 1);
    }
};

QTEST_MAIN(TestDjProfileViewModel)
#include "test_dj_profile_view_model.moc"
