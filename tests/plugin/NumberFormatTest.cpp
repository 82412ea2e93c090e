/*
 * Checks how numbers become short display text and how a float in 0..1 maps to a step index and
 * back. One table of cases runs through f2s(), which returns what float2string2 wrote, and a sweep
 * of values and decimal counts checks the length limit. Buffers are filled with 'x' first, so a
 * missing terminator or a write too far can be seen.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plugin/NumberFormat.h"

namespace {

struct TextCase {
    float value;
    int decimals;
    const char* text;
};

// googletest uses this to name a failing case; without it, it would print the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& o, const TextCase& c) {
    return o << c.value << " with " << c.decimals << " gives \"" << c.text << "\"";
}

std::string f2s(float v, int d) {
    char text[32];
    std::memset(text, 'x', sizeof text);
    float2string2(v, d, text);
    return text;
}

class Float2String2 : public ::testing::TestWithParam<TextCase> {};

TEST_P(Float2String2, GivesTheDisplayText) {
    const TextCase& c = GetParam();
    EXPECT_EQ(f2s(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
}

// The text has at most eight characters. 9999999 keeps its point when cut there, 12345678 fills
// all eight with digits, and 100000000 needs nine and gives "Huge!", as does -10000000 with its
// sign. A decimal count of -1 or 9 leaves the six decimals uncut.
INSTANTIATE_TEST_SUITE_P(Cases, Float2String2,
                         ::testing::Values(
                             // rounding half away from zero at the last kept digit
                             TextCase{3.14159f, 1, "3.1"}, TextCase{2.96f, 1, "3.0"}, TextCase{1.25f, 1, "1.3"},
                             TextCase{0.05f, 1, "0.1"}, TextCase{2.5f, 0, "3"}, TextCase{-2.5f, 0, "-3"},
                             TextCase{126.5f, 0, "127"}, TextCase{-0.04f, 1, "-0.0"},
                             TextCase{1234.5678f, 3, "1234.568"},
                             // cuts
                             TextCase{5000.0f, 0, "5000"}, TextCase{5000.0f, 1, "5000.0"}, TextCase{-15.0f, 1, "-15.0"},
                             TextCase{0.0f, 1, "0.0"}, TextCase{3.14159f, -1, "3.141590"},
                             TextCase{0.5f, 9, "0.500000"},
                             // the 8-character budget
                             TextCase{9999999.0f, 0, "9999999."}, TextCase{-123456.0f, 1, "-123456."},
                             TextCase{12345678.0f, 0, "12345678"}, TextCase{-9999999.0f, 0, "-9999999"},
                             TextCase{100000000.0f, 0, "Huge!"}, TextCase{-10000000.0f, 1, "Huge!"}));

TEST(Float2String2, NeverWritesMoreThanNineCharacters) {
    const float values[] = {0.0f, -0.0f, 1e-30f, 0.1f, -0.1f, 99999999.0f, -9999999.0f, 5000.0f, -70.0f, 12345.678f};
    for (float v : values)
        for (int d = -1; d <= 9; ++d) {
            char text[32];
            std::memset(text, 'x', sizeof text);
            float2string2(v, d, text);
            EXPECT_LE(std::strlen(text), 8u) << v << " " << d;
            // Eight characters and the terminator fill text[0] to text[8], so text[9] must still
            // hold the fill.
            EXPECT_EQ(text[9], 'x') << v << " " << d;
        }
}

// With 4 steps, 1.0 gives the last index 3 and not 4. The way back gives the middle of a step: (3
// + 0.5) / 4 = 0.875 and (0 + 0.5) / 4 = 0.125.
TEST(StepConverters, FollowTheirRounding) {
    EXPECT_EQ(float2long(1.0f, 4), 3);
    EXPECT_EQ(float2long(0.6f, 4), 2);
    EXPECT_EQ(float2long(0.0f, 4), 0);
    EXPECT_EQ(paramContToLong(1.0f, 4), 3);
    EXPECT_EQ(paramContToLong(0.5f, 4), 2);
    EXPECT_FLOAT_EQ(paramLongToCont(3, 4), 0.875f);
    EXPECT_FLOAT_EQ(long2float(0, 4), 0.125f);
}

}  // namespace
