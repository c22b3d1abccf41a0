#include "base/clock.h"

namespace sonovela::server {

QString Clock::timestampText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate);
}

} // namespace sonovela::server
