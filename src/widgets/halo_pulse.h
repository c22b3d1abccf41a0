#pragma once

#include "core/scheduler.h"
#include "widgets/gradient_animation.h"

#include <QObject>
#include <QPointer>
#include <QtQmlIntegration>

namespace sonovela {

// The pulse of a VIP's golden halo: its value t goes from 0 to 1 in 2 s and back in 2 s, endlessly,
// giving a spread of 8·t and an opacity of 0.4 + 0.3·t (in 255 steps). It keeps the time of the
// page's backdrop (`clock`) and moves on the backdrop's own slow steps, so the two are redrawn in the
// same frames, never at the display's rate, and not at all while the backdrop is stopped (hidden or
// minimised). Without `active` (not a VIP) there is nothing to draw.
class HaloPulse : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(sonovela::GradientAnimation *clock READ clock WRITE setClock NOTIFY clockChanged)
    Q_PROPERTY(qreal spread READ spread NOTIFY pulseChanged)
    Q_PROPERTY(qreal glowOpacity READ glowOpacity NOTIFY pulseChanged)
public:
    static constexpr Milliseconds halfPeriod{2000};
    static constexpr qreal maxSpread = 8;

    using QObject::QObject;

    // The pulse value t after `elapsed` of running.
    static qreal phaseAt(Milliseconds elapsed);

    bool active() const { return m_active; }
    void setActive(bool active);
    GradientAnimation *clock() const { return m_clock; }
    void setClock(GradientAnimation *clock);
    qreal phase() const { return m_clock ? phaseAt(m_clock->elapsed()) : 0; }
    qreal spread() const;
    qreal glowOpacity() const;

Q_SIGNALS:
    void activeChanged();
    void clockChanged();
    void pulseChanged();

private:
    void clockStepped();

    bool m_active = false;
    QPointer<GradientAnimation> m_clock;
};

} // namespace sonovela
