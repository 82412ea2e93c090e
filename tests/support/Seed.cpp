/*
 * Works out the seed once, in a static initializer, so later calls return the same value without
 * printing again.
 */
#include "tests/support/Seed.h"

#include <cstdio>
#include <cstdlib>

std::uint32_t testSeed() {
    static const std::uint32_t seed = [] {
        std::uint32_t v = 20240611u;
        const char* s = std::getenv("ZYL_TEST_SEED");
        if (s && *s) {
            char* end = nullptr;
            const unsigned long parsed = std::strtoul(s, &end, 0);
            // Parsing must reach the end of the text: "12x" stops at the x and keeps the default.
            if (*end == '\0')
                v = static_cast<std::uint32_t>(parsed);
            else
                std::fprintf(stderr, "ZYL_TEST_SEED=%s is not a number; the default is used\n", s);
        }
        std::printf("ZYL_TEST_SEED=%u\n", v);
        std::fflush(stdout);
        return v;
    }();
    return seed;
}
