#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace sonovela {

enum class AsyncStatus { Loading, Data, Error };

// The value of a cached query: loading, data or error. Data of the previous build is kept
// while a rebuild runs and when it fails, so a screen may keep showing it.
template<typename T>
class AsyncValue {
public:
    static AsyncValue loading(std::optional<T> previous = std::nullopt)
    {
        return AsyncValue(AsyncStatus::Loading, std::move(previous), {});
    }
    static AsyncValue data(T value) { return AsyncValue(AsyncStatus::Data, std::move(value), {}); }
    static AsyncValue error(QString text, std::optional<T> previous = std::nullopt)
    {
        return AsyncValue(AsyncStatus::Error, std::move(previous), std::move(text));
    }

    AsyncStatus status() const { return m_status; }
    bool isLoading() const { return m_status == AsyncStatus::Loading; }
    bool hasError() const { return m_status == AsyncStatus::Error; }
    bool hasData() const { return m_status == AsyncStatus::Data; }
    // The current data, or the previous build's while loading or failed.
    const std::optional<T> &value() const { return m_value; }
    const QString &errorText() const { return m_errorText; }

private:
    AsyncValue(AsyncStatus status, std::optional<T> value, QString errorText)
        : m_status(status), m_value(std::move(value)), m_errorText(std::move(errorText))
    {
    }

    AsyncStatus m_status;
    std::optional<T> m_value;
    QString m_errorText;
};

} // namespace sonovela
