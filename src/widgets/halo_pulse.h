#pragma once

#include "core/scheduler.h"
#include "widgets/step_clock.h"

#include <QObject>
#include <QPointer>
#include <QtQmlIntegration>

namespace sonovela {

// The pulse of a VIP's golden glow: its value t goes from 0 to 1 in 2 s and back in 2 s, endlessly,
// giving a spread of maxSpread·t and an opacity of 0.4 + opacityRise·t (in 255 steps); by default the
// DJ profile's halo (8·t, 0.4 + 0.3·t). It keeps the time of `clock` (on a page with a backdrop, the
// backdrop's own) and moves on its slow steps, so glow and backdrop are redrawn in the same frames,
// never at the display's rate, and not at all while the clock is stopped (hidden or minimised).
// Without `active` (not a VIP) there is nothing to draw.
class HaloPulse : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(sonovela::StepClock *clock READ clock WRITE setClock NOTIFY clockChanged)
    Q_PROPERTY(qreal maxSpread READ maxSpread WRITE setMaxSpread NOTIFY pulseChanged)
    Q_PROPERTY(qreal opacityRise READ opacityRise WRITE setOpacityRise NOTIFY pulseChanged)
    Q_PROPERTY(qreal spread READ spread NOTIFY pulseChanged)
    Q_PROPERTY(qreal glowOpacity READ glowOpacity NOTIFY pulseChanged)
public:
    static constexpr Milliseconds halfPeriod{2000};

    using QObject::QObject;

    // The pulse value t after `elapsed` of running.
    static qreal phaseAt(Milliseconds elapsed);

    bool active() const { return m_active; }
    void setActive(bool active);
    StepClock *clock() const { return m_clock; }
    void setClock(StepClock *clock);
    qreal maxSpread() const { return m_maxSpread; }
    void setMaxSpread(qreal maxSpread);
    qreal opacityRise() const { return m_opacityRise; }
    void setOpacityRise(qreal opacityRise);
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
    QPointer<StepClock> m_clock;
    qreal m_maxSpread = 8;
    qreal m_opacityRise = 0.3;
};

} // namespace sonovela
