#pragma once
// Per-sample steps that the straightforward and the fast block processors share:
// smoothing, conditioning filters, meters and the plain FIR loops.

#include <cmath>

#include "engine/EngineMath.h"
#include "engine/simd/Guard.h"

namespace engine_steps {

// The denormal guard in the form it is written (the straightforward processors)
// and in its fast form of the same bits (the live ones); the steps below take
// either.
// orFinite(v, f): the guarded v, or f when v is not finite.
struct ExactGuard {
    static float apply(float v) { return denormalGuard(v); }
    static float orFinite(float v, float f) {
        const float g = denormalGuard(v);
        return isFiniteSample(g) ? g : f;
    }
};
struct FastGuard {
    static float apply(float v) { return zyl::simd::guard(v); }
    static float orFinite(float v, float f) {
        // One predictable test covers both: the guard leaves v as it is and v is finite.
        const float m = __builtin_fabsf(v);
        if (__builtin_expect(m > zyl::simd::kGuardIdentityAbove && m <= kLargestFinite, 1)) return v;
        const float g = zyl::simd::guardExact(v);
        return isFiniteSample(g) ? g : f;
    }
};

// Smoothed value one base sample closer to its target. A value that went
// non-finite (a non-finite target once) starts again from the target.
template <class G>
inline void smoothTowards(float& value, float target, float k) {
    value = G::orFinite(value + (target - value) * k, target);
}

// Peak meter: the larger magnitude if it exceeds 0.99 of the previous reading
// (compared in double), else the reading decays by 0.99. Non-finite samples do not
// register, so the meter never sticks.
inline float meterStep(float previous, float a, float b) {
    float ma = std::fabs(a);
    float mb = std::fabs(b);
    if (!isFiniteSample(ma)) ma = 0.0f;
    if (!isFiniteSample(mb)) mb = 0.0f;
    const float m = ma < mb ? mb : ma;
    const double decayed = 0.99 * static_cast<double>(previous);
    return static_cast<double>(m) > decayed ? m : static_cast<float>(decayed);
}

// One-pole high-pass; a state that went non-finite starts again from 0.
template <class G>
inline float highPass(float x, float& state, float coef) {
    state = G::orFinite(state + (x - state) * coef, 0.0f);
    return x - state;
}

struct PresenceCoefs {
    float b0, b1, b2, a1, a2;
};

// Presence peaking filter, direct form I, memories {x1, x2, y1, y2}. A non-finite
// output clears the memories: the sample passes, the filter does not keep it.
template <class G>
inline float presenceFilter(float x, float* m, const PresenceCoefs& c) {
    const float y = G::apply(c.b0 * x + c.b1 * m[0] + c.b2 * m[1] - c.a1 * m[2] - c.a2 * m[3]);
    if (__builtin_expect(!isFiniteSample(y), 0)) {
        m[0] = m[1] = m[2] = m[3] = 0.0f;
        return y;
    }
    m[1] = m[0];
    m[0] = x;
    m[3] = m[2];
    m[2] = y;
    return y;
}

// Decimator input: a non-finite conditioned sample enters the reverb as silence.
inline float reverbInput(float x) { return isFiniteSample(x) ? x : 0.0f; }

inline float fir(const float* taps, const float* ring, int n) {
    float acc = 0.0f;
    for (int k = 0; k < n; ++k) acc += taps[k] * ring[k];
    return acc;
}

// FIR over a small ring addressed by mask, newest entry at index.
inline float firMasked(const float* taps, const float* ring, int index, int mask) {
    float acc = 0.0f;
    for (int k = 0; k <= mask; ++k) acc += taps[k] * ring[(index + k) & mask];
    return acc;
}

// Image: stereo spread s, pan (law panLaw) or balance with
// position t, wet gain w, for the interpolated pair yL, yR.
inline void wetSample(float yL, float yR, float s, float t, float w, bool panLaw, float& L, float& R) {
    // Spread.
    const float oL = s * yL + (1.0f - s) * yR;
    const float oR = (1.0f - s) * yL + s * yR;
    // Pan or balance.
    if (t < 0.5f) {
        const float d = (0.5f - t) + (0.5f - t);
        if (panLaw) {
            L = oL + d * oR;
            R = oR - d * oR;
        } else {
            L = (1.0f + d) * oL;
            R = (1.0f - d) * oR;
        }
    } else {
        const float d = (t - 0.5f) + (t - 0.5f);
        if (panLaw) {
            L = oL - d * oL;
            R = oR + d * oL;
        } else {
            L = (1.0f - d) * oL;
            R = (1.0f + d) * oR;
        }
    }
    // Wet gain.
    L = L * w;
    R = R * w;
}

// Output for one host frame: dry path, dry meter, the sums (guarded at factor 1).
template <class G>
inline void outputFrame(float dry, float inL, float inR, float wL, float wR, bool guarded, float& meter, float& outL,
                        float& outR) {
    const float dL = dry * inL;
    const float dR = dry * inR;
    meter = meterStep(meter, dL, dR);
    if (guarded) {
        outL = G::apply(dL + wL);
        outR = G::apply(dR + wR);
    } else {
        outL = dL + wL;
        outR = dR + wR;
    }
}

} // namespace engine_steps
