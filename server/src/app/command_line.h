#pragma once

#include "app/server_config.h"

#include <QStringList>

namespace sonovela::server {

struct CommandLine {
    ServerConfig config;
    // Which seed secrets were left at their printed defaults.
    bool defaultListenerPassword = true;
    bool defaultDjPassword = true;
    bool defaultCollectiveKey = true;
};

// Reads options, then SONOVELA_DEMO_* environment variables, then defaults. Exits with usage on errors.
CommandLine parseCommandLine(const QStringList &arguments);

} // namespace sonovela::server
