#pragma once

#include <QDateTime>
#include <QString>

namespace sonovela::server {

// Wall-clock time, injectable so that token expiry can be tested without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    qint64 nowSeconds() const { return now().toSecsSinceEpoch(); }
    // The text form of every timestamp the server stores and sends (ISO 8601, UTC).
    QString nowText() const { return timestampText(now()); }
    static QString timestampText(const QDateTime &time);
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};

} // namespace sonovela::server
