#pragma once

#include "core/scheduler.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace sonovela {

// One playlist entry. Copy it and assign the fields to change; an optional set to nullopt is cleared.
struct PlayableItem {
    QString id; // the session id in decimal
    QString title;
    std::optional<QString> artist;
    std::optional<Milliseconds> duration;
    std::optional<QUrl> artUri;
    QVariantMap extras;

    bool operator==(const PlayableItem &) const = default;
};

namespace extrasKeys {
inline constexpr auto appSessionId = "app_session_id";
inline constexpr auto driveFileId = "drive_file_id";
inline constexpr auto progressMs = "progress_ms";
inline constexpr auto isFromDiscoverContext = "isFromDiscoverContext";
inline constexpr auto isOwnDjSession = "isOwnDjSession";
inline constexpr auto isVip = "is_vip";
} // namespace extrasKeys

} // namespace sonovela
