#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

namespace sonovela {

class PictureMotion;

// Follows the desktop's wish for fewer animations through the desktop portal's settings
// (org.freedesktop.portal.Settings): GNOME's `enable-animations` and the freedesktop appearance's
// `reduced-motion`, read once without waiting and then followed through the portal's change
// signal. Either one asking for less motion stills the pictures; without a portal, or a key it
// does not hold, animations stay allowed.
class DesktopAnimationSetting : public QObject {
    Q_OBJECT
public:
    DesktopAnimationSetting(PictureMotion &motion, QDBusConnection bus);

private Q_SLOTS:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void read(const QString &group, const QString &key);
    void remember(const QString &group, const QString &key, const QVariant &value);
    void publish();

    PictureMotion &m_motion;
    QDBusConnection m_bus;
    bool m_animationsDisabled = false;
    bool m_motionReduced = false;
};

} // namespace sonovela
