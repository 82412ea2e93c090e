// Random numbers and the fixed-point helpers, extreme inputs included (this suite also
// runs under UndefinedBehaviorSanitizer).

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/NumericHelpers.h"

// Fixed-point results are compared exactly with worked values at the edges of each format, and
// random numbers are checked against their bounds. fi16 carries 12 fraction bits and wraps on
// conversion, while fi32 carries 24 and saturates. Products are shifted back by the fraction bits
// and cut to the format's width, and sums wrap in both formats.
TEST(RandomFloat, StaysWithinItsRange) {
    EXPECT_EQ(RandomFloat(2.0f, 2.0f), 2.0f);
    std::srand(12345);
    for (int i = 0; i < 10000; ++i) {
        const float v = RandomFloat(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        const float u = RandomFloat(-3.0f, 5.0f);
        ASSERT_GE(u, -3.0f);
        ASSERT_LE(u, 5.0f);
    }
}

TEST(FixedPoint, Fi16ConversionsWrap) {
    const float inf = std::numeric_limits<float>::infinity();
    // Scaling by 4096 truncates towards zero, then the low 16 bits are kept: 0.999 gives 4091.9
    // and so 4091, and 9.0 gives 36864 - 65536 = -28672. Infinities and NAN become 0.
    struct Case {
        float x;
        fi16 expected;
    } cases[] = {
        {1.0f, 4096},       {-0.5f, -2048},     {8.0f, -32768},    {-8.0f, -32768},
        {7.9997559f, 32767}, {0.00012f, 0},     {-0.00012f, 0},    {0.999f, 4091},
        {16.0f, 0},         {9.0f, -28672},     {-9.0f, 28672},    {1e9f, 0},
        {FLT_MAX, 0},       {-FLT_MAX, 0},      {inf, 0},          {-inf, 0},
        {NAN, 0},           {65536.0f / 4096.0f + 1.0f, 4096},     {1e-45f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(floatToFi16(c.x), c.expected) << c.x;
    EXPECT_EQ(fi16ToFloat(4096), 1.0f);
    EXPECT_EQ(fi16ToFloat(-32768), -8.0f);
    EXPECT_EQ(fi16ToFloat(1), 1.0f / 4096.0f);
}

TEST(FixedPoint, Fi32ConversionsSaturate) {
    const float inf = std::numeric_limits<float>::infinity();
    // The largest float below 128 is 128 - 2^-17, which scales to 2^31 - 128 = 2147483520 and
    // still fits; 128 itself is clamped.
    struct Case {
        float x;
        fi32 expected;
    } cases[] = {
        {1.0f, 16777216},  {-1.0f, -16777216}, {0.5f, 8388608},    {127.99999f, 2147483520},
        {128.0f, INT32_MAX}, {-128.0f, INT32_MIN}, {-129.0f, INT32_MIN}, {1e30f, INT32_MAX},
        {inf, INT32_MAX},  {-inf, INT32_MIN}, {NAN, 0},           {-1e-9f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(floatToFi32(c.x), c.expected) << c.x;
    // The way back is not an exact inverse: 2^24 returns 1 - 2^-24, the float just below 1.
    EXPECT_EQ(fi32ToFloat(16777216), 0.99999994f);
    EXPECT_LT(fi32ToFloat(16777216), 1.0f);
    EXPECT_EQ(fi32ToFloat(0), 0.0f);
}

TEST(FixedPoint, ProductsAndSums) {
    EXPECT_EQ(fi16mul(4096, 2048), 2048);
    EXPECT_EQ(fi16mul(-4096, 2048), -2048);
    EXPECT_EQ(fi16mul(-1, 1), -1);  // the arithmetic shift rounds down
    EXPECT_EQ(fi16mul(-32768, -32768), 0);  // 2^30 >> 12 = 2^18: its low 16 bits
    EXPECT_EQ(fi16mul(32767, 32767), static_cast<fi16>((32767 * 32767) >> 12));
    EXPECT_EQ(fi32mul(16777216, 8388608), 8388608);
    EXPECT_EQ(fi32mul(INT32_MIN, INT32_MIN), 0);  // 2^62 >> 24 = 2^38: low 32 bits 0
    // Multiplying by one must return even the largest value unchanged, which takes a product wider
    // than 32 bits.
    EXPECT_EQ(fi32mul(INT32_MAX, 16777216), INT32_MAX);
    EXPECT_EQ(fi32mul(-16777216, 3), -3);

    EXPECT_EQ(fi16add(4096, 2048), 6144);
    EXPECT_EQ(fi16add(32767, 1), -32768);
    EXPECT_EQ(fi16add(-32768, -1), 32767);
    EXPECT_EQ(fi32add(16777216, -8388608), 8388608);
    // Saturation belongs to the conversion only, so a sum past the top comes out at the bottom.
    EXPECT_EQ(fi32add(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(fi32add(INT32_MIN, INT32_MIN), 0);
}
