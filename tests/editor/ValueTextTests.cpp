// The value-to-text converters, the number parser and the rounding step: tables of
// value and text, then extreme inputs, which never write past the 16-byte buffer
// (this suite also runs under UndefinedBehaviorSanitizer).

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "editor/ValueConverters.h"

namespace {

using Converter = void (*)(float, char*);

// Pairs a converter with the name that failure messages show, since a function pointer alone would
// not tell which one failed.
struct NamedConverter {
    const char* name;
    Converter f;
};

// Used by the test of extreme inputs, so a new converter has to be added here to be covered by it.
// dB2string2 takes a number of decimals as well; the lambda fixes it at 1 and, having no captures,
// converts to the plain function pointer type.
const NamedConverter kConverters[] = {
    {"strict", strictStringConvert},       {"step", stepStringConvert},
    {"percent", percentStringConvert},     {"Hz", HzStringConvert},
    {"damp", dampStringConvert},           {"function", functionStringConvert},
    {"noteValue", noteValueStringConvert}, {"panorama", panoramaStringConvert},
    {"knee", kneeStringConvert},           {"slope", slopeStringConvert},
    {"smp", smpStringConvert},             {"frequency", frequencyStringConvert},
    {"dB", dBStringConvert},               {"float2string", float2string},
    {"release", releaseStringConvert},     {"attack", attackStringConvert},
    {"makeup", makeupStringConvert},       {"threshold", thresholdStringConvert},
    {"ratio", ratioStringConvert},         {"Q", QStringConvert},
    {"ms", msStringConvert},
    {"dB2string2 1", [](float v, char* t) { dB2string2(v, 1, t); }},
};

// The text a converter writes into a 16-byte buffer that lies inside a larger one
// filled with a pattern; fails when a byte past the 16 changed or no NUL ends the text.
std::string run(Converter f, float value) {
    // Three parts of 16 bytes: a guard, the text and a second guard. The text starts at byte 16,
    // so the loops below check bytes 0 to 15 and 32 to 47.
    unsigned char buffer[48];
    // The pattern is not zero, so a NUL found later was written by the converter and is not left
    // over from the fill.
    std::memset(buffer, 0xA5, sizeof buffer);
    char* text = reinterpret_cast<char*>(buffer + 16);
    f(value, text);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(buffer[i], 0xA5) << "wrote before the buffer at " << value;
    for (int i = 32; i < 48; ++i) EXPECT_EQ(buffer[i], 0xA5) << "wrote past the buffer at " << value;
    const void* end = std::memchr(text, 0, kConverterTextSize);
    EXPECT_NE(end, nullptr) << "no NUL within 16 bytes at " << value;
    // Without a NUL the text cannot be read as a string, so an empty one is returned; the failure
    // has been recorded by then. An empty result alone is no error, as kneeStringConvert writes ""
    // for values outside its range.
    return end ? std::string(text) : std::string();
}

// One expected conversion. The text is compared as a whole, including inner blanks such as those
// in "L   50".
struct Case {
    Converter f;
    float value;
    const char* text;
};

}  // namespace

TEST(ValueText, ExamplesOfTheConverters) {
    // Several converters change decimals or unit with the size of the value. For msStringConvert,
    // 0.5 gives "0.500ms", 250 gives "250ms" and 2500 gives "2.500s"; frequencyStringConvert
    // changes to kHz in the same way, so 2500 gives "2.5kHz".
    const Case cases[] = {
        {percentStringConvert, 0.5f, "50%"},
        {HzStringConvert, 439.5f, "440Hz"},
        {dampStringConvert, 0.00005f, "closed"},
        {dampStringConvert, 1.0f, "thru"},
        {dampStringConvert, 0.25f, "25%"},
        {panoramaStringConvert, 0.0f, "L   50"},
        {panoramaStringConvert, 0.5f, "C"},
        {panoramaStringConvert, 1.0f, "50   R"},
        {panoramaStringConvert, 0.498f, "L   1"},
        {panoramaStringConvert, 0.499f, "C"},  // the float lies above the double 0.499
        {dBStringConvert, 1.0f, "0.0dB"},
        {dBStringConvert, 0.5f, "-6.0dB"},
        {dBStringConvert, 0.95f, "-0.4dB"},
        {dBStringConvert, 0.0f, "-oo dB"},
        {dBStringConvert, 2.0f, "6.0dB"},
        {dBStringConvert, 0.25f, "-12.0dB"},
        {noteValueStringConvert, 0.00001f, "16T"},
        {noteValueStringConvert, 2.0f / 600000.0f, "8"},
        {noteValueStringConvert, 5.0f / 600000.0f, "---"},
        {msStringConvert, 0.5f, "0.500ms"},
        {msStringConvert, 250.0f, "250ms"},
        {msStringConvert, 2500.0f, "2.500s"},
        {float2string, 1e9f, " Huge!  "},
        {frequencyStringConvert, 0.15f, "0.150Hz"},
        {frequencyStringConvert, 0.5f, "0.50Hz"},
        {frequencyStringConvert, 5.5f, "5.5Hz"},
        {frequencyStringConvert, 440.7f, "440Hz"},
        {frequencyStringConvert, 2500.0f, "2.5kHz"},
        {frequencyStringConvert, 12345.0f, "12.3kHz"},
        {frequencyStringConvert, 0.05f, "0.50Hz"},
        {frequencyStringConvert, 1050.0f, "1.0kHz"},
        {makeupStringConvert, 0.0f, "-12dB"},
        {makeupStringConvert, 0.2f, "0.00dB"},
        {makeupStringConvert, 1.0f, "48.1dB"},
        {ratioStringConvert, 4.0f, "4.0:1"},
        {releaseStringConvert, 0.16666f, "10.00ms"},
        {releaseStringConvert, 0.5f, "265.7ms"},
        {releaseStringConvert, 1.0f, "10000ms"},
        {attackStringConvert, 0.16666f, "0.10ms"},
        {attackStringConvert, 0.5f, "25.6ms"},
        {attackStringConvert, 1.0f, "1000ms"},
    };
    // Rounding differs between converters and the rows keep it that way: HzStringConvert rounds
    // 439.5 up to "440Hz", whereas frequencyStringConvert cuts 440.7 to "440Hz" and 1050 to
    // "1.0kHz".
    for (const Case& c : cases) EXPECT_EQ(run(c.f, c.value), c.text) << c.value;
}

TEST(ValueText, BoundariesOfEachConverter) {
    // Some rows depend on the precision of the arithmetic. 0.29f lies just below 0.29: multiplied
    // by 100 in single precision it rounds to 29, while in double it would be cut to 28.
    // 0.49999997f is the opposite: adding 0.5 in single precision would round to 1, yet the text
    // must be "0Hz".
    const Case cases[] = {
        {strictStringConvert, 3.9f, "3"},          {strictStringConvert, -3.9f, "-3"},
        {stepStringConvert, 12.0f, "12"},          {percentStringConvert, 1.0f, "100%"},
        {percentStringConvert, -0.255f, "-25%"},   {HzStringConvert, 439.4f, "439Hz"},
        {HzStringConvert, 0.49999997f, "0Hz"},     {percentStringConvert, 0.29f, "29%"},
        {dampStringConvert, 0.0001f, "closed"},    {dampStringConvert, 0.999f, "99%"},
        // Compared with doubles: the floats nearest 0.01 and 0.7 lie below them.
        {functionStringConvert, 0.0f, "sin"},      {functionStringConvert, 0.01f, "sin"},
        {functionStringConvert, 0.0101f, "tri"},     {functionStringConvert, 0.4f, "up"},
        {functionStringConvert, 0.7001f, "down"},      {functionStringConvert, 0.7f, "up"},
        {noteValueStringConvert, 0.0f, "---"},     {noteValueStringConvert, -1.0f, "---"},
        {noteValueStringConvert, 4.0f / 600000, "16"}, {noteValueStringConvert, 3.0f / 600000, "8T"},
        {noteValueStringConvert, 1.5f / 600000, "4T"}, {noteValueStringConvert, 1.0f / 600000, "4"},
        {noteValueStringConvert, 0.75f / 600000, "2T"}, {noteValueStringConvert, 0.5f / 600000, "2"},
        {noteValueStringConvert, 0.375f / 600000, "1T"}, {noteValueStringConvert, 0.25f / 600000, "1"},
        {noteValueStringConvert, 0.3f / 600000, "---"},
        {panoramaStringConvert, 0.502f, "1   R"},   {panoramaStringConvert, 0.75f, "25   R"},
        {panoramaStringConvert, 0.25f, "L   25"},
        {kneeStringConvert, 0.9f, "fine"},         {kneeStringConvert, 1.5f, "soft"},
        {kneeStringConvert, 2.0f, "hard"},         {kneeStringConvert, 3.0f, ""},
        {kneeStringConvert, -1.0f, ""},            {slopeStringConvert, 0.0f, "soft"},
        {slopeStringConvert, 0.5f, "50%"},         {slopeStringConvert, 1.0f, "hard"},
        {smpStringConvert, 64.7f, "64smps"},       {smpStringConvert, 0.9f, "0smps"},
        {frequencyStringConvert, 0.199f, "0.199Hz"}, {frequencyStringConvert, 9.99f, "9.9Hz"},
        {frequencyStringConvert, 999.9f, "999Hz"}, {frequencyStringConvert, 1000.0f, "1.0kHz"},
        {frequencyStringConvert, 20000.0f, "20.0kHz"},
        {dBStringConvert, 1e-8f, "-oo dB"},        {dBStringConvert, 10.0f, "20.0dB"},
        {float2string, 3.14159f, "3.141590"},      {float2string, -15.0f, "-15.0000"},
        {float2string, 0.11f, "0.109999"},         {float2string, 9999999.0f, "9999999."},
        {float2string, -9999999.0f, "-9999999"},   {float2string, -10000000.0f, " Huge!  "},
        {releaseStringConvert, 0.0f, "fast"},      {releaseStringConvert, 0.05f, "slow"},
        {releaseStringConvert, 0.13f, "slow"},     {attackStringConvert, 0.04f, "fast"},
        {attackStringConvert, 0.14f, "slow"},
        {thresholdStringConvert, -23.45f, "-23.5"}, {thresholdStringConvert, 0.0f, "0.0"},
        {ratioStringConvert, 123.46f, "123.5:1"},  {ratioStringConvert, 1234.56f, "1234.:1"},
        {QStringConvert, 0.05f, "0.050"},          {QStringConvert, 0.707f, "0.71"},
        {QStringConvert, 2.5f, "2.5"},             {QStringConvert, 12.5f, "13"},
        {msStringConvert, 0.00005f, "0ms"},        {msStringConvert, -5.0f, "0ms"},
        {msStringConvert, 5.556f, "5.56ms"},       {msStringConvert, 55.55f, "55.6ms"},
        {msStringConvert, 999.4f, "999ms"},        {msStringConvert, 1000.0f, "1.000s"},
    };
    // The float2string rows fill exactly eight characters: "3.141590", "-15.0000", "9999999."
    // without a decimal, and "-9999999" without even the point. -10000000 would need nine, so it
    // becomes " Huge!  ", which is padded to eight as well.
    for (const Case& c : cases) EXPECT_EQ(run(c.f, c.value), c.text) << c.value;
}

TEST(ValueText, DecibelsPerDoubling) {
    char text[kConverterTextSize];
    dB2string2(2.0f, 1, text);
    EXPECT_STREQ(text, "6.0");
    dB2string2(0.5f, 2, text);
    EXPECT_STREQ(text, "-6.00");
    // With no decimals the point is left out too.
    dB2string2(1.0f, 0, text);
    EXPECT_STREQ(text, "0");
    // The sign of minus infinity in UTF-8, for zero, negative values and NaN.
    for (float v : {0.0f, -1.0f, NAN}) {
        dB2string2(v, 1, text);
        // The sign takes three bytes in UTF-8, so with the minus and the NUL the text needs five.
        EXPECT_STREQ(text, "-\xE2\x88\x9E");
    }
}

TEST(ValueText, NoteValueTables) {
    // Says how many of the note fit into a quarter: 1 for "4", 2 for "8", 0.25 for "1". A triplet
    // has 1.5 times as many, so "8T" is 3. These numbers are exact in single precision, which
    // allows the comparison for equality.
    const float mul[10] = {6, 4, 3, 2, 1.5f, 1, 0.75f, 0.5f, 0.375f, 0.25f};
    // One name more than there are multipliers: the last, "---", is the text for values that match
    // no note, such as 0.3 / 600000 between "1" and "1T".
    const char* names[11] = {"16T", "16", "8T", "8", "4T", "4", "2T", "2", "1T", "1", "---"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(noteValueMul[i], mul[i]);
        // The converter's windows hold the pairs of the tables.
        EXPECT_EQ(run(noteValueStringConvert, mul[i] / 600000.0f), noteValueName[i]);
    }
    for (int i = 0; i < 11; ++i) EXPECT_STREQ(noteValueName[i], names[i]);
}

TEST(ValueText, TypedNumbers) {
    struct NumberCase {
        const char* text;
        double value;
        // fracPart is the group of fraction digits read as a whole number, so leading zeros are
        // lost: "3.05" gives 5 and "1.50" gives 50. The sign of "-0.5" is in the value alone,
        // since intPart is 0. After a k the digits count as thousandths of a thousand: "2k05" is
        // 2050, all in intPart, and "1k2345" is cut to 1234.
        int intPart, fracPart;
    } cases[] = {
        {"12.5", 12.5, 12, 5},       {"3.05", 3.05, 3, 5},          {"-2,25", -2.25, -2, 25},
        {"1.50", 1.5, 1, 50},        {"abc", 0, 0, 0},              {"-0.5", -0.5, 0, 5},
        {"1k5", 1500, 1500, 0},      {"2k05", 2050, 2050, 0},       {"2k", 2000, 2000, 0},
        {"1k2345", 1234, 1234, 0},   {"42", 42, 42, 0},             {"7.", 7, 7, 0},
        {"", 0, 0, 0},               {"5x", 5, 5, 0},               {".25", 0.25, 0, 25},
        // Groups longer than nine digits: the integer group saturates, the fraction
        // keeps its first nine digits.
        {"123456789", 123456789, 123456792, 0},  // intPart through single precision
        {"99999999999999", 999999999, 1000000000, 0},
        {"1.12345678901234", 1.123456789, 1, 123456789},
        {"1k999999999999", 1999, 1999, 0},
        {"-99999999999k9", -999999999900.0, INT32_MIN, 0},
    };
    for (const NumberCase& c : cases) {
        // Neither -7 is an expected result, so the checks fail if getNumber leaves an output
        // unset, even where 0 is expected.
        int i = -7, f = -7;
        // Fractions such as 3.05 have no exact binary form, so the tolerance is 1e-12, growing
        // with the size of the value.
        EXPECT_NEAR(getNumber(c.text, &i, &f), c.value, 1e-12 * std::max(1.0, std::fabs(c.value))) << c.text;
        EXPECT_EQ(i, c.intPart) << c.text;
        EXPECT_EQ(f, c.fracPart) << c.text;
        // Either form of the call must give the same number; null means that the caller does not
        // want the parts.
        EXPECT_EQ(getNumber(c.text, nullptr, nullptr), getNumber(c.text, &i, &f)) << c.text;
    }
    int i = -7, f = -7;
    // A null text counts as no number, and both outputs are still set to 0.
    EXPECT_EQ(getNumber(nullptr, &i, &f), 0.0);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(f, 0);
    // Leading zeros without end.
    const std::string tiny = "0." + std::string(1000, '0') + "1";
    EXPECT_EQ(getNumber(tiny.c_str(), &i, &f), 0.0);
    EXPECT_EQ(f, 1);
}

TEST(ValueText, RoundingStep) {
    EXPECT_DOUBLE_EQ(round(2.6, 0), 3.6);
    EXPECT_EQ(std::trunc(round(2.6, 0)), 3.0);
    EXPECT_DOUBLE_EQ(round(2.4, 0), 2.4);
    EXPECT_DOUBLE_EQ(round(-2.5, 0), -3.5);
    // 1.25 with one decimal becomes 1.35; times 10 that is 13.5, which truncates to 13, the digits
    // of 1.3.
    EXPECT_EQ(std::trunc(round(1.25, 1) * 10), 13.0);
    EXPECT_DOUBLE_EQ(round(1.2, 1), 1.2);
    EXPECT_TRUE(std::isnan(round(NAN, 2)));
    EXPECT_EQ(round(1e300, 400), 1e300);  // 10^400 overflows: the value is kept
}

// Values whose truncation leaves the 32-bit range, infinities, NaN, subnormals: every
// converter writes a defined text inside its buffer.
TEST(ValueText, ExtremeInputsStayDefinedAndInsideTheBuffer) {
    const float inf = std::numeric_limits<float>::infinity();
    // The values sit around limits: 2147483520 is the largest float below 2^31, 2147483648 is the
    // first that no longer fits a 32-bit integer, and -2147483648 still fits. Converters that
    // scale their input leave the range sooner, which is why 3e9 and 2e12 are here as well.
    const std::vector<float> extremes = {NAN,    -NAN,    inf,     -inf,    FLT_MAX, -FLT_MAX, 1e30f,   -1e30f,
                                         3e9f,   -3e9f,   2147483648.0f, -2147483648.0f, 2147483520.0f,
                                         2e12f,  2.2e12f, -2.2e12f, 1e-45f,  -1e-45f, -0.0f,    0.0f,
                                         1e-8f,  1e-7f,   0.125f,  0.1499f, 99999999.0f, 100000000.0f,
                                         -9999999.0f, -10000000.0f, 5000.0f, -70.0f};
    for (const NamedConverter& c : kConverters) {
        for (float v : extremes) {
            // run does not know the converter's name, so the trace adds it, with the value, to
            // failures reported from inside run.
            SCOPED_TRACE(::testing::Message() << c.name << " of " << v);
            const std::string text = run(c.f, v);
            // Fifteen characters and the NUL fill the buffer completely, and "1999999991.0kHz"
            // below reaches that length. A longer unit or one more digit would not fit.
            EXPECT_LE(text.size(), 15u);
        }
    }
    // Converting a float outside the integer's range is undefined in C++, so the converters must
    // limit it first: 1e30 gives 2147483647, minus infinity -2147483648 and NaN 0. In
    // panoramaStringConvert the left side is 50 minus the limited number, 2147483698, which needs
    // more than 32 bits. 2.2e12 Hz is 2.2e9 kHz, beyond the limit, hence "Huge!".
    const Case cases[] = {
        {strictStringConvert, 1e30f, "2147483647"},     {strictStringConvert, -inf, "-2147483648"},
        {strictStringConvert, NAN, "0"},                {percentStringConvert, 1e30f, "2147483647%"},
        {HzStringConvert, -inf, "-2147483648Hz"},       {smpStringConvert, inf, "2147483647smps"},
        {panoramaStringConvert, -inf, "L   2147483698"}, {panoramaStringConvert, inf, "2147483647   R"},
        {panoramaStringConvert, NAN, "C"},              {frequencyStringConvert, NAN, "Huge!"},
        {frequencyStringConvert, 2.2e12f, "Huge!"},     {frequencyStringConvert, -inf, "Huge!"},
        {frequencyStringConvert, 2e12f, "1999999991.0kHz"},
        {dBStringConvert, inf, "Huge!"},                {dBStringConvert, NAN, "Huge!"},
        {dBStringConvert, FLT_MAX, "770.6dB"},          {float2string, NAN, " Huge!  "},
        {float2string, -inf, " Huge!  "},               {msStringConvert, inf, "Huge!s"},
        {msStringConvert, NAN, "Huge!s"},               {releaseStringConvert, NAN, "slow"},
        {attackStringConvert, inf, "Huge!ms"},           {makeupStringConvert, 1e30f, "Huge!dB"},          {noteValueStringConvert, NAN, "---"},
        {kneeStringConvert, NAN, "fine"},               {kneeStringConvert, 1e30f, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.f, c.value), c.text) << c.value;
}
