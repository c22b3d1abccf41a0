#include "services/desktop/desktop_animation_setting.h"

#include "services/desktop/picture_motion.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

const auto portalService = u"org.freedesktop.portal.Desktop"_s;
const auto portalPath = u"/org/freedesktop/portal/desktop"_s;
const auto settingsInterface = u"org.freedesktop.portal.Settings"_s;

const auto gnomeInterfaceGroup = u"org.gnome.desktop.interface"_s;
const auto enableAnimationsKey = u"enable-animations"_s;
const auto appearanceGroup = u"org.freedesktop.appearance"_s;
const auto reducedMotionKey = u"reduced-motion"_s;
// The appearance's `reduced-motion`: 0 no preference, 1 reduced; others count as no preference.
constexpr uint reducedMotionAsked = 1;

// Older portals answer Read with the value wrapped in one more variant.
QVariant unwrapped(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

DesktopAnimationSetting::DesktopAnimationSetting(PictureMotion &motion, QDBusConnection bus)
    : m_motion(motion), m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    m_bus.connect(portalService, portalPath, settingsInterface, u"SettingChanged"_s, this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    read(gnomeInterfaceGroup, enableAnimationsKey);
    read(appearanceGroup, reducedMotionKey);
}

void DesktopAnimationSetting::read(const QString &group, const QString &key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, u"Read"_s);
    call << group << key;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        // No portal, or a key it does not hold: no preference for that key.
        if (!reply.isError())
            remember(group, key, reply.value().variant());
        publish();
    });
}

void DesktopAnimationSetting::onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    remember(group, key, value.variant());
    publish();
}

void DesktopAnimationSetting::remember(const QString &group, const QString &key, const QVariant &value)
{
    const QVariant setting = unwrapped(value);
    if (group == gnomeInterfaceGroup && key == enableAnimationsKey && setting.metaType() == QMetaType::fromType<bool>())
        m_animationsDisabled = !setting.toBool();
    else if (group == appearanceGroup && key == reducedMotionKey && setting.metaType() == QMetaType::fromType<uint>())
        m_motionReduced = setting.toUInt() == reducedMotionAsked;
}

void DesktopAnimationSetting::publish()
{
    m_motion.setAnimationsAllowed(!m_animationsDisabled && !m_motionReduced);
}

} // namespace sonovela
