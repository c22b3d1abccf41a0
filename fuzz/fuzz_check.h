#pragma once

#include <cstdio>
#include <cstdlib>

namespace sonovela::fuzz {

// A broken promise of the code under test: stops the run so libFuzzer keeps the input.
inline void require(bool holds, const char *promise)
{
    if (holds)
        return;
    std::fprintf(stderr, "Broken: %s\n", promise);
    std::abort();
}

} // namespace sonovela::fuzz
