#pragma once

#include "models/json_value.h"

#include <QString>

#include <optional>

namespace sonovela {

// A session the user has started and not finished: the started list.
class StartedSession {
public:
    static StartedSession fromJson(const JsonObject &json);

    qint64 id() const { return m_id; }
    const QString &placeholderTitle() const { return m_placeholderTitle; }
    const std::optional<QString> &genre() const { return m_genre; }
    const QString &driveFileId() const { return m_driveFileId; }
    const std::optional<qint64> &progressMs() const { return m_progressMs; }
    const std::optional<QString> &lastListenedAt() const { return m_lastListenedAt; }

    // The saved position as "mm:ss", or "hh:mm:ss" from one hour on (1 h 5 min 30 s reads
    // "01:05:30"); "--:--" when there is none.
    QString formattedProgress() const;

    friend bool operator==(const StartedSession &, const StartedSession &) = default;

private:
    StartedSession() = default;

    qint64 m_id = 0;
    QString m_placeholderTitle;
    std::optional<QString> m_genre;
    QString m_driveFileId;
    std::optional<qint64> m_progressMs;
    std::optional<QString> m_lastListenedAt;
};

} // namespace sonovela
