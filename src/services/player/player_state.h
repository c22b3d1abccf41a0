#pragma once

#include "services/audio/audio_handler.h"
#include "services/audio/playable_item.h"

#include <QList>

#include <optional>

namespace sonovela {

// What happens when a session ends, in this order: the order decides skipToNext.
enum class LoopModeSetting { off, sequential };

struct PlayerStateChanges;

// The immutable player state; changed only through copyWith, or replaced by a fresh state on stop.
struct PlayerStateDetails {
    bool isPlaying = false;
    bool isLoading = false;
    Milliseconds position{0};
    Milliseconds bufferedPosition{0};
    std::optional<Milliseconds> duration;
    std::optional<QString> currentSessionId;
    std::optional<QString> currentDisplayTitle;
    PlaybackPhase processingState = PlaybackPhase::idle;
    Milliseconds currentSessionListenedDuration{0};
    QList<PlayableItem> currentPlaylist;
    std::optional<int> currentIndex;
    LoopModeSetting loopMode = LoopModeSetting::sequential;
    std::optional<QString> votableSessionId;
    // Whether the loaded stream can be moved within (its host serves byte ranges).
    bool canSeek = false;
    // A broken stream of the current session is being loaded again.
    bool isReconnecting = false;

    // A value given keeps nothing of the old one; a value not given keeps the old one, so an
    // optional field cannot be cleared here, except through the two flags.
    PlayerStateDetails copyWith(const PlayerStateChanges &changes) const;

    // The item at currentIndex, when there is one.
    const PlayableItem *currentItem() const;

    bool operator==(const PlayerStateDetails &) const = default;
};

struct PlayerStateChanges {
    std::optional<bool> isPlaying;
    std::optional<bool> isLoading;
    std::optional<Milliseconds> position;
    std::optional<Milliseconds> bufferedPosition;
    std::optional<Milliseconds> duration;
    std::optional<QString> currentSessionId;
    std::optional<QString> currentDisplayTitle;
    std::optional<PlaybackPhase> processingState;
    std::optional<Milliseconds> currentSessionListenedDuration;
    std::optional<QList<PlayableItem>> currentPlaylist;
    std::optional<int> currentIndex;
    std::optional<LoopModeSetting> loopMode;
    std::optional<QString> votableSessionId;
    std::optional<bool> canSeek;
    std::optional<bool> isReconnecting;
    bool resetCurrentIndex = false;
    bool clearVotableSession = false;
};

} // namespace sonovela
