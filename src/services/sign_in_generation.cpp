#include "services/sign_in_generation.h"

namespace sonovela {

void SignInGeneration::advance()
{
    ++m_current;
    Q_EMIT advanced();
}

void SignInGeneration::setExpiredSessionHandler(SignOut signOut)
{
    m_signOut = std::move(signOut);
}

QCoro::Task<void> SignInGeneration::expire(Number generation)
{
    if (!isCurrent(generation) || !m_signOut)
        co_return;
    co_await m_signOut();
}

const Provider<SignInGeneration> signInGenerationProvider{"signInGenerationProvider",
                                                          [](Container &) { return std::make_unique<SignInGeneration>(); }};

} // namespace sonovela
