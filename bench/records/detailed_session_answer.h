#pragma once

#include <QByteArray>

namespace sonovela::bench {

// A server answer listing `count` DetailedSession objects, as compact JSON with the members in
// the order the server writes them. Deterministic: the same count always gives the same bytes.
QByteArray detailedSessionAnswer(int count);

} // namespace sonovela::bench
