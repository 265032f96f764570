#pragma once

#include <cstdio>
#include <cstdlib>

// A broken property of a fuzzed parser: say which, then stop so the fuzzer
// keeps the input that showed it.
inline void fuzzCheck(bool holds, const char *property)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz property broken: %s\n", property);
    std::abort();
}
