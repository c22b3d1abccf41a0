/*
 * Runs prepare() last, once the server is up and m_listener and m_dj are filled.
 */
#include "server_test_case.h"

namespace sonovela::server::testing {

void ServerTestCase::init()
{
    m_server = std::make_unique<TestServer>();
    m_listener = m_server->loginListener();
    m_dj = m_server->loginDj();
    prepare();
}

void ServerTestCase::cleanup()
{
    m_server.reset();
}

} // namespace sonovela::server::testing
