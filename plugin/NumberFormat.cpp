#include "plugin/NumberFormat.h"

#include <cmath>
#include <cstring>

namespace {
constexpr int kBudget = 8;  // characters before the cut: sign, digits and point
}

void float2string2(float value, int decimals, char* text) {
    double v = value;

    // Bump the last kept digit; the cut below then truncates, which rounds.
    const double p = std::trunc(std::pow(10.0, decimals));
    const double x = p * v;
    const double d = x - std::trunc(x);
    if (d >= 0.49999)
        v = (x + 1.0) * std::pow(0.1, decimals);
    else if (d <= -0.49999)
        v = (x - 1.0) * std::pow(0.1, decimals);

    if ((v >= 0.0 && v > 99999999.0) || (v < 0.0 && -v > 9999999.0) || std::isnan(v)) {
        std::strcpy(text, "Huge!");
        return;
    }

    const bool negative = v < 0.0;
    const double m = std::fabs(v);
    const double whole = std::floor(m);

    // Integer digits, units first.
    char digits[kBudget];
    int nDigits = 0;
    digits[nDigits++] = static_cast<char>('0' + static_cast<int>(std::fmod(whole, 10.0)));
    for (double q = whole * 0.1; q >= 1.0 && nDigits < kBudget - (negative ? 1 : 0); q *= 0.1)
        digits[nDigits++] = static_cast<char>('0' + static_cast<int>(std::fmod(q, 10.0)));

    int pos = 0;
    if (negative) text[pos++] = '-';
    for (int i = nDigits - 1; i >= 0; --i) text[pos++] = digits[i];
    if (pos == kBudget) {  // the integer part alone fills the budget: no point
        text[pos] = 0;
        return;
    }
    text[pos++] = '.';
    if (pos == kBudget) {  // the budget ends with the point: no fraction and no cut
        text[pos] = 0;
        return;
    }

    // Fraction digits, truncated, produced from the last to the first.
    const int r = kBudget - pos;
    double f = std::fmod(m, 1.0) * std::pow(10.0, r);
    for (int i = r - 1; i >= 0; --i) {
        text[pos + i] = f > 0.0 ? static_cast<char>('0' + static_cast<int>(std::fmod(f, 10.0))) : '0';
        f *= 0.1;
    }
    pos += r;
    text[pos] = 0;

    if (decimals < 0) return;
    char* point = std::strchr(text, '.');
    if (decimals == 0)
        *point = 0;
    else if (static_cast<int>(std::strlen(point + 1)) >= decimals)
        point[1 + decimals] = 0;
}

long float2long(float v, long n) {
    const float k = std::floor(v * static_cast<float>(n)) + 0.5f;
    long r = static_cast<long>(k);
    return r >= n ? n - 1 : r;
}

int paramContToLong(float v, int n) {
    int k = static_cast<int>(static_cast<float>(n) * v);
    return k >= n ? n - 1 : k;
}

float paramLongToCont(int k, int n) {
    return static_cast<float>(k) / static_cast<float>(n) + 0.5f / static_cast<float>(n);
}

float long2float(long k, long n) { return (static_cast<float>(k) + 0.5f) / static_cast<float>(n); }
