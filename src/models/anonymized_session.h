/*
 * Holds one session as a value filled by fromJson: the default constructor is private and there
 * are no setters, so outside code can copy or compare a session but not change a single field.
 */
#pragma once

#include "models/json_value.h"

#include <QString>

#include <optional>

namespace sonovela {

// A session whose DJ is still hidden: the Discover and pending-rating lists.
class AnonymizedSession {
public:
    static AnonymizedSession fromJson(const JsonObject &json);

    qint64 id() const { return m_id; }
    const QString &driveFileId() const { return m_driveFileId; }
    const std::optional<QString> &genre() const { return m_genre; }
    const QString &placeholderTitle() const { return m_placeholderTitle; }
    // An empty optional is not a duration of 0; test it before use.
    const std::optional<qint64> &durationMs() const { return m_durationMs; }
    const std::optional<qint64> &progressMs() const { return m_progressMs; }
    const std::optional<bool> &isCompleted() const { return m_isCompleted; }

    // Two empty optionals are equal, but an empty one differs from one holding 0.
    friend bool operator==(const AnonymizedSession &, const AnonymizedSession &) = default;

private:
    AnonymizedSession() = default;

    qint64 m_id = 0;
    QString m_driveFileId;
    std::optional<QString> m_genre;
    QString m_placeholderTitle;
    std::optional<qint64> m_durationMs;
    std::optional<qint64> m_progressMs;
    std::optional<bool> m_isCompleted;
};

} // namespace sonovela
