/*
 * Gives the fuzz targets one check macro that, unlike assert, still works when NDEBUG is defined.
 */
#pragma once
// A property that failed ends the run with a message, so libFuzzer keeps the input.

#include <cstdio>
#include <cstdlib>

// The do/while makes it a single statement, usable before an else. The condition is evaluated
// once, so it may have a side effect; what must be a C string.
#define FUZZ_CHECK(condition, what)                                                                \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property violated at %s:%d: %s (%s)\n", __FILE__, __LINE__,      \
                         what, #condition);                                                        \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
