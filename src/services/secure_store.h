#pragma once

#include "core/container.h"

#include <QCoroTask>
#include <QString>

#include <coroutine>
#include <deque>
#include <optional>

namespace sonovela {

// A secure key-value store of texts. Reads yield nothing for a missing key. Operations run one at
// a time in the order they were asked for: a delete asked after a write also ends after it, and a
// read sees every write and delete asked before it.
class SecureStore {
public:
    SecureStore() = default;
    SecureStore(const SecureStore &) = delete;
    SecureStore &operator=(const SecureStore &) = delete;
    virtual ~SecureStore();

    QCoro::Task<std::optional<QString>> read(QString key);
    QCoro::Task<void> write(QString key, QString value);
    // False when the value may still be stored where a later run finds it: the platform refused to
    // delete it and to overwrite it.
    QCoro::Task<bool> remove(QString key);

protected:
    // One operation on the store itself; never two at once.
    virtual QCoro::Task<std::optional<QString>> readNow(QString key) = 0;
    virtual QCoro::Task<void> writeNow(QString key, QString value) = 0;
    virtual QCoro::Task<bool> removeNow(QString key) = 0;

private:
    class Turn;
    // Resumes the next waiting operation, if any.
    void passTurn();

    bool m_busy = false;
    bool m_closing = false;
    std::deque<std::coroutine_handle<>> m_waiting;
};

namespace tokenKeys {
inline constexpr auto accessToken = "jwt_token";
inline constexpr auto refreshToken = "refresh_token";
} // namespace tokenKeys

extern const Provider<SecureStore> secureStorageProvider;

} // namespace sonovela
