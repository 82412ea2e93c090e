#pragma once
// Instruction-set levels of the engine's vector kernels. Every level gives the
// same bits: each lane keeps its own sum order and no level fuses a multiply
// with an add.

#include "engine/FloatRules.h"

namespace zyl::simd {

enum class Isa { Sse2 = 0, Avx2 = 1, Avx512 = 2 };

Isa detectIsa();                 // [any thread] best level this processor runs
bool isaSupported(Isa isa);      // [any thread]
const char* isaName(Isa isa);    // [any thread] "sse2", "avx2", "avx512"

} // namespace zyl::simd
