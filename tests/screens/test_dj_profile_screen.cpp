#include "core/core_providers.h"
#include "dj_fixtures.h"
#include "fake_url_launcher.h"
#include "screen_fixture.h"
#include "services/desktop/desktop_window.h"
#include "services/desktop/picture_motion.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;
using namespace std::chrono_literals;

namespace {

QByteArray pngPicture()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

} // namespace

class TestDjProfileScreen : public QObject, private ScreenFixture {
    Q_OBJECT

    FakeUrlLauncher *launcher = nullptr;

    void show(int status, const QByteArray &body, const QVariantMap &arguments = {{u"djId"_s, 5}})
    {
        env->server.answer("GET", u"/djs/5/profile"_s, status, body);
        QVERIFY(showScreen(u"DjProfileScreen"_s, arguments));
    }

    QObject *halo() const { return screen->property("halo").value<QObject *>(); }

    QList<QQuickItem *> haloRings() const
    {
        QList<QQuickItem *> rings;
        for (QQuickItem *child : item(u"avatarArea"_s)->childItems()) {
            if (child->inherits("QQuickRectangle"))
                rings << child;
        }
        return rings;
    }

    // A VIP's profile with a picture that loads: its halo pulses.
    void showVipProfileWithPicture(const QVariantMap &arguments = {{u"djId"_s, 5}})
    {
        const QString pictureUrl = env->server.baseUrl().toString() + u"/pictures/aurora.png"_s;
        env->server.enqueue("GET", u"/pictures/aurora.png"_s, {.status = 200, .body = pngPicture(), .contentType = "image/png"});
        QByteArray profile = vipProfileJson();
        profile.replace("https://cdn.example.org/aurora.png", pictureUrl.toUtf8());
        show(200, profile, arguments);
        QTRY_VERIFY(item(u"profileBody"_s)->isVisible());
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startScreens([this](TestEnvironment &fresh) {
            launcher = &installFakeUrlLauncher(fresh.container);
            return true;
        }));
    }

    void cleanup() { finishScreens(); }

    void vipProfileShowsEverythingAndItsHaloPulses()
    {
        showVipProfileWithPicture({{u"djId"_s, 5}, {u"djUsername"_s, u"aurora"_s}});
        if (QTest::currentTestFailed())
            return;
        QVERIFY(showsText(screen, u"aurora_vip"_s));
        QVERIFY(showsText(item(u"djName"_s), u"aurora_vip"_s));
        QVERIFY(showsText(item(u"ratingChip"_s), u"Rating DJ: 8.3"_s));
        QVERIFY(showsText(screen, u"Sobre mí"_s));
        QVERIFY(showsText(screen, u"Residente de madrugada."_s));
        QVERIFY(showsText(screen, u"Mis Redes"_s));
        for (const QString &shown : {u"Soundcloud"_s, u"soundcloud.com/aurora"_s, u"Instagram"_s, u"Mi Página"_s})
            QVERIFY2(showsText(item(u"linksSection"_s), shown), qPrintable(shown));
        QVERIFY(item(u"link2"_s));
        QVERIFY(!item(u"link3"_s));
        QVERIFY(item(u"avatarRing"_s)->isVisible());
        QVERIFY(!item(u"avatarFallbackIcon"_s)->isVisible());
        // The picture fills the circle and nothing outside it: its centre is the picture's colour,
        // the corner of its square is not.
        QQuickItem *avatar = item(u"djAvatar"_s);
        const QPoint centre = avatar->mapToScene(QPointF(avatar->width() / 2, avatar->height() / 2)).toPoint();
        const QPoint corner = avatar->mapToScene(QPointF(4, 4)).toPoint();
        QTRY_COMPARE(harness->window()->grabWindow().pixelColor(centre), QColor(Qt::darkCyan));
        QVERIFY(harness->window()->grabWindow().pixelColor(corner) != QColor(Qt::darkCyan));
        QVERIFY(!item(u"listLoading"_s)->isVisible());
        QVERIFY(!item(u"listMessage"_s)->isVisible());
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));

        // The halo at two moments: at rest it hugs the picture from outside; two seconds later it
        // has spread 8 px on every side and glows brighter.
        QCOMPARE(haloRings().size(), 5);
        const auto innerRing = [this] { return haloRings().first(); };
        QCOMPARE(halo()->property("spread").toReal(), 0.0);
        const qreal restWidth = innerRing()->width();
        const qreal restOpacity = innerRing()->opacity();
        QVERIFY(restWidth > avatar->width());
        QVERIFY(restOpacity > 0);
        env->scheduler->advance(1s);
        QCOMPARE(halo()->property("spread").toReal(), 4.0);
        QCOMPARE(innerRing()->width(), restWidth + 2 * 4);
        env->scheduler->advance(1s);
        QCOMPARE(halo()->property("spread").toReal(), 8.0);
        QCOMPARE(innerRing()->width(), restWidth + 2 * 8);
        QVERIFY(innerRing()->opacity() > restOpacity);
        QVERIFY(innerRing()->opacity() < 1);
    }

    // Another window takes the focus: the halo and the backdrop hold their picture, however long
    // the window stays behind, and go on from there once it is the active one again.
    void theHaloHoldsWhileTheWindowIsInTheBackground()
    {
        showVipProfileWithPicture();
        if (QTest::currentTestFailed())
            return;
        QObject *backdropClock = screen->property("animation").value<QObject *>();
        env->scheduler->advance(1s);
        QCOMPARE(halo()->property("spread").toReal(), 4.0);

        QWindow other;
        other.resize(200, 200);
        other.show();
        other.requestActivate();
        QTRY_VERIFY(!harness->window()->isActive());
        QVERIFY(!env->container.read(desktopWindowProvider).isActive());
        const QPointF heldStart = backdropClock->property("startPoint").toPointF();
        env->scheduler->advance(61s);
        QCOMPARE(halo()->property("spread").toReal(), 4.0);
        QCOMPARE(backdropClock->property("startPoint").toPointF(), heldStart);

        harness->window()->requestActivate();
        QTRY_VERIFY(env->container.read(desktopWindowProvider).isActive());
        env->scheduler->advance(500ms);
        QCOMPARE(halo()->property("spread").toReal(), 6.0);
    }

    // Reduced motion asked by the desktop: the halo rests at its first picture and stays there.
    void reducedMotionStillsTheHalo()
    {
        showVipProfileWithPicture();
        if (QTest::currentTestFailed())
            return;
        env->scheduler->advance(1s);
        env->container.read(pictureMotionProvider).setAnimationsAllowed(false);
        QCOMPARE(halo()->property("spread").toReal(), 0.0);
        env->scheduler->advance(3s);
        QCOMPARE(halo()->property("spread").toReal(), 0.0);
        QCOMPARE(haloRings().first()->width(), item(u"djAvatar"_s)->width() + 2 * 3);
    }

    void tappingALinkOpensIt()
    {
        show(200, publicProfileJson(u"kiko"_s, {{u"social_links"_s, R"({"web": "kiko.example.org"})"}}));
        QTRY_VERIFY(item(u"link0"_s) && item(u"link0"_s)->isVisible());
        QVERIFY(showsText(item(u"link0"_s), u"Web"_s));
        QCOMPARE(findItem(item(u"link0"_s), u"rowIcon"_s)->property("name").toString(), u"public"_s);
        click(harness->window(), item(u"link0"_s));
        QCOMPARE(launcher->launched, QList<QUrl>{QUrl(u"https://kiko.example.org"_s)});
    }

    void bareProfileShowsTheNameAndThePersonIconOnly()
    {
        show(200, publicProfileJson(u"luna"_s, {{u"bio"_s, R"("")"}, {u"social_links"_s, "{}"}}));
        QTRY_VERIFY(item(u"profileBody"_s)->isVisible());
        QVERIFY(showsText(item(u"djName"_s), u"luna"_s));
        QVERIFY(item(u"avatarFallbackIcon"_s)->isVisible());
        QVERIFY(!item(u"avatarRing"_s)->isVisible());
        QCOMPARE(haloRings().size(), 0);
        QVERIFY(!item(u"ratingChip"_s)->isVisible());
        QVERIFY(!showsText(screen, u"Sobre mí"_s));
        QVERIFY(!showsText(screen, u"Mis Redes"_s));
        // Nothing pulses for a DJ without a halo.
        QVERIFY(!halo()->property("active").toBool());
    }

    void failureShowsItsTextUnderTheSessionsName()
    {
        show(404, R"({"error": "DJ no encontrado."})", {{u"djId"_s, 5}, {u"djUsername"_s, u"aurora"_s}});
        QTRY_VERIFY(item(u"listMessage"_s)->isVisible());
        QVERIFY(showsText(screen, u"Error al cargar el perfil del DJ: Exception: DJ no encontrado."_s));
        QVERIFY(showsText(screen, u"aurora"_s));
        QVERIFY(!item(u"profileBody"_s)->isVisible());
    }

    void retryAfterAFailureShowsTheProfile()
    {
        env->server.answer("GET", u"/djs/5/profile"_s, 503, R"({"error": "Mantenimiento"})");
        show(200, publicProfileJson(u"luna"_s));
        QTRY_VERIFY(showsText(screen, u"Error al cargar el perfil del DJ: Exception: Mantenimiento"_s));

        click(harness->window(), item(u"retryButton"_s));
        QTRY_VERIFY(item(u"profileBody"_s)->isVisible());
        QVERIFY(showsText(item(u"djName"_s), u"luna"_s));
        QVERIFY(!item(u"listMessage"_s)->isVisible());
        QCOMPARE(env->server.requestsTo("GET", u"/djs/5/profile"_s).size(), 2);
    }

    void backArrowClosesThePage()
    {
        show(200, publicProfileJson(u"luna"_s));
        QSignalSpy popped(&env->container.read(navigatorProvider), &Navigator::popRequested);
        click(harness->window(), item(u"backButton"_s));
        QCOMPARE(popped.size(), 1);
    }
};

QTEST_MAIN(TestDjProfileScreen)
#include "test_dj_profile_screen.moc"
