#pragma once

#include "observed_password_hasher.h"
#include "test_server.h"

#include <QObject>

#include <memory>

namespace sonovela::server::testing {

// Base of the test classes that watch password checks: every test function gets a fresh server whose
// password hasher the test can hold at its gate.
class ObservedServerTestCase : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<ObservedPasswordHasher> m_hasher;
    std::unique_ptr<TestServer> m_server;

private Q_SLOTS:
    void init();
    void cleanup();
};

} // namespace sonovela::server::testing
