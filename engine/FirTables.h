#pragma once
// The engine's FIR tables, kept in double precision; the engine copies them into
// float arrays at construction and filters in float.

#include <array>

#include "engine/FloatRules.h"

// 255-tap linear-phase low-pass (entry 255 is 0): the 4:1 decimation to the inner
// rate and, read with stride 4, the 1:4 interpolation back.
extern const std::array<double, 256> filter_taps_veryHeavy;
// 32-tap low-pass of the 4:1 pre-decimation and 1:4 post-interpolation.
extern const std::array<double, 32> filter_taps160;
// 16-tap low-pass of the 2:1 pre-decimation and 1:2 post-interpolation.
extern const std::array<double, 16> filter_taps80;
