#pragma once

#include "core/container.h"
#include "core/messenger.h"
#include "core/navigator.h"
#include "core/scheduler.h"

namespace sonovela {

inline const Provider<Scheduler> schedulerProvider{"schedulerProvider",
                                                   [](Container &) { return std::make_unique<QtScheduler>(); }};

inline const Provider<Messenger> messengerProvider{"messengerProvider",
                                                   [](Container &) { return std::make_unique<Messenger>(); }};

inline const Provider<Navigator> navigatorProvider{"navigatorProvider",
                                                   [](Container &) { return std::make_unique<Navigator>(); }};

} // namespace sonovela
