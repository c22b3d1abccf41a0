#pragma once

#include <QtGlobal>

namespace sonovela::bench {

// CPU seconds (user and system) a process has used so far, from /proc; 0 when it cannot be read.
double cpuSecondsOf(qint64 pid);
// The same for this process.
double ownCpuSeconds();

} // namespace sonovela::bench
