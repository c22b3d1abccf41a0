#include "fake_portal_settings.h"
#include "services/desktop/desktop_animation_setting.h"
#include "services/desktop/desktop_window.h"
#include "services/desktop/picture_motion.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

const auto gnomeGroup = u"org.gnome.desktop.interface"_s;
const auto enableAnimations = u"enable-animations"_s;
const auto appearanceGroup = u"org.freedesktop.appearance"_s;
const auto reducedMotion = u"reduced-motion"_s;

} // namespace

// The desktop's reduced-motion setting, read from a fake portal on a private session bus.
class TestDesktopAnimationSetting : public QObject {
    Q_OBJECT

    DesktopWindow window;
    std::unique_ptr<PictureMotion> motion;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus: run through run-with-session-bus.sh");
    }

    void init()
    {
        window.setActive(true);
        motion = std::make_unique<PictureMotion>(window);
    }

    void cleanup() { motion.reset(); }

    // An absent value is a key the portal does not hold.
    void readsWhatTheDesktopAsks_data()
    {
        QTest::addColumn<QVariant>("gnome");
        QTest::addColumn<QVariant>("appearance");
        QTest::addColumn<bool>("wrapsTwice");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("neither key") << QVariant() << QVariant() << false << true;
        QTest::newRow("GNOME animations on") << QVariant(true) << QVariant() << false << true;
        QTest::newRow("GNOME animations off") << QVariant(false) << QVariant() << false << false;
        QTest::newRow("reduced motion") << QVariant() << QVariant(1u) << false << false;
        QTest::newRow("no motion preference") << QVariant() << QVariant(0u) << false << true;
        QTest::newRow("unknown motion preference") << QVariant() << QVariant(2u) << false << true;
        QTest::newRow("animations on, but reduced motion") << QVariant(true) << QVariant(1u) << false << false;
        QTest::newRow("animations off, no motion preference") << QVariant(false) << QVariant(0u) << false << false;
        QTest::newRow("older portal, animations off") << QVariant(false) << QVariant() << true << false;
        QTest::newRow("older portal, reduced motion") << QVariant() << QVariant(1u) << true << false;
        QTest::newRow("a text where a flag belongs") << QVariant(u"false"_s) << QVariant() << false << true;
    }

    void readsWhatTheDesktopAsks()
    {
        QFETCH(QVariant, gnome);
        QFETCH(QVariant, appearance);
        QFETCH(bool, wrapsTwice);
        QFETCH(bool, allowed);
        FakePortalSettings portal;
        portal.wrapsTwice = wrapsTwice;
        if (gnome.isValid())
            portal.set(gnomeGroup, enableAnimations, gnome);
        if (appearance.isValid())
            portal.set(appearanceGroup, reducedMotion, appearance);
        QVERIFY(portal.start());
        // Starting from the other answer, so that the read is seen to arrive.
        motion->setAnimationsAllowed(!allowed);

        const DesktopAnimationSetting setting(*motion, QDBusConnection::sessionBus());
        QTRY_COMPARE(motion->animationsAllowed(), allowed);
        QCOMPARE(motion->mayMove(), allowed);
    }

    void withoutAPortalAnimationsStayAllowed()
    {
        motion->setAnimationsAllowed(false);
        const DesktopAnimationSetting setting(*motion, QDBusConnection::sessionBus());
        QTRY_VERIFY(motion->animationsAllowed());
    }

    void followsTheDesktopWhenTheUserChangesIt()
    {
        FakePortalSettings portal;
        portal.set(gnomeGroup, enableAnimations, true);
        QVERIFY(portal.start());
        motion->setAnimationsAllowed(false);
        const DesktopAnimationSetting setting(*motion, QDBusConnection::sessionBus());
        QTRY_VERIFY(motion->animationsAllowed());

        portal.change(gnomeGroup, enableAnimations, false);
        QTRY_VERIFY(!motion->animationsAllowed());
        // Either setting asking for less motion keeps it still.
        portal.change(appearanceGroup, reducedMotion, 1u);
        portal.change(gnomeGroup, enableAnimations, true);
        portal.change(u"org.freedesktop.appearance"_s, u"color-scheme"_s, 1u);
        portal.change(appearanceGroup, reducedMotion, 0u);
        QTRY_VERIFY(motion->animationsAllowed());
    }
};

QTEST_GUILESS_MAIN(TestDesktopAnimationSetting)
#include "test_desktop_animation_setting.moc"
