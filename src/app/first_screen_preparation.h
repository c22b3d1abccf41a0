#pragma once

#include "core/container.h"
#include "core/scheduler.h"
#include "models/anonymized_session.h"

#include <QObject>

namespace sonovela {

class AuthNotifier;

// Before the window is built: checks the stored sign-in and, when it holds, asks for Discover's
// list, so the first frame shows the home screen with its rows. Building the window keeps the UI
// thread busy for a few hundred milliseconds, and the keyring's and the network's answers are
// handled on that thread: asked after it, they came a few frames after a loading screen.
// Ready once both are known, or when `patience` runs out: a slow keyring or server then meets
// the loading screen as before, only that much later.
class FirstScreenPreparation : public QObject {
    Q_OBJECT
public:
    FirstScreenPreparation(Container &container, Milliseconds patience);

    // Starts the check; `ready` may come before this returns.
    void start();
    // Lets the prepared list go; call once the window is built and its screens watch the list.
    void release();

Q_SIGNALS:
    // The stored sign-in holds, so the main screen comes next; emitted at most once, before ready.
    void signedIn();
    // Emitted once.
    void ready();

private:
    void update();
    void finish();

    Container &m_container;
    Milliseconds m_patience;
    AuthNotifier *m_auth = nullptr;
    Subscription<QList<AnonymizedSession>> m_discover;
    TimerPtr m_patienceTimer;
    bool m_ready = false;
};

} // namespace sonovela
