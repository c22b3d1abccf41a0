#pragma once

#include <QObject>

#include <utility>

namespace sonovela {

// Non-template base so watchers can connect to one signal type.
class StateNotifierBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void stateChanged();
};

// A state holder: publishes an immutable state and notifies on each change.
template<typename S>
class StateNotifier : public StateNotifierBase {
public:
    using State = S;

    explicit StateNotifier(S initial, QObject *parent = nullptr) : StateNotifierBase(parent), m_state(std::move(initial)) {}

    const S &state() const { return m_state; }

protected:
    void setState(S next)
    {
        if (next == m_state)
            return;
        m_state = std::move(next);
        Q_EMIT stateChanged();
    }

private:
    S m_state;
};

} // namespace sonovela
