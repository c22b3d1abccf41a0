#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace sonovela::bench {

struct LoadOptions {
    int listeners = 50;
    std::chrono::seconds duration{60};
    int sets = 300;
    int progressSaves = 3;
    std::chrono::milliseconds pause{0};
    bool staggered = false;
    int wrongPasswordLoops = 0;
    int slowHeaderSockets = 0;
    QString serverExecutable;
};

// Reads the command line; every count and time is bounded. Exits with usage on errors.
LoadOptions parseLoadOptions(const QStringList &arguments, const QString &defaultServerExecutable);

} // namespace sonovela::bench
