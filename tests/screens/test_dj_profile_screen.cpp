#include "core/core_providers.h"
#include "dj_fixtures.h"
#include "fake_url_launcher.h"
#include "screen_fixture.h"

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
        const QString pictureUrl = env->server.baseUrl().toString() + u"/pictures/aurora.png"_s;
        env->server.enqueue("GET", u"/pictures/aurora.png"_s, {.status = 200, .body = pngPicture(), .contentType = "image/png"});
        QByteArray profile = vipProfileJson();
        profile.replace("https://cdn.example.org/aurora.png", pictureUrl.toUtf8());
        show(200, profile, {{u"djId"_s, 5}, {u"djUsername"_s, u"aurora"_s}});

        QTRY_VERIFY(item(u"profileBody"_s)->isVisible());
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
        QVERIFY(!item(u"profileLoading"_s)->isVisible());
        QVERIFY(!item(u"profileMessage"_s)->isVisible());
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));

        // The halo at two moments: at rest it hugs the picture; two seconds later it has spread 8 px.
        QCOMPARE(haloRings().size(), 5);
        const qreal avatarSize = item(u"djAvatar"_s)->width();
        const auto innerRingWidth = [this] { return haloRings().first()->width(); };
        QCOMPARE(halo()->property("spread").toReal(), 0.0);
        QCOMPARE(innerRingWidth(), avatarSize + 2 * 3);
        env->scheduler->advance(1s);
        QCOMPARE(halo()->property("spread").toReal(), 4.0);
        QCOMPARE(innerRingWidth(), avatarSize + 2 * (4 + 3));
        env->scheduler->advance(1s);
        QCOMPARE(halo()->property("spread").toReal(), 8.0);
        QCOMPARE(innerRingWidth(), avatarSize + 2 * (8 + 3));
        QCOMPARE(qRound(haloRings().first()->opacity() * 4 * 255), 179);
    }

    void tappingALinkOpensIt()
    {
        show(200, publicProfileJson(u"kiko"_s, R"("social_links": {"web": "kiko.example.org"})"));
        QTRY_VERIFY(item(u"link0"_s) && item(u"link0"_s)->isVisible());
        QVERIFY(showsText(item(u"link0"_s), u"Web"_s));
        QCOMPARE(findItem(item(u"link0"_s), u"linkIcon"_s)->property("name").toString(), u"public"_s);
        click(harness->window(), item(u"link0"_s));
        QCOMPARE(launcher->launched, QList<QUrl>{QUrl(u"https://kiko.example.org"_s)});
    }

    void bareProfileShowsTheNameAndThePersonIconOnly()
    {
        show(200, publicProfileJson(u"luna"_s, R"("bio": "", "social_links": {})"));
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
        QTRY_VERIFY(item(u"profileMessage"_s)->isVisible());
        QVERIFY(showsText(screen, u"Error al cargar el perfil del DJ: Exception: DJ no encontrado."_s));
        QVERIFY(showsText(screen, u"aurora"_s));
        QVERIFY(!item(u"profileBody"_s)->isVisible());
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
