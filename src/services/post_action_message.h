#pragma once

#include "core/container.h"
#include "core/state_notifier.h"

#include <QString>

#include <optional>

namespace sonovela {

// A confirmation that a closing collective screen leaves for the screen beneath it, which
// shows it and sets the slot back to none.
class PostActionMessage : public StateNotifier<std::optional<QString>> {
public:
    PostActionMessage() : StateNotifier(std::nullopt) {}

    void set(std::optional<QString> message) { setState(std::move(message)); }
};

extern const Provider<PostActionMessage> postActionMessageProvider;

} // namespace sonovela
