/*
 * Asks the processor which vector levels it can run and picks the highest, with SSE2 as the floor.
 */
#include "engine/simd/Isa.h"

namespace zyl::simd {

bool isaSupported(Isa isa) {
    switch (isa) {
    case Isa::Sse2: return true; // part of x86-64
    case Isa::Avx2: return __builtin_cpu_supports("avx2") != 0;
    // AVX2 is required as well, so AVX-512F without it ends up at SSE2.
    case Isa::Avx512: return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx2") != 0;
    }
    return false;
}

Isa detectIsa() {
    if (isaSupported(Isa::Avx512)) return Isa::Avx512;
    return isaSupported(Isa::Avx2) ? Isa::Avx2 : Isa::Sse2;
}

const char* isaName(Isa isa) {
    switch (isa) {
    case Isa::Sse2: return "sse2";
    case Isa::Avx2: return "avx2";
    case Isa::Avx512: return "avx512";
    }
    return "?";
}

} // namespace zyl::simd
