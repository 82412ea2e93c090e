#include "engine/SingleSpringAlg.h"

#include "engine/simd/Guard.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Fractions of the spring time that the two diffusion all-passes take.
constexpr double kApShare2 = 0.23504280995250001;
constexpr double kApShare1 = 0.9268349084052548;

constexpr float kTwoSampleCoef = 0.63f;
static_assert(SingleSpringAlg::kKernelRing == zyl::simd::kKernelRingCopy);

// Dispersion cascade: 128 sections with coefficient a, then 64 with b.
constexpr int kCascadeA = 128;
constexpr int kCascade = 192;
constexpr int kDesignSamples = 545;
constexpr int kDesignSkip = 97;

template <class T, std::size_t N>
void zero(T (&a)[N]) {
    std::memset(a, 0, sizeof a);
}

} // namespace

// ---------------------------------------------------------------- kernel design

void SingleSpringAlg::KernelPeak::design(float w0, float q, float gainDb) {
    const float A = static_cast<float>(std::pow(10.0, static_cast<double>(gainDb) / 40.0));
    const float sinW0 = std::sin(w0);  // single precision
    const float cosW0 = std::cos(w0);
    const float alpha = static_cast<float>(static_cast<double>(sinW0) / (2.0 * static_cast<double>(q)));
    a0 = 1.0f + alpha / A;  // single precision
    const double dA = A, dAlpha = alpha, dA0 = a0;
    a1 = static_cast<float>(-2.0 * static_cast<double>(cosW0) / dA0);
    a2 = static_cast<float>((1.0 - dAlpha / dA) / dA0);
    b0 = static_cast<float>((1.0 + dAlpha * dA) / dA0);
    b1 = a1;
    b2 = static_cast<float>((1.0 - dAlpha * dA) / dA0);
}

float SingleSpringAlg::KernelPeak::process(float in) {
    x = in;
    y = denormalGuard(b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2);
    x2 = x1;
    x1 = in;
    y2 = y1;
    y1 = y;
    return y;
}

// Q with the Nyquist correction of the peaking family (exponent 2.8), in double
// (f0 = fraction x R in double too), stored as float.
static float kernelPeakQ(double f0, double rate) {
    return static_cast<float>(7.5 * (1.0 - std::pow(f0 / (0.5001 * rate), 2.8)));
}

void SingleSpringAlg::designKernels(float dwell) {
    const double R = rate;
    const float w0P1 = 2.7017695903778076f;  // 2 pi 0.43
    const float w0P2 = 2.8274333477020264f;  // 2 pi 0.45
    const float qP1 = kernelPeakQ(0.43 * R, R);
    const float qP2 = kernelPeakQ(0.45 * R, R);

    peak1.design(w0P1, qP1, -0.5f);
    peak2.design(w0P2, qP2, -0.5f);
    peak1.clearState();
    peak2.clearState();

    float sigma[kCascade] = {};
    const float a = static_cast<float>(0.2 * static_cast<double>(dwell));
    springDwell = a;
    const float b = 0.5f * dwell;
    zero(kernelRingA);
    zero(kernelRingB);
    kernelIndex = kKernelRing - 1;

    // First pass: impulse response of the all-pass chain; K through both peaks,
    // K2 straight from the chain.
    for (int n = 0; n < kDesignSamples; ++n) {
        float v = n == 0 ? 1.0f : 0.0f;
        for (int s = 0; s < kCascade; ++s) {
            const float c = s < kCascadeA ? a : b;
            const float w = v - c * sigma[s];
            v = c * w + sigma[s];
            sigma[s] = w;
        }
        const float r = denormalGuard(v);
        const float z = peak2.process(peak1.process(r));
        if (n >= kDesignSkip) {
            K2[n - kDesignSkip] = r;
            K[n - kDesignSkip] = z;
        }
    }

    // Second pass: K2 alone through both peaks at -1.5 dB, from zero states.
    peak1.design(w0P1, qP1, -1.5f);
    peak2.design(w0P2, qP2, -1.5f);
    peak1.clearState();
    peak2.clearState();
    for (int i = 0; i < kFullTaps; ++i) K2[i] = peak2.process(peak1.process(K2[i]));

    // Raised-cosine tails: the argument rounded to float, cos and the product in double,
    // rounded once (the factor 0.5 is exact, so rounding before it gives the same).
    for (int i = 0; i < 28; ++i) {
        const float arg = static_cast<float>(i * 0.11219642857142857);
        K[420 + i] = static_cast<float>(static_cast<double>(K[420 + i]) * (std::cos(static_cast<double>(arg)) + 1.0) * 0.5);
    }
    for (int i = 0; i < 16; ++i) {
        const float arg = static_cast<float>(i * 0.19634375);
        K2[240 + i] = static_cast<float>(static_cast<double>(K2[240 + i]) * (std::cos(static_cast<double>(arg)) + 1.0) * 0.5);
    }
}

// ---------------------------------------------------------------- construction

SingleSpringAlg::SingleSpringAlg(float rate_, float ratio_, float springTime_, float refTime_, float dwell)
    : refTime(refTime_), springTime(springTime_), rate(rate_), ratio(ratio_) {
    highDampFreq = 5000.0f;
    lowDampFreq = 20.0f;

    placeLines(rate_);
    const float D = springTime * rate_ * 0.001f;
    apIndex = kLineMask;
    apDelay1 = static_cast<int>(static_cast<float>(kApShare1 * static_cast<double>(D)));
    apDelay2 = static_cast<int>(static_cast<float>(kApShare2 * static_cast<double>(D)));
    zero(apRing1);
    zero(apRing2);

    designKernels(dwell);

    loopGain = 0.5f;
    hiRateDecay = 0.85f;
    zero(lineA);
    zero(lineB);
    dampState = 0.0f;
    springDwell = 0.7071f;
    twoSample1[0] = twoSample1[1] = 0.0f;
    twoSample2[0] = twoSample2[1] = 0.0f;
    springDiffusion = 0.3f * 0.3f * 0.3f;
    updateChunkLimit();
    for (int j = 0; j < kFullTaps; ++j) kernelReversed[zyl::simd::kReversedPad + kFullTaps - 1 - j] = K[j];
    for (int j = 0; j < kLowCpuTaps; ++j) kernel2Reversed[zyl::simd::kReversedPad + kLowCpuTaps - 1 - j] = K2[j];
    finiteFrames = kKernelRing;
}

SingleSpringAlg::~SingleSpringAlg() = default;

// Line positions for an inner rate: the write position at 4095, the input 8 ms behind
// it, and each read so that line plus diffusion delay make 0.975 of the spring time.
void SingleSpringAlg::placeLines(float innerRate) {
    const float D = springTime * innerRate * 0.001f;  // single precision
    const double D975 = 0.975 * static_cast<double>(D);
    const int LA = static_cast<int>(D975 - static_cast<double>(static_cast<float>(kApShare2 * static_cast<double>(D))));
    const int LB = static_cast<int>(D975 - static_cast<double>(static_cast<float>(kApShare1 * static_cast<double>(D))));
    // Reading: 0.008 x R in double (it gives 88, 96 and 160 frames at 11025, 12000, 20000 Hz).
    const int injectOffset = static_cast<int>(0.008 * static_cast<double>(innerRate));
    writeIndex = kLineMask;
    injectIndex = (kLineMask - injectOffset) & kLineMask;
    readIndexA = (kLineMask - LA) & kLineMask;
    readIndexB = (kLineMask - LB) & kLineMask;
}

void SingleSpringAlg::setSampleRate(float, float innerRate) {
    rate = innerRate;
    placeLines(innerRate);
    updateChunkLimit();
}

// ---------------------------------------------------------------- settings

// The exponent as the float quotient springTime / refTime; the engine's form
// (1 / refTime) x springTime in float gives the same float for all six springs.
void SingleSpringAlg::setDecay(float v) {
    decay = v;
    const float v4 = static_cast<float>(std::pow(static_cast<double>(v), 0.25));
    const float exponent = springTime / refTime;  // single precision
    const double base = std::pow(1.5, static_cast<double>(v4)) * 0.6493506654355597;
    loopGain = static_cast<float>(std::pow(base, static_cast<double>(exponent)));
}

// 0.49 x rate as the upper limit of the one-pole frequencies; the product in double,
// the comparison against it in double, the stored limit in float.
float SingleSpringAlg::limitToRate(float hz) const {
    const double limit = 0.49 * static_cast<double>(static_cast<float>(rate));
    return static_cast<double>(hz) > limit ? static_cast<float>(limit) : hz;
}

void SingleSpringAlg::setHighDampFreq(float hz) {
    const float f = limitToRate(hz);
    highDampFreq = f;
    dampCoef = static_cast<float>(1.0 - std::pow(0.005, 1.9999616399999998 * static_cast<double>(f) / static_cast<double>(static_cast<float>(rate))));
}

void SingleSpringAlg::setSpringDiffusion(float x) { springDiffusion = 0.3f * x * x; }

void SingleSpringAlg::setSpringDwell(float x) { springDwell = x; }

// Reading: the constants as floats, the power and the affine step in double, one
// rounding to float at the end. Nothing reads the tone gains.
void SingleSpringAlg::setTone(float t) {
    float g1 = 1.0f, g2 = 1.0f;
    if (t > 0.5f) g1 = static_cast<float>(std::pow(static_cast<double>(1.0f - 2.0f * (t - 0.5f)), static_cast<double>(0.333f)) * static_cast<double>(0.12f) + static_cast<double>(0.88f));
    if (t < 0.5f) g2 = static_cast<float>(std::pow(static_cast<double>(2.0f * t), static_cast<double>(0.333f)) * static_cast<double>(0.1f) + static_cast<double>(0.9f));
    toneGain1 = g1;
    toneGain2 = g2;
}

void SingleSpringAlg::setHiRateDecay(float x) { hiRateDecay = static_cast<float>(std::pow(static_cast<double>(x), 0.3)); }

// Reading for the unused one-pole laws below: coefficients in double, stored as float.
void SingleSpringAlg::setLowDampFreq(float f) {
    const float lf = limitToRate(f);
    lowDampFreq = lf;
    lowDampCoef = static_cast<float>(1.0 - std::exp(-kTwoPi * static_cast<double>(lf) / static_cast<double>(static_cast<float>(rate))));
}

void SingleSpringAlg::setLowCutHiRatioFreq(float f) {
    const float lf = limitToRate(f);
    lowCutFreq = lf;
    const double r = ratio;
    lowCutCoef = static_cast<float>(1.0 - std::pow(static_cast<double>(0.005f), r * lf / (r * static_cast<double>(static_cast<float>(rate)))));
}

void SingleSpringAlg::setHighCutHiRatioFreq(float f) {
    const float hf = limitToRate(f);
    highCutFreq = hf;
    const double r = ratio;
    highCutCoef = static_cast<float>(1.0 - std::pow(static_cast<double>(0.005f), r * hf / (r * static_cast<double>(static_cast<float>(rate)))));
}

void SingleSpringAlg::setTime(float timeMs, float) {
    springTime = timeMs;
    const float D = timeMs * static_cast<float>(rate) * 0.001f;
    const float share2 = static_cast<float>(kApShare2 * static_cast<double>(D));
    const float share1 = static_cast<float>(kApShare1 * static_cast<double>(D));
    writeIndex = kLineMask;
    injectIndex = kLineMask - 64;
    readIndexA = (kLineMask - static_cast<int>(D - share2 - 16.0f)) & kLineMask;
    readIndexB = (kLineMask - static_cast<int>(D - share1 - 16.0f)) & kLineMask;
    apIndex = kLineMask;
    apDelay1 = static_cast<int>(share1);
    apDelay2 = static_cast<int>(share2);
    updateChunkLimit();
    clear();
    setDecay(decay);
}

// ---------------------------------------------------------------- state

void SingleSpringAlg::clear() {
    zero(apRing1);
    zero(apRing2);
    zero(lineA);
    zero(lineB);
    dampState = 0.0f;
    std::memset(kernelRingA, 0, 2 * kKernelRing * sizeof(float));
    std::memset(kernelRingB, 0, 2 * kKernelRing * sizeof(float));
    peak1.clearState();
    peak2.clearState();
    // The two-sample states sit inside the loop: kept across a clear they would refill the
    // emptied lines and replay the old tail after a resume, so they go too.
    twoSample1[0] = twoSample1[1] = 0.0f;
    twoSample2[0] = twoSample2[1] = 0.0f;
    finiteFrames = kKernelRing;
}

// Everything a frame can carry a non-finite value in.
void SingleSpringAlg::clearAudioState() {
    finiteFrames = kKernelRing;
    zero(apRing1);
    zero(apRing2);
    zero(lineA);
    zero(lineB);
    zero(kernelRingA);
    zero(kernelRingB);
    dampState = 0.0f;
    twoSample1[0] = twoSample1[1] = 0.0f;
    twoSample2[0] = twoSample2[1] = 0.0f;
}

// ---------------------------------------------------------------- frame steps

// The dispersion sums: newest sample at ring[0], the sample j frames older at ring[j];
// one float accumulator, taps in ascending order. The light step takes one entry.
template <>
float SingleSpringAlg::dispersion<SingleSpringAlg::Step::Full>(const float* ring) const {
    float acc = 0.0f;
    for (int j = 0; j < kFullTaps; ++j) acc += ring[j] * K[j];
    return acc;
}

template <>
float SingleSpringAlg::dispersion<SingleSpringAlg::Step::LowCpu>(const float* ring) const {
    float acc = 0.0f;
    for (int j = 0; j < kLowCpuTaps; ++j) acc += ring[j] * K2[j];
    return acc;
}

template <>
float SingleSpringAlg::dispersion<SingleSpringAlg::Step::Light>(const float* ring) const {
    return ring[kLightTap];
}

// The frame step. Every product, sum and difference is a float operation in the
// order written; each state passes the denormal guard. The light step is this step
// with both sums replaced by the ring entry written 224 frames earlier (position
// k + 224, k being this frame's write position), guarded like the sum; its output is
// computed in full even though the engine drops it.
template <SingleSpringAlg::Step S>
void SingleSpringAlg::frame(float x, float* out) {
    injectIndex = (injectIndex + 1) & kLineMask;
    writeIndex = (writeIndex + 1) & kLineMask;
    readIndexA = (readIndexA + 1) & kLineMask;
    readIndexB = (readIndexB + 1) & kLineMask;
    const float c = springDiffusion;
    const int k = kernelIndex;

    // First half-loop: line B -> gain -> diffusion all-pass 1 -> dispersion A ->
    // two-sample all-pass 1 -> damping -> line A (plus the input, 8 ms in).
    const float t = denormalGuard(lineB[readIndexB] * static_cast<float>(loopGain));
    apIndex = (apIndex - 1) & kLineMask;
    const float c1 = apRing1[(apIndex + apDelay1) & kLineMask];
    const float p = denormalGuard(t - c * c1);
    const float y = denormalGuard(p * c + c1);
    apRing1[apIndex] = p;
    kernelRingA[k] = y;
    kernelRingA[k + kKernelRing] = y;
    const float s = denormalGuard(dispersion<S>(kernelRingA + k));
    const float e = denormalGuard(s + kTwoSampleCoef * twoSample1[1]);
    const float a = denormalGuard(twoSample1[1] - kTwoSampleCoef * e);
    twoSample1[1] = twoSample1[0];
    twoSample1[0] = e;
    dampState = denormalGuard((a - dampState) * static_cast<float>(dampCoef) + dampState);
    lineA[writeIndex] = dampState;
    lineA[injectIndex] = lineA[injectIndex] + x;

    // Second half-loop: line A -> gain -> diffusion all-pass 2 -> dispersion B ->
    // two-sample all-pass 2 -> line B and the output.
    const float t2 = denormalGuard(lineA[readIndexA] * static_cast<float>(loopGain));
    const float c2 = apRing2[(apIndex + apDelay2) & kLineMask];
    const float q = denormalGuard(t2 + c * c2);
    const float y2 = denormalGuard(c2 - c * q);
    apRing2[apIndex] = q;
    kernelRingB[k] = y2;
    kernelRingB[k + kKernelRing] = y2;
    const float s2 = denormalGuard(dispersion<S>(kernelRingB + k));
    kernelIndex = (k - 1) & kKernelRingMask;
    const float e2 = denormalGuard(s2 + kTwoSampleCoef * twoSample2[1]);
    float u = denormalGuard(twoSample2[1] - kTwoSampleCoef * e2);
    twoSample2[1] = twoSample2[0];
    twoSample2[0] = e2;

    // Everything in the loop reaches the output within one round trip, so a
    // non-finite output is the one sign needed that the loop must start afresh.
    if (!isFiniteSample(u)) {
        clearAudioState();
        u = 0.0f;
    }
    lineB[writeIndex] = u;
    *out = u;
}

void SingleSpringAlg::processFrame(float x, float* out) { frame<Step::Full>(x, out); }
void SingleSpringAlg::processFrameLowCPU(float x, float* out) { frame<Step::LowCpu>(x, out); }
void SingleSpringAlg::processFrameLight(float x, float* out) { frame<Step::Light>(x, out); }

// ---------------------------------------------------------------- chunked steps

// A chunk of n frames is the frame step run n times, regrouped. Every value that
// feeds the two kernel rings depends only on line and diffusion cells written at
// least chunkLimit() frames earlier, so those inputs are formed first for all n
// frames; the caller then forms all dispersion sums at once; the recursive rest
// (two-sample all-passes, damping, line writes) runs frame by frame. Operations
// and their order are the frame step's; the guard is its fast exact form.

void SingleSpringAlg::updateChunkLimit() {
    const int LA = (writeIndex - readIndexA) & kLineMask;
    const int LB = (writeIndex - readIndexB) & kLineMask;
    const int inject = (writeIndex - injectIndex) & kLineMask;
    int n = LB;
    if (LA - inject < n) n = LA - inject;
    if (apDelay1 < n) n = apDelay1;
    if (apDelay2 < n) n = apDelay2;
    if (n > kMaxChunk) n = kMaxChunk;
    chunkFrames = n < 1 ? 1 : n;
}

void SingleSpringAlg::prepareChunk(int n, const zyl::simd::Kernels& kernels) {
    const float c = springDiffusion;
    const float g = loopGain;
    const int k0 = kernelIndex;
    const int ap0 = apIndex;
    const int rA0 = readIndexA;
    const int rB0 = readIndexB;
    // The cells the write positions reach a few chunks from now were last
    // touched a whole line ago: asking for them early keeps the stores of those
    // chunks from waiting on memory.
    constexpr int kAhead = 4 * kMaxChunk;
    _mm_prefetch(reinterpret_cast<const char*>(lineA + ((writeIndex + kAhead) & kLineMask)), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(lineB + ((writeIndex + kAhead) & kLineMask)), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(apRing1 + ((ap0 - kAhead) & kLineMask)), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(apRing2 + ((ap0 - kAhead) & kLineMask)), _MM_HINT_T0);
    bool finite = true;
    // Whole vectors of frames through the unguarded kernel where no position
    // wraps; the rest, and all of it if the kernel finds a value the guard would
    // change, the exact way below.
    int f = 0;
    const int m = n - n % kernels.width;
    const int r1 = (ap0 - 1 + apDelay1) & kLineMask, r2 = (ap0 - 1 + apDelay2) & kLineMask;
    if (m > 0 && rB0 + m <= kLineMask && rA0 + m <= kLineMask && ap0 >= m && r1 >= m - 1 && r2 >= m - 1 &&
        k0 >= m - 1) {
        zyl::simd::SpringPrepareJob job{lineB + rB0 + 1,  lineA + rA0 + 1,   apRing1 + r1,     apRing2 + r2,
                                        apRing1 + ap0 - 1, apRing2 + ap0 - 1, kernelRingA + k0, kernelRingB + k0,
                                        c,                 g,                 m,                exactPrepares > 0};
        bool done = kernels.springPrepare(job);
        if (!done && !job.exact) {
            // Values the guard changes (a quiet spring): the exact form for a while.
            exactPrepares = kExactRun;
            job.exact = true;
            done = kernels.springPrepare(job);
        } else if (exactPrepares > 0) {
            --exactPrepares;
        }
        if (done) f = m;
    }
    auto one = [&](int f) {
        const int ap = (ap0 - 1 - f) & kLineMask;
        const int k = (k0 - f) & kKernelRingMask;
        const float t = zyl::simd::guard(lineB[(rB0 + 1 + f) & kLineMask] * g);
        const float c1 = apRing1[(ap + apDelay1) & kLineMask];
        const float p = zyl::simd::guard(t - c * c1);
        const float y = zyl::simd::guard(p * c + c1);
        apRing1[ap] = p;
        kernelRingA[k] = y;
        kernelRingA[k + kKernelRing] = y;
        const float t2 = zyl::simd::guard(lineA[(rA0 + 1 + f) & kLineMask] * g);
        const float c2 = apRing2[(ap + apDelay2) & kLineMask];
        const float q = zyl::simd::guard(t2 + c * c2);
        const float y2 = zyl::simd::guard(c2 - c * q);
        apRing2[ap] = q;
        kernelRingB[k] = y2;
        kernelRingB[k + kKernelRing] = y2;
        finite &= isFiniteSample(y) && isFiniteSample(y2);
    };
    // Four frames per step, lane l holding frame f + 3 - l, so that the diffusion
    // and kernel positions (which move downwards) lie in ascending lanes; a step
    // whose positions would wrap runs frame by frame.
    const __m128 vc = _mm_set1_ps(c), vg = _mm_set1_ps(g);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(kMagnitudeBits));
    const __m128 largest = _mm_set1_ps(kLargestFinite);
    __m128 notFinite = _mm_setzero_ps();
    for (; f + 4 <= n; f += 4) {
        const int ap = (ap0 - 4 - f) & kLineMask;  // lane 0
        const int k = k0 - 3 - f;                  // lane 0, before the ring wraps
        const int rB = (rB0 + 1 + f) & kLineMask;  // frame f
        const int rA = (rA0 + 1 + f) & kLineMask;
        const int d1 = (ap + apDelay1) & kLineMask, d2 = (ap + apDelay2) & kLineMask;
        if (k < 0 || ap > kLineMask - 3 || rB > kLineMask - 3 || rA > kLineMask - 3 || d1 > kLineMask - 3 ||
            d2 > kLineMask - 3) {
            for (int r = 0; r < 4; ++r) one(f + r);
            continue;
        }
        const __m128 lb = _mm_shuffle_ps(_mm_loadu_ps(lineB + rB), _mm_loadu_ps(lineB + rB), 0x1b);
        const __m128 t = zyl::simd::guard4(_mm_mul_ps(lb, vg));
        const __m128 c1 = _mm_loadu_ps(apRing1 + d1);
        const __m128 p = zyl::simd::guard4(_mm_sub_ps(t, _mm_mul_ps(vc, c1)));
        const __m128 y = zyl::simd::guard4(_mm_add_ps(_mm_mul_ps(p, vc), c1));
        _mm_storeu_ps(apRing1 + ap, p);
        _mm_storeu_ps(kernelRingA + k, y);
        _mm_storeu_ps(kernelRingA + k + kKernelRing, y);
        const __m128 la = _mm_shuffle_ps(_mm_loadu_ps(lineA + rA), _mm_loadu_ps(lineA + rA), 0x1b);
        const __m128 t2 = zyl::simd::guard4(_mm_mul_ps(la, vg));
        const __m128 c2 = _mm_loadu_ps(apRing2 + d2);
        const __m128 q = zyl::simd::guard4(_mm_add_ps(t2, _mm_mul_ps(vc, c2)));
        const __m128 y2 = zyl::simd::guard4(_mm_sub_ps(c2, _mm_mul_ps(vc, q)));
        _mm_storeu_ps(apRing2 + ap, q);
        _mm_storeu_ps(kernelRingB + k, y2);
        _mm_storeu_ps(kernelRingB + k + kKernelRing, y2);
        // Not below or equal to the largest float: infinite or NaN.
        notFinite = _mm_or_ps(notFinite, _mm_cmpnle_ps(_mm_and_ps(y, absMask), largest));
        notFinite = _mm_or_ps(notFinite, _mm_cmpnle_ps(_mm_and_ps(y2, absMask), largest));
    }
    for (; f < n; ++f) one(f);
    if (!finite || _mm_movemask_ps(notFinite) != 0) finiteFrames = 0;
    else if (finiteFrames < kKernelRing) finiteFrames += n;
}

const float* SingleSpringAlg::reversedKernel(bool lowCpu) const {
    if (finiteFrames < kKernelRing) return nullptr;
    return lowCpu ? kernel2Reversed : kernelReversed;
}

const float* SingleSpringAlg::chunkWindow(int vectors) const {
    // Lane 0 of the first frame vector is frame 7; both copies hold every
    // position, so the window that stays inside the storage is taken.
    const int k0 = kernelIndex;
    const int start = k0 - 7;
    return kernelRingA + (k0 - (8 * vectors - 1) >= 0 ? start : start + kKernelRing);
}

template <bool LowCpu>
void SingleSpringAlg::finishChunk(const float* x, const float* sums, int vectors, float* out, int n) {
    finishFrames<LowCpu ? Step::LowCpu : Step::Full>(x, sums, vectors, out, n);
}

void SingleSpringAlg::finishLightChunk(const float* x, float* out, int n) {
    finishFrames<Step::Light>(x, nullptr, 0, out, n);
}

bool SingleSpringAlg::sameKernels(const SingleSpringAlg& other) const {
    return std::memcmp(K, other.K, kFullTaps * sizeof(float)) == 0 &&
           std::memcmp(K2, other.K2, kLowCpuTaps * sizeof(float)) == 0;
}

template <SingleSpringAlg::Step S>
void SingleSpringAlg::finishFrames(const float* x, const float* sums, int vectors, float* out, int n) {
    const float dc = dampCoef;
    float z1a = twoSample1[0], z2a = twoSample1[1];
    float z1b = twoSample2[0], z2b = twoSample2[1];
    float damp = dampState;
    const int k0 = kernelIndex;
    const int w0 = writeIndex;
    const int inj0 = injectIndex;
    for (int f = 0; f < n; ++f) {
        const int w = (w0 + 1 + f) & kLineMask;
        const int inj = (inj0 + 1 + f) & kLineMask;
        const int k = (k0 - f) & kKernelRingMask;
        float sumA, sumB;
        if constexpr (S == Step::Light) {
            sumA = kernelRingA[k + kLightTap];
            sumB = kernelRingB[k + kLightTap];
        } else {
            const int lane = (f >> 3) * 8 + 7 - (f & 7);  // frame vectors run backwards
            sumA = sums[lane];
            sumB = sums[vectors * 8 + lane];
        }
        const float s = zyl::simd::guard(sumA);
        const float e = zyl::simd::guard(s + kTwoSampleCoef * z2a);
        const float a = zyl::simd::guard(z2a - kTwoSampleCoef * e);
        z2a = z1a;
        z1a = e;
        damp = zyl::simd::guard((a - damp) * dc + damp);
        lineA[w] = damp;
        lineA[inj] = lineA[inj] + x[f];
        const float s2 = zyl::simd::guard(sumB);
        const float e2 = zyl::simd::guard(s2 + kTwoSampleCoef * z2b);
        const float u = zyl::simd::guard(z2b - kTwoSampleCoef * e2);
        z2b = z1b;
        z1b = e2;
        if (!isFiniteSample(u)) {
            // The plain step starts the loop afresh here; the frames after this
            // one then see the cleared state, so they run one by one.
            advanceIndices(f + 1);
            clearAudioState();
            out[f] = 0.0f;
            for (int r = f + 1; r < n; ++r) frame<S>(x[r], out + r);
            finiteFrames = 0;  // the frames run one by one do not track their ring values
            return;
        }
        lineB[w] = u;
        out[f] = u;
    }
    twoSample1[0] = z1a;
    twoSample1[1] = z2a;
    twoSample2[0] = z1b;
    twoSample2[1] = z2b;
    dampState = damp;
    advanceIndices(n);
}

void SingleSpringAlg::advanceIndices(int n) {
    injectIndex = (injectIndex + n) & kLineMask;
    writeIndex = (writeIndex + n) & kLineMask;
    readIndexA = (readIndexA + n) & kLineMask;
    readIndexB = (readIndexB + n) & kLineMask;
    apIndex = (apIndex - n) & kLineMask;
    kernelIndex = (kernelIndex - n) & kKernelRingMask;
}

template void SingleSpringAlg::finishChunk<false>(const float*, const float*, int, float*, int);
template void SingleSpringAlg::finishChunk<true>(const float*, const float*, int, float*, int);

void SingleSpringAlg::finishChunks(const ChunkEnd* ends, int count, int vectors, int n, bool lowCpu,
                                   const zyl::simd::Kernels& kernels) {
    if (!finishChunksFast(ends, count, vectors, n, kernels)) finishChunksExact(ends, count, vectors, n, lowCpu);
}

// The chunk on the assumption that every guarded value lies where the guard is
// the identity (|v| > 2^-35) and that the loop stays finite: no guard and no
// branch inside the recursion, the results held back until the whole chunk has
// been checked. Where the assumption fails it writes nothing and answers false,
// and the chunk runs again, exactly, value by value.
namespace {
// A few floats, inline: a library call costs more than the work.
inline void copyFloats(float* dst, const float* src, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) _mm_storeu_ps(dst + i, _mm_loadu_ps(src + i));
    for (; i < n; ++i) dst[i] = src[i];
}
inline void addFloats(float* dst, const float* src, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) _mm_storeu_ps(dst + i, _mm_add_ps(_mm_loadu_ps(dst + i), _mm_loadu_ps(src + i)));
    for (; i < n; ++i) dst[i] = dst[i] + src[i];
}
} // namespace

bool SingleSpringAlg::finishChunksFast(const ChunkEnd* ends, int count, int vectors, int n,
                                       const zyl::simd::Kernels& kernels) {
    constexpr int kLanes = 8;
    alignas(32) float sumA[kLanes][kMaxChunk], sumB[kLanes][kMaxChunk];
    alignas(32) float dampOut[kLanes][kMaxChunk], uOut[kLanes][kMaxChunk];
    alignas(32) float state[6][kLanes];
    // Unused lanes carry ones, which pass the check and touch nothing.
    const __m128 one = _mm_set1_ps(1.0f);
    for (int q = 0; q < 6; ++q)
        for (int h = 0; h < 2; ++h) _mm_store_ps(state[q] + 4 * h, q == 5 ? _mm_set1_ps(0.5f) : one);
    auto reversed = [](const float* p) {
        const __m128 v = _mm_loadu_ps(p);
        return _mm_shuffle_ps(v, v, 0x1b);
    };
    for (int l = 0; l < kLanes; ++l) {
        if (l >= count) {
            for (int f = 0; f < kMaxChunk; f += 4) {
                _mm_store_ps(sumA[l] + f, one);
                _mm_store_ps(sumB[l] + f, one);
            }
            continue;
        }
        const SingleSpringAlg& s = *ends[l].spring;
        // An input this close behind the write position would land on a cell
        // the chunk writes later: the frame order matters then.
        if (((s.writeIndex - s.injectIndex) & kLineMask) > kLineLength - kMaxChunk) return false;
        state[0][l] = s.twoSample1[0];
        state[1][l] = s.twoSample1[1];
        state[2][l] = s.twoSample2[0];
        state[3][l] = s.twoSample2[1];
        state[4][l] = s.dampState;
        state[5][l] = s.dampCoef;
        // Frames in order. The sums of a kernel call run backwards within each
        // vector of eight; the light step's ring entries run backwards, and the
        // doubled ring keeps them side by side.
        if (const float* sums = ends[l].sums) {
            for (int v = 0; v < vectors; ++v)
                for (int q = 0; q < 2; ++q) {
                    _mm_store_ps(sumA[l] + 8 * v + 4 * q, reversed(sums + 8 * v + 4 - 4 * q));
                    _mm_store_ps(sumB[l] + 8 * v + 4 * q, reversed(sums + vectors * 8 + 8 * v + 4 - 4 * q));
                }
        } else {
            const int top = s.kernelIndex + kLightTap;
            for (int f = 0; f < ((n + 7) & ~7); f += 4) {  // whole vectors of eight, as the kernel reads them
                _mm_store_ps(sumA[l] + f, reversed(s.kernelRingA + top - f - 3));
                _mm_store_ps(sumB[l] + f, reversed(s.kernelRingB + top - f - 3));
            }
        }
    }
    // Unguarded unless a spring here met values the guard changes lately (a
    // quiet spring): then, and when the unguarded form fails, the exact form.
    bool exact = false;
    for (int l = 0; l < count; ++l) exact |= ends[l].spring->exactFinishes > 0;
    alignas(32) float stateBefore[6][kLanes];
    std::memcpy(stateBefore, state, sizeof state);
    zyl::simd::SpringFinishJob job{sumA, sumB, dampOut, uOut, state[0], kTwoSampleCoef, n, exact};
    bool done = kernels.springFinish(job);
    if (!done && !exact) {
        for (int l = 0; l < count; ++l) ends[l].spring->exactFinishes = kExactRun;
        std::memcpy(state, stateBefore, sizeof state);
        job.exact = true;
        done = kernels.springFinish(job);
    } else {
        for (int l = 0; l < count; ++l)
            if (ends[l].spring->exactFinishes > 0) --ends[l].spring->exactFinishes;
    }
    if (!done) return false;
    // Every frame's line writes, as the plain step makes them: the input lands
    // far enough behind the write position that all damping writes may go first.
    for (int l = 0; l < count; ++l) {
        SingleSpringAlg& s = *ends[l].spring;
        const int w0 = (s.writeIndex + 1) & kLineMask, inj0 = (s.injectIndex + 1) & kLineMask;
        const int wFirst = kLineLength - w0 < n ? kLineLength - w0 : n;  // frames before the wrap
        const int injFirst = kLineLength - inj0 < n ? kLineLength - inj0 : n;
        copyFloats(s.lineA + w0, dampOut[l], wFirst);
        copyFloats(s.lineA, dampOut[l] + wFirst, n - wFirst);
        const float* x = ends[l].x;
        addFloats(s.lineA + inj0, x, injFirst);
        addFloats(s.lineA, x + injFirst, n - injFirst);
        copyFloats(s.lineB + w0, uOut[l], wFirst);
        copyFloats(s.lineB, uOut[l] + wFirst, n - wFirst);
        copyFloats(ends[l].out, uOut[l], n);
        s.twoSample1[0] = state[0][l];
        s.twoSample1[1] = state[1][l];
        s.twoSample2[0] = state[2][l];
        s.twoSample2[1] = state[3][l];
        s.dampState = state[4][l];
        s.advanceIndices(n);
    }
    return true;
}

void SingleSpringAlg::finishChunksExact(const ChunkEnd* ends, int count, int vectors, int n, bool lowCpu) {
    // Up to eight springs on two four-lane vectors. Unused lanes carry ones,
    // which keep the guard on its fast path and touch nothing.
    constexpr int kLanes = 8;
    alignas(16) float z1a[kLanes], z2a[kLanes], z1b[kLanes], z2b[kLanes], damp[kLanes], dc[kLanes];
    alignas(16) float sumA[kLanes], sumB[kLanes], dampOut[kLanes], uOut[kLanes];
    SingleSpringAlg* sp[kLanes] = {};
    bool active[kLanes] = {};
    for (int l = 0; l < kLanes; ++l) {
        z1a[l] = z2a[l] = z1b[l] = z2b[l] = damp[l] = sumA[l] = sumB[l] = 1.0f;
        dc[l] = 0.5f;
        if (l < count) {
            SingleSpringAlg& s = *ends[l].spring;
            sp[l] = &s;
            active[l] = true;
            z1a[l] = s.twoSample1[0];
            z2a[l] = s.twoSample1[1];
            z1b[l] = s.twoSample2[0];
            z2b[l] = s.twoSample2[1];
            damp[l] = s.dampState;
            dc[l] = s.dampCoef;
        }
    }
    const __m128 coef = _mm_set1_ps(kTwoSampleCoef);
    __m128 vz1a[2], vz2a[2], vz1b[2], vz2b[2], vdamp[2], vdc[2];
    for (int h = 0; h < 2; ++h) {
        vz1a[h] = _mm_load_ps(z1a + 4 * h);
        vz2a[h] = _mm_load_ps(z2a + 4 * h);
        vz1b[h] = _mm_load_ps(z1b + 4 * h);
        vz2b[h] = _mm_load_ps(z2b + 4 * h);
        vdamp[h] = _mm_load_ps(damp + 4 * h);
        vdc[h] = _mm_load_ps(dc + 4 * h);
    }
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(kMagnitudeBits));
    const __m128 largest = _mm_set1_ps(kLargestFinite);
    // Where each lane reads its sums and writes its lines, fixed for the chunk.
    const float* srcA[kLanes];
    const float* srcB[kLanes];
    int srcStep[kLanes];  // +1: the sums of a kernel call; -1: ring entries (the light step)
    float* lineA[kLanes];
    float* lineB[kLanes];
    int w0[kLanes], inj0[kLanes], k0[kLanes];
    for (int l = 0; l < count; ++l) {
        SingleSpringAlg& s = *sp[l];
        k0[l] = s.kernelIndex;
        lineA[l] = s.lineA;
        lineB[l] = s.lineB;
        w0[l] = s.writeIndex + 1;
        inj0[l] = s.injectIndex + 1;
        if (ends[l].sums) {
            srcA[l] = ends[l].sums;
            srcB[l] = ends[l].sums + vectors * 8;
            srcStep[l] = 1;
        } else {
            srcA[l] = s.kernelRingA;
            srcB[l] = s.kernelRingB;
            srcStep[l] = -1;
        }
    }
    for (int f = 0; f < n; ++f) {
        const int lane = (f >> 3) * 8 + 7 - (f & 7);  // frame vectors run backwards
        for (int l = 0; l < count; ++l) {
            const int at = srcStep[l] > 0 ? lane : ((k0[l] - f) & kKernelRingMask) + kLightTap;
            sumA[l] = srcA[l][at];
            sumB[l] = srcB[l][at];
        }
        int notFinite = 0;
        for (int h = 0; h < 2; ++h) {
            // Built in registers: four narrow stores read back as one vector would stall.
            const float* qa = sumA + 4 * h;
            const float* qb = sumB + 4 * h;
            const __m128 sa = zyl::simd::guard4(_mm_setr_ps(qa[0], qa[1], qa[2], qa[3]));
            const __m128 e = zyl::simd::guard4(_mm_add_ps(sa, _mm_mul_ps(coef, vz2a[h])));
            const __m128 a = zyl::simd::guard4(_mm_sub_ps(vz2a[h], _mm_mul_ps(coef, e)));
            vz2a[h] = vz1a[h];
            vz1a[h] = e;
            vdamp[h] = zyl::simd::guard4(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(a, vdamp[h]), vdc[h]), vdamp[h]));
            _mm_store_ps(dampOut + 4 * h, vdamp[h]);
            const __m128 sb = zyl::simd::guard4(_mm_setr_ps(qb[0], qb[1], qb[2], qb[3]));
            const __m128 e2 = zyl::simd::guard4(_mm_add_ps(sb, _mm_mul_ps(coef, vz2b[h])));
            const __m128 u = zyl::simd::guard4(_mm_sub_ps(vz2b[h], _mm_mul_ps(coef, e2)));
            vz2b[h] = vz1b[h];
            vz1b[h] = e2;
            _mm_store_ps(uOut + 4 * h, u);
            notFinite |= _mm_movemask_ps(_mm_cmpnle_ps(_mm_and_ps(u, absMask), largest)) << (4 * h);
        }
        for (int l = 0; l < count; ++l) {
            if (!active[l]) continue;
            const int w = (w0[l] + f) & kLineMask;
            const int inj = (inj0[l] + f) & kLineMask;
            lineA[l][w] = dampOut[l];
            lineA[l][inj] = lineA[l][inj] + ends[l].x[f];
            if (__builtin_expect(notFinite & (1 << l), 0)) {
                SingleSpringAlg& s = *sp[l];
                // This spring starts its loop afresh here, as the plain step does;
                // its remaining frames run one by one.
                active[l] = false;
                s.advanceIndices(f + 1);
                s.clearAudioState();
                ends[l].out[f] = 0.0f;
                for (int r = f + 1; r < n; ++r) {
                    if (!ends[l].sums) s.frame<Step::Light>(ends[l].x[r], ends[l].out + r);
                    else if (lowCpu) s.frame<Step::LowCpu>(ends[l].x[r], ends[l].out + r);
                    else s.frame<Step::Full>(ends[l].x[r], ends[l].out + r);
                }
                s.finiteFrames = 0;
                continue;
            }
            lineB[l][w] = uOut[l];
            ends[l].out[f] = uOut[l];
        }
    }
    for (int h = 0; h < 2; ++h) {
        _mm_store_ps(z1a + 4 * h, vz1a[h]);
        _mm_store_ps(z2a + 4 * h, vz2a[h]);
        _mm_store_ps(z1b + 4 * h, vz1b[h]);
        _mm_store_ps(z2b + 4 * h, vz2b[h]);
        _mm_store_ps(damp + 4 * h, vdamp[h]);
    }
    for (int l = 0; l < count; ++l) {
        if (!active[l]) continue;
        SingleSpringAlg& s = *sp[l];
        s.twoSample1[0] = z1a[l];
        s.twoSample1[1] = z2a[l];
        s.twoSample2[0] = z1b[l];
        s.twoSample2[1] = z2b[l];
        s.dampState = damp[l];
        s.advanceIndices(n);
    }
}
