/*
 * Keeps one session together with its DJ as a value that fromJson fills and outside code reads
 * through accessors. Fields with a default are plain types, the rest of the optional data stays
 * std::optional, and the caller decides what to show for a gap.
 */
#pragma once

#include "models/json_value.h"

#include <QString>

#include <optional>

namespace sonovela {

// A session with its title and DJ: discovered list, TOP 10, the DJ's own sessions, details.
class DetailedSession {
public:
    static DetailedSession fromJson(const JsonObject &json);

    qint64 id() const { return m_id; }
    const QString &title() const { return m_title; }
    const QString &driveFileId() const { return m_driveFileId; }
    // The reference points into this object, so do not keep it longer than the session, for
    // example when calling this on a temporary.
    const std::optional<QString> &driveFileName() const { return m_driveFileName; }
    const std::optional<QString> &genre() const { return m_genre; }
    double averageRating() const { return m_averageRating; }
    qint64 totalVotes() const { return m_totalVotes; }
    const QString &status() const { return m_status; }
    // Kept as the server wrote it; nothing reads it as a date.
    const QString &createdAt() const { return m_createdAt; }
    qint64 djId() const { return m_djId; }
    // No fallback name here: each screen picks its own for a missing one.
    const std::optional<QString> &djUsername() const { return m_djUsername; }
    const std::optional<QString> &djProfilePictureUrl() const { return m_djProfilePictureUrl; }
    const std::optional<double> &djAverageRating() const { return m_djAverageRating; }
    // Has three states. Used directly as a condition, the optional is true even when it holds
    // false, so compare the value, as in `== true`.
    const std::optional<bool> &djRatingIsPublic() const { return m_djRatingIsPublic; }
    bool djIsVip() const { return m_djIsVip; }
    const std::optional<qint64> &userGivenRating() const { return m_userGivenRating; }
    const std::optional<qint64> &playCount() const { return m_playCount; }
    const std::optional<qint64> &durationMs() const { return m_durationMs; }
    // Independent of durationMs: either may be empty, and a duration of 0 is not ruled out, so
    // check both before dividing.
    const std::optional<qint64> &progressMs() const { return m_progressMs; }
    const std::optional<bool> &isCompleted() const { return m_isCompleted; }

    // Compares each field, so two readings of one session with progress 1000 and 2000 are unequal
    // although their ids match.
    friend bool operator==(const DetailedSession &, const DetailedSession &) = default;

private:
    DetailedSession() = default;

    // The initialisers matter: without them the defaulted constructor would leave the plain
    // numbers and the flag indeterminate.
    qint64 m_id = 0;
    QString m_title;
    QString m_driveFileId;
    std::optional<QString> m_driveFileName;
    std::optional<QString> m_genre;
    double m_averageRating = 0.0;
    qint64 m_totalVotes = 0;
    QString m_status;
    QString m_createdAt;
    qint64 m_djId = 0;
    std::optional<QString> m_djUsername;
    std::optional<QString> m_djProfilePictureUrl;
    std::optional<double> m_djAverageRating;
    std::optional<bool> m_djRatingIsPublic;
    bool m_djIsVip = false;
    std::optional<qint64> m_userGivenRating;
    std::optional<qint64> m_playCount;
    std::optional<qint64> m_durationMs;
    std::optional<qint64> m_progressMs;
    std::optional<bool> m_isCompleted;
};

} // namespace sonovela
