#pragma once
// Vector kernels of the fast block processors. Each kernel forms many
// independent single-precision sums side by side, one sum per lane; every sum
// keeps one accumulator that starts at +0.0f and adds its products in ascending
// tap order, exactly as the plain loop `s = 0; for (j) s += x[j] * k[j];` does.
// Multiplies and adds stay separate instructions (no fused multiply-add), so
// every level (SSE2, AVX2, AVX-512) gives the same bits as that plain loop.

#include "engine/simd/Isa.h"

namespace zyl::simd {

// Kernel rings of one spring: ring B follows ring A at this distance (floats).
inline constexpr int kRingBOffset = 1024 + 48;

// Dispersion sums of up to three kernels, each shared by one or two springs,
// for 8 or 16 frames. win[g][s] points at the window of lane 0 of the first
// frame vector of spring s of kernel g in its ring A; lane l of frame vector v
// reads win[g][s] - 8v + l + j for tap j (ring B: + kRingBOffset).
// out[g][s][(half * nv + v) * 8 + l]. Each lane is x * k summed, in the
// operand order of the plain loop `acc += ring[j] * kernel[j]`.
//
// Where every ring entry the windows touch is finite, `reversed` may be set:
// each kernel backwards with kReversedPad zeros on both sides (reversed[g]
// [kReversedPad + taps - 1 - j] = kernel[g][j]). The sums are then formed per
// ring position instead of per tap, against a zero tap outside each lane's
// window: a zero product added to a sum that started at +0 changes nothing (such
// a sum is never -0), so the bits are the same, while each ring entry is loaded
// once for all lanes. A ring entry that is infinite or NaN would spoil the lanes
// it lies outside of (0 x inf is NaN): then leave `reversed` null.
inline constexpr int kReversedPad = 16;

struct DispersionJob {
    const float* kernel[3];
    const float* reversed[3];  // optional, see above
    const float* win[3][2];
    float* out[3][2];
    int nk;    // 1..3 kernels
    int ns;    // 1..2 springs per kernel
    int nv;    // 1..2 frame vectors of 8 lanes
    int taps;  // multiple of 4
};

// Polyphase sums of a rate reducer by `factor` (2 or 4): lane l of vector v of
// channel c is sum_{k<taps} t[k] * phase[c][factor-1-k%factor][8v + l - k/factor].
// Every phase pointer addresses lane 0's group; taps is a multiple of factor.
// out[(c * nv + v) * 8 + l]; products taken as t[k] * x.
struct PolyphaseJob {
    const float* taps;
    const float* phase[2][4];
    int factor;  // 2 or 4
    int count;   // number of taps
    int nc;      // 1..2 channels
    int nv;      // 1..8 vectors of 8 lanes
    float* out;
};

// Four-phase interpolation of a stereo pair, eight lanes per group: group g
// reads entries ring[(first - g + k) * 8 .. + 7] for k < 64 (left sample in the
// low four floats, right in the high four, each four times) and weights them
// with taps8[k * 8 .. + 7] (the four phase taps t[4k .. 4k+3], twice).
// out[g * 8 + l]: lanes 0..3 left phases 0..3, lanes 4..7 right phases 0..3;
// products taken as tap * sample.
struct InterpolationJob {
    const float* ring;
    const float* taps8;
    int first;   // ring entry of group 0; first - groups + 1 >= 0
    int groups;  // 1..65: a batch's inner frames and the group running before them
    float* out;
};

// The recursive rest of a chunk of n frames (at most 16) of up to eight springs,
// one spring a lane: per frame, from the two dispersion sums sA, sB,
//   e = sA + c z2a; a = z2a - c e; z2a = z1a; z1a = e; damp = (a - damp) dc + damp;
//   e2 = sB + c z2b; u = z2b - c e2; z2b = z1b; z1b = e2
// with c = twoSampleCoef, each operation a float operation in that order and no
// guard: the answer is true only if every one of those values lay where the
// guard is the identity (|v| > 2^-35) and every damp and u is finite, so that the
// results are those of the guarded step. With `exact` set, every value passes
// the guard's exact form instead (the results are the guarded step's whatever
// their size) and the answer is false only if some u is not finite. Rows per
// spring, frames in order:
// sumA[spring][f] in, dampOut[spring][f] out (every row, all 16 entries, is read
// or written; unused springs: ones). state[q * 8 + spring]: q = 0..4 z1a, z2a,
// z1b, z2b, damp (updated in place), q = 5 dc (unused springs: ones, dc 0.5).
struct SpringFinishJob {
    const float (*sumA)[16];
    const float (*sumB)[16];
    float (*dampOut)[16];
    float (*uOut)[16];
    float* state;
    float twoSampleCoef;
    int n;
    bool exact;
};

// The inputs of both kernel rings of one spring for n frames (a multiple of the
// level's width, kWidth: 4 at SSE2, 8 above), none of which reads what another
// writes. Frame f, with c the diffusion and g the loop gain:
//   t = lineB[f] g; c1 = ap1Read[-f]; p = t - c c1; y = p c + c1;
//   ap1Write[-f] = p; ringA[-f] = ringA[512 - f] = y;
//   t2 = lineA[f] g; c2 = ap2Read[-f]; q = t2 + c c2; y2 = c2 - c q;
//   ap2Write[-f] = q; ringB[-f] = ringB[512 - f] = y2;
// unguarded: the answer is true only if every t, p, y, t2, q, y2 lay where the
// guard is the identity and y, y2 are finite (then the results are the guarded
// step's). With `exact` set, every value passes the guard's exact form and the
// answer is false only if some y or y2 is not finite. Written either way; a
// false answer asks for the exact step over them.
struct SpringPrepareJob {
    const float* lineB;
    const float* lineA;
    const float* ap1Read;
    const float* ap2Read;
    float* ap1Write;
    float* ap2Write;
    float* ringA;
    float* ringB;
    float c, g;
    int n;
    bool exact;
};
inline constexpr int kKernelRingCopy = 512;

struct Kernels {
    Isa isa;
    void (*dispersion)(const DispersionJob& job);
    void (*polyphase)(const PolyphaseJob& job);
    void (*interpolation)(const InterpolationJob& job);
    bool (*springFinish)(const SpringFinishJob& job);
    bool (*springPrepare)(const SpringPrepareJob& job);
    int width;  // floats a vector of this level holds in springPrepare
};

const Kernels& kernelsFor(Isa isa);  // [any thread] an unsupported level falls back to SSE2

// The level that new engines use: the best one, unless ZYL_SIMD (sse2, avx2, avx512)
// or preferIsa() asks for another supported one.
Isa preferredIsa();       // [ui thread]
void preferIsa(Isa isa);  // [ui thread] tests and benchmarks compare the levels

} // namespace zyl::simd
