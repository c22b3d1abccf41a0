#pragma once

#include "test_server.h"

#include <QObject>

#include <memory>

namespace sonovela::server::testing {

// Base of the HTTP test classes: every test function gets a fresh server with the demo listener and
// the demo DJ signed in. A class adds its own per-test state in prepare().
class ServerTestCase : public QObject {
    Q_OBJECT

protected:
    virtual void prepare() {}

    std::unique_ptr<TestServer> m_server;
    QString m_listener;
    QString m_dj;

private Q_SLOTS:
    void init();
    void cleanup();
};

} // namespace sonovela::server::testing
