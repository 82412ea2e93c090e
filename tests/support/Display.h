#pragma once
// Window tests need an X display. Without one they are skipped, unless the run asked for
// one with ZYL_REQUIRE_DISPLAY=1 (scripts/test.sh sets it once its X server is up): then
// they fail, so that such a run cannot pass without them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline bool displayRequired() {
    const char* s = std::getenv("ZYL_REQUIRE_DISPLAY");
    return s && *s && std::strcmp(s, "0") != 0;
}

// In a test body or SetUp: ends the test, failed or skipped, saying why.
#define ZYL_NO_DISPLAY(why)                                                       \
    do {                                                                          \
        if (displayRequired()) GTEST_FAIL() << why << " (ZYL_REQUIRE_DISPLAY is set)"; \
        GTEST_SKIP() << why;                                                      \
    } while (0)
