#pragma once
// Number texts of the parameter displays and the small step converters.

// Writes value with `decimals` digits after the point (0: no point; negative: no cut),
// rounded half away from zero at the last kept digit. text holds at least 9 characters.
void float2string2(float value, int decimals, char* text);

// Step k of n for a normalised value; none of them bounds the result from below.
long float2long(float v, long n);
int paramContToLong(float v, int n);
float paramLongToCont(int k, int n);
float long2float(long k, long n);
