/*
 * Renders parameter values as short display texts and reads typed numbers back. The converters
 * write into a caller's buffer, mostly through put, which bounds the length; those with decimals
 * let float2string or float2string2 make the digits, then cut the text and append a unit.
 * Conversion to whole numbers goes through truncToInt, so odd input such as NaN still gives a
 * defined result. getNumber and round work on numbers alone and share no state with the
 * converters.
 */
#include "editor/ValueConverters.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "plugin/NumberFormat.h"

const float noteValueMul[10] = {6, 4, 3, 2, 1.5f, 1, 0.75f, 0.5f, 0.375f, 0.25f};
// The first ten names pair by index with noteValueMul and with the windows in
// noteValueStringConvert; the eleventh stands for no match.
const char noteValueName[11][4] = {"16T", "16", "8T", "8", "4T", "4", "2T", "2", "1T", "1", "---"};

// Precision: products with whole-number constants (100 x value, 98 x value - 48, ...)
// are formed in single precision, every term with a decimal constant (value + 0.5,
// 0.001 x value, the comparisons) in double.

namespace {

constexpr char kHuge[] = "Huge!";

// Towards zero, saturated to the signed 32-bit range; NaN gives 0.
int truncToInt(double v) {
    if (std::isnan(v)) return 0;
    // Range checks come before the cast, because casting a double that does not fit an int is
    // undefined behaviour.
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int>(v);
}

// Writes at most kConverterTextSize characters, terminator included, so every buffer passed to a
// converter must be at least that large. The attribute lets the compiler check arguments against
// the format.
__attribute__((format(printf, 2, 3))) void put(char* text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, kConverterTextSize, format, args);
    va_end(args);
}

void cutAfter(char* text, std::size_t n) {
    if (std::strlen(text) > n) text[n] = 0;
}

// Cut after n characters, after n - 1 when the n-th is the point; float2string's
// out-of-range text becomes plain "Huge!".
void cutNumber(char* text, std::size_t n) {
    // The leading space is how float2string's overflow text is recognised, so the two have to
    // change together.
    if (text[0] == ' ') {
        put(text, "%s", kHuge);
        return;
    }
    cutAfter(text, n);
    // With n = 4, "12.345" becomes "12.3", while "123.45" is first cut to "123." and then loses
    // the point.
    if (std::strlen(text) == n && text[n - 1] == '.') text[n - 1] = 0;
}

void append(char* text, const char* tail) {
    const std::size_t used = std::strlen(text);
    std::snprintf(text + used, kConverterTextSize - used, "%s", tail);
}

// Truncates rather than rounds: 0.756 shows as 75%.
void percent(float value, char* text) { put(text, "%d%%", truncToInt(100.0f * value)); }

}  // namespace

void strictStringConvert(float value, char* text) { put(text, "%d", truncToInt(value)); }

void stepStringConvert(float value, char* text) { strictStringConvert(value, text); }

void percentStringConvert(float value, char* text) { percent(value, text); }

// Adding 0.5 before the truncation rounds to the nearest whole number: 439.6 gives 440Hz.
void HzStringConvert(float value, char* text) { put(text, "%dHz", truncToInt(value + 0.5)); }

void dampStringConvert(float value, char* text) {
    if (value <= 0.0001) put(text, "closed");
    else if (value >= 1.0f) put(text, "thru");
    else percent(value, text);
}

void functionStringConvert(float value, char* text) {
    if (value < 0.01) put(text, "sin");
    else if (value < 0.4) put(text, "tri");
    else if (value < 0.7) put(text, "up");
    else put(text, "down");
}

void noteValueStringConvert(float value, char* text) {
    static constexpr struct {
        double above, below;
    } windows[10] = {{5.9, 6.1}, {3.9, 4.1}, {2.9, 3.1}, {1.9, 2.1}, {1.4, 1.6},
                     {0.9, 1.1}, {0.7, 0.8}, {0.45, 0.55}, {0.35, 0.4}, {0.23, 0.27}};
    // The fallback is written first, so zero, negative values, NaN and values between the windows
    // all leave it in place.
    put(text, "%s", noteValueName[10]);
    if (!(value > 0.0f)) return;
    // For example 0.00001 gives n = 6, which lies in the first window and reads "16T". The windows
    // do not overlap, so their order does not affect the result.
    const double n = 600000.0f * value;
    for (int i = 0; i < 10; ++i) {
        if (n > windows[i].above && n < windows[i].below) {
            put(text, "%s", noteValueName[i]);
            return;
        }
    }
}

void panoramaStringConvert(float value, char* text) {
    // Both sides run from 1 next to the centre to 50 at the end: 0.499 gives 50 - 49 = 1 and 0
    // gives 50. On the right, 98 x 0.501 - 48 is just over 1 and 98 - 48 is 50. The long long
    // keeps the subtraction from overflowing when truncToInt saturates at the negative end.
    if (value <= 0.499) put(text, "L   %lld", 50LL - truncToInt(100.0f * value));
    else if (value >= 0.501) put(text, "%d   R", truncToInt(98.0f * value - 48.0f));
    else put(text, "C");  // NaN too
}

void kneeStringConvert(float value, char* text) {
    switch (truncToInt(value)) {
    case 0: put(text, "fine"); break;
    case 1: put(text, "soft"); break;
    case 2: put(text, "hard"); break;
    // Other values give an empty text. NaN truncates to 0 and so reads "fine".
    default: text[0] = 0; break;
    }
}

void slopeStringConvert(float value, char* text) {
    if (value <= 0.0f) put(text, "soft");
    else if (value >= 1.0f) put(text, "hard");
    else percent(value, text);
}

void smpStringConvert(float value, char* text) {
    if (value >= 1.0f) put(text, "%dsmps", truncToInt(value));
    else put(text, "0smps");
}

void frequencyStringConvert(float value, char* text) {
    const double v = value;
    // The upper limit is 1000 times the int range, so that the kHz count below still fits an int.
    if (std::isnan(v) || v <= -2147483648.0 || v >= 2147483648000.0) {
        put(text, "%s", kHuge);
        return;
    }
    if (v >= 1000.0) {
        const int k = truncToInt(0.001 * v);
        // For 1234 the count is 1 and the rest 234; 234 x 0.01 truncates to 2, which gives
        // "1.2kHz".
        const float rest = value - static_cast<float>(1000LL * k);
        put(text, "%d.%dkHz", k, truncToInt(rest * 0.01));
        return;
    }
    const int i = truncToInt(v);
    if (v >= 10.0) {
        put(text, "%dHz", i);
        return;
    }
    const float f = value - static_cast<float>(i);
    const float scale = v < 0.2 ? 1000.0f : v < 1.0 ? 100.0f : 10.0f;
    put(text, "%d.%dHz", i, truncToInt(scale * f));
}

void dBStringConvert(float value, char* text) {
    if (value <= 1e-8) {
        put(text, "-oo dB");
        return;
    }
    const double d = 20.0 * std::log10(static_cast<double>(value));
    if (!std::isfinite(d)) {  // NaN or infinity
        put(text, "%s", kHuge);
        return;
    }
    const int i = truncToInt(d);
    const int t = truncToInt(std::fabs((d - i) * 10.0));
    // Between -1 and 0 the whole part is 0 and has lost its sign, so the minus is written out:
    // 0.95 is about -0.45 dB and reads "-0.4dB".
    if (d > -1.0 && d < 0.0) put(text, "-%d.%ddB", i, t);
    else put(text, "%d.%ddB", i, t);
}

void float2string(float value, char* text) {
    const double v = value;
    // A negative number gets one digit less, leaving room for its sign within eight characters.
    if (std::isnan(v) || (v >= 0.0 && v > 99999999.0) || (v < 0.0 && v < -9999999.0)) {
        put(text, " Huge!  ");
        return;
    }
    // With no decimals to keep, float2string2 neither rounds nor cuts.
    float2string2(value, -1, text);
}

namespace {

// Attack and release times, value 0..1: "fast", "slow", then t = scale a^4 + offset
// seconds with a = 1.2 (value - 0.16666), in milliseconds cut to `digits` characters.
// Below `floor` seconds the number rendered is floorMs.
void timeText(float value, double scale, double offset, double floor, float floorMs, std::size_t digits, char* text) {
    if (value < 0.0416666) {
        put(text, "fast");
    } else if (value >= 0.15) {
        const float a = static_cast<float>((value - 0.16666) * 1.2);
        // The even power keeps t at or above offset, even for values from 0.15 to 0.16666, where a
        // is slightly negative. At value 1, a is just over 1 and t is about scale + offset.
        const double t = scale * std::pow(static_cast<double>(a), 4.0) + offset;
        float2string(t < floor ? floorMs : static_cast<float>(1000.0 * t), text);
        cutNumber(text, digits);
        append(text, "ms");
    } else {
        put(text, "slow");  // up to 0.15, NaN too
    }
}

}  // namespace

// The time never falls below 0.01 s, so a floor of 0 has no effect. Five characters are enough for
// the longest time, about 10000 ms.
void releaseStringConvert(float value, char* text) { timeText(value, 9.99, 0.01, 0.0, 0.0f, 5, text); }

// Near value 0.16666 the time is 0.0001 s, below the floor, and is shown as 0.11 ms.
void attackStringConvert(float value, char* text) { timeText(value, 0.9999, 0.0001, 0.00011, 0.11f, 4, text); }

void makeupStringConvert(float value, char* text) {
    // A gain of 1024^value / 4: value 0 is about -12 dB, 0.2 is 0 dB and 1 is about 48 dB.
    const double g = 20.0 * std::log10(std::pow(1024.0, static_cast<double>(value)) * 0.25);
    float2string(static_cast<float>(g), text);
    cutNumber(text, 4);
    append(text, "dB");
}

void thresholdStringConvert(float value, char* text) {
    char work[kConverterTextSize];
    float2string2(value, 1, work);
    put(text, "%s", work);
}

void ratioStringConvert(float value, char* text) {
    float2string2(value, 1, text);
    cutAfter(text, 5);
    append(text, ":1");
}

void QStringConvert(float value, char* text) {
    // Decimals shrink as the value grows: 0.05 gets three, 0.5 two, 5 one and 50 none.
    const int decimals = value < 0.1 ? 3 : value < 1.0f ? 2 : value < 10.0f ? 1 : 0;
    float2string2(value, decimals, text);
}

void msStringConvert(float value, char* text) {
    if (value < 0.0001) {
        put(text, "0ms");
        return;
    }
    if (value < 1000.0f) {
        const int decimals = value < 1.0f ? 3 : value < 10.0f ? 2 : value < 100.0f ? 1 : 0;
        float2string2(value, decimals, text);
        append(text, "ms");
        return;
    }
    // From 1000 on the unit changes to seconds: 1500 is rendered as 1.5 with three decimals.
    float2string2(static_cast<float>(0.001 * value), 3, text);  // NaN too: "Huge!s"
    append(text, "s");
}

void dB2string2(float value, int decimals, char* text) {
    // The scale is exactly 6 dB per doubling: 2 gives 6 and 0.5 gives -6. Zero, negative values
    // and NaN take the other branch.
    if (value > 0.0f) float2string2(static_cast<float>(6.0 * std::log10(static_cast<double>(value)) / std::log10(2.0)), decimals, text);
    else put(text, "-\u221E");
}

// ---------------------------------------------------------------- typed numbers

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Nine digits is the longest group that always fits an int, so fraction cannot overflow.
constexpr int kGroupDigits = 9;
constexpr double kGroupLimit = 999999999.0;

}  // namespace

// Reads an optional minus, digits, and a fraction after a point, comma or k, stopping at the first
// other character. Leading spaces and a plus sign are not skipped, so such text gives 0. Either
// output pointer may be null.
double getNumber(const char* str, int* intPart, int* fracPart) {
    if (intPart) *intPart = 0;
    if (fracPart) *fracPart = 0;
    if (!str) return 0.0;
    const char* s = str;
    double sign = 1.0;
    if (*s == '-') {
        sign = -1.0;
        ++s;
    }
    double whole = 0.0;  // saturates at nine digits' worth
    for (; isDigit(*s); ++s) whole = std::fmin(whole * 10.0 + (*s - '0'), kGroupLimit);

    const char separator = *s;
    double result = whole;
    int fraction = 0;
    if (separator == '.' || separator == ',' || separator == 'k') {
        ++s;
        // Leading zeros are counted apart so that they do not use up the nine digits: "1.05" has
        // one zero and fraction 5, so the scale is 0.01 and the result 1.05.
        int zeros = 0;
        for (; *s == '0'; ++s) zeros += zeros < 400;  // beyond 400 the scale is 0 anyway
        int length = 0;
        for (; isDigit(*s); ++s) {
            if (length == kGroupDigits) continue;  // the rest of the group is skipped
            fraction = fraction * 10 + (*s - '0');
            ++length;
        }
        if (length == 0) length = 1;  // "%d" of 0 is one digit
        const double scale = std::pow(0.1, zeros + length);
        if (separator == 'k') {
            // The k serves as both separator and factor: "2k5" gives 2000 + 1000 x 5 x 0.1 = 2500,
            // with no fraction left.
            whole = 1000.0 * whole + std::trunc(1000.0 * fraction * scale);
            result = whole;
            fraction = 0;
        } else {
            result = whole + fraction * scale;
        }
    }
    if (intPart) *intPart = truncToInt(static_cast<float>(sign * whole));
    // Without sign or leading zeros: "-1.05" gives intPart -1 and fracPart 5. The return value
    // keeps both.
    if (fracPart) *fracPart = fraction;
    return sign * result;
}

// Prepares x for being cut after `power` decimals and does not cut it itself: 1.26 at power 1
// gives y = 12.6 and returns 1.36, whose first decimal is the rounded one. 1.24 comes back
// unchanged, as does any finite x for a negative power, where p is 0.
double round(double x, int power) {
    const double p = std::trunc(std::pow(10.0, power));
    const double y = p * x;
    const double d = y - std::trunc(y);
    // The limit is just under one half, so that a half stored slightly low in binary still goes
    // up.
    if (d >= 0.49999) return (y + 1.0) * std::pow(0.1, power);
    if (d <= -0.49999) return (y - 1.0) * std::pow(0.1, power);
    return x;
}
