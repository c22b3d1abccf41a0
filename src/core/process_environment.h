#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

namespace sonovela {

// Some libraries of this process take a setting from the environment only (Mesa's rasteriser, Qt
// Quick's buffers, Qt's platform theme and media backend, PulseAudio's stream properties). The app
// sets those through setForThisProcess, which keeps what the user had, so that the programs it
// starts (the browser for a link) get the user's environment and not the app's tuning.
bool setForThisProcess(const char *name, const QByteArray &value);

// The current environment with every variable set through setForThisProcess as the user had it
// (or unset, where the user had not set it).
QProcessEnvironment environmentForStartedPrograms();

} // namespace sonovela
