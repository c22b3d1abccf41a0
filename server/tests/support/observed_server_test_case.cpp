#include "observed_server_test_case.h"

namespace sonovela::server::testing {

void ObservedServerTestCase::init()
{
    m_hasher = std::make_unique<ObservedPasswordHasher>();
    m_server = std::make_unique<TestServer>([this](ServerConfig &config) { config.passwordHasher = m_hasher.get(); });
}

void ObservedServerTestCase::cleanup()
{
    // A call still held at the gate is let go before the server stops.
    m_hasher->openGate();
    m_server.reset();
    m_hasher.reset();
}

} // namespace sonovela::server::testing
