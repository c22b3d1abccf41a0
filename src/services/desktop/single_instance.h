#pragma once

#include "services/desktop/application_id.h"

#include <QDBusConnection>
#include <QObject>

#include <optional>

namespace sonovela {

class DesktopWindow;

// One running copy per desktop session: the first copy owns a name on the session bus; a later
// start asks that copy to bring its window forward and then leaves.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.sonovela.Sonovela")
public:
    static constexpr auto busName = applicationId;
    static constexpr auto objectPath = "/app/sonovela/Sonovela";

    enum class Outcome {
        First,             // this copy runs; later starts come to it
        ActivatedRunning,  // another copy runs and brought its window forward: leave
        RunningUnanswered, // another copy owns the name but did not answer
        NoBus,             // no session bus: run without the check
    };

    explicit SingleInstance(DesktopWindow &window, QObject *parent = nullptr);
    ~SingleInstance() override;

    Outcome claim(QDBusConnection bus);

public Q_SLOTS:
    // Called over the bus by a later start.
    Q_SCRIPTABLE void Activate();

private:
    DesktopWindow &m_window;
    std::optional<QDBusConnection> m_bus;
};

} // namespace sonovela
