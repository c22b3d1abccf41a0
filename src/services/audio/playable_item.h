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

// The keys of `PlayableItem::extras`; their spelling is the server's and the lists'.
namespace extras {
inline constexpr QLatin1StringView appSessionId("app_session_id");
inline constexpr QLatin1StringView driveFileId("drive_file_id");
inline constexpr QLatin1StringView progressMs("progress_ms");
inline constexpr QLatin1StringView isFromDiscoverContext("isFromDiscoverContext");
inline constexpr QLatin1StringView isOwnDjSession("isOwnDjSession");
inline constexpr QLatin1StringView isVip("is_vip");
} // namespace extras

} // namespace sonovela
