#include "services/post_action_message.h"

namespace sonovela {

const Provider<PostActionMessage> postActionMessageProvider{"postActionMessageProvider",
                                                            [](Container &) { return std::make_unique<PostActionMessage>(); }};

} // namespace sonovela
