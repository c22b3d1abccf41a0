#pragma once

#include "core/container.h"

#include <QCoroTask>
#include <QObject>

#include <functional>

namespace sonovela {

// Numbers the sign-ins. Signing in and signing out each begin a new generation, so that work begun
// for one sign-in (a token renewal, a repeated request, a report waiting to be sent again) can tell
// that it no longer belongs and drop itself instead of acting for another.
class SignInGeneration : public QObject {
    Q_OBJECT
public:
    using Number = quint64;

    Number current() const { return m_current; }
    bool isCurrent(Number generation) const { return generation == m_current; }
    // Ends the current generation: called before a sign-in stores its tokens and before a
    // sign-out deletes them.
    void advance();

    // How the holder of the sign-in signs out a session whose token could not be renewed.
    using SignOut = std::function<QCoro::Task<void>()>;
    void setExpiredSessionHandler(SignOut signOut);
    // The session of `generation` expired: signs it out and waits, unless it has ended already.
    QCoro::Task<void> expire(Number generation);

Q_SIGNALS:
    // The generation that was current has ended.
    void advanced();

private:
    Number m_current = 1;
    SignOut m_signOut;
};

extern const Provider<SignInGeneration> signInGenerationProvider;

} // namespace sonovela
