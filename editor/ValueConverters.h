#pragma once
// Value-to-text converters for parameter displays (dynamics, modulation, filter and
// time values), the parser of typed numbers and the note value tables. This window's
// displays use float2string2 directly; these are offered to other windows.
//
// Every converter writes a NUL-terminated text of at most 15 characters into a buffer
// of kConverterTextSize bytes, for every input: a truncation to an integer that leaves
// the signed 32-bit range saturates, NaN truncates to 0, and a frequency or level whose
// integer parts do not fit reads "Huge!". All functions: [any thread].

constexpr int kConverterTextSize = 16;

// Notes per quarter note, and their names (a trailing T: triplet; the last: none).
extern const float noteValueMul[10];
extern const char noteValueName[11][4];

void strictStringConvert(float value, char* text);    // "%d" of trunc(value)
void stepStringConvert(float value, char* text);      // the same
void percentStringConvert(float value, char* text);   // 0.5: "50%"
void HzStringConvert(float value, char* text);        // rounded: 439.5: "440Hz"
void dampStringConvert(float value, char* text);      // "closed", "25%", "thru"
void functionStringConvert(float value, char* text);  // "sin", "tri", "up", "down"
void noteValueStringConvert(float value, char* text); // quarter notes per 600000: "16T" .. "1", "---"
void panoramaStringConvert(float value, char* text);  // "L   50" .. "C" .. "50   R"
void kneeStringConvert(float value, char* text);      // "fine", "soft", "hard"
void slopeStringConvert(float value, char* text);     // "soft", "50%", "hard"
void smpStringConvert(float value, char* text);       // "64smps"
void frequencyStringConvert(float value, char* text); // "0.150Hz", "440Hz", "12.3kHz"
void dBStringConvert(float value, char* text);        // gain as "-6.0dB", "-oo dB"
void releaseStringConvert(float value, char* text);   // "fast", "slow", "265.7ms"
void attackStringConvert(float value, char* text);    // "fast", "slow", "25.6ms"
void makeupStringConvert(float value, char* text);    // -12dB .. 48.1dB
void thresholdStringConvert(float value, char* text); // one decimal
void ratioStringConvert(float value, char* text);     // "4.0:1"
void QStringConvert(float value, char* text);         // fewer decimals as Q grows
void msStringConvert(float value, char* text);        // "0.500ms", "250ms", "2.500s"

// The value in 8 characters (sign, digits, point, truncated fraction digits), without
// rounding or cut; " Huge!  " outside -9999999..99999999 and for NaN.
void float2string(float value, char* text);
// 6 dB per doubling of value with `decimals` digits; "-∞" (UTF-8) for 0, below and NaN.
void dB2string2(float value, int decimals, char* text);

// A typed number: optional '-', digits, then '.' or ',' and fraction digits, or 'k' and
// the digits of the thousands ("1k5" is 1500). Integer digits beyond 999999999
// saturate there; fraction digits after the first nine (past the leading zeros) are
// skipped. intPart gets the integer part, fracPart the fraction digits as an integer;
// either may be null. A null str gives 0.
double getNumber(const char* str, int* intPart, int* fracPart);

// Bumps x so that truncating it at the power-th decimal rounds half away from zero
// (threshold 0.49999): round(2.6, 0) is 3.6.
double round(double x, int power);
