#pragma once

#include "services/secure_store.h"

#include <QHash>
#include <QSet>

#include <coroutine>

namespace sonovela::testing {

// A secure store whose every read, write and delete waits until the test lets it through, so a
// test can put a network answer between any two steps of a flow. An operation takes effect when
// it is let through.
class SuspendingSecureStore final : public SecureStore {
public:
    ~SuspendingSecureStore() override;

    // The operation waiting now, as "read jwt_token", "write jwt_token" or "delete jwt_token";
    // empty when none waits.
    QString waiting() const { return m_waitingOperation; }
    // Lets the waiting operation finish; its caller resumes inside this call.
    void release();
    // Lets every operation through at once from now on (or no longer).
    void setPassThrough(bool passThrough);
    // Deletes of `key` fail from now on, as a platform keyring that refuses them: the value stays.
    void refuseDeletesOf(const QString &key) { m_refusedDeletes.insert(key); }

    std::optional<QString> value(const QString &key) const;
    void setValue(const QString &key, const QString &value) { m_values.insert(key, value); }

private:
    class Gate;

    QCoro::Task<std::optional<QString>> readNow(QString key) override;
    QCoro::Task<void> writeNow(QString key, QString value) override;
    QCoro::Task<bool> removeNow(QString key) override;

    QHash<QString, QString> m_values;
    QSet<QString> m_refusedDeletes;
    bool m_passThrough = false;
    QString m_waitingOperation;
    std::coroutine_handle<> m_waiting;
};

} // namespace sonovela::testing
