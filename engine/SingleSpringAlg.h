#pragma once
// One modelled reverb spring at the inner rate: two delay lines in a loop, each
// half-loop with a loop gain, a diffusion all-pass, a dispersion FIR over a kernel
// ring and a two-sample all-pass; the first half also damps. The chirp kernels are
// designed once, in the constructor.

#include "engine/EngineMath.h"
#include "engine/simd/Kernels.h"

class SingleSpringAlg {
public:
    // rate: design rate in Hz; ratio: kept for the cut setters; times in ms; dwell: kernel dwell factor.
    SingleSpringAlg(float rate, float ratio, float springTime, float refTime, float dwell); // [ui thread]
    ~SingleSpringAlg();                                                                     // [ui thread]

    SingleSpringAlg(const SingleSpringAlg&) = delete;
    SingleSpringAlg& operator=(const SingleSpringAlg&) = delete;

    // One inner frame: x in, *out receives the spring's output.
    void processFrame(float x, float* out);        // [audio thread] 448 taps of K
    void processFrameLowCPU(float x, float* out);  // [audio thread] 256 taps of K2
    void processFrameLight(float x, float* out);   // [audio thread] one ring entry, 224 frames back

    // Re-places the four line positions for innerRate; hostRate is not used.
    void setSampleRate(float hostRate, float innerRate); // [ui thread] while not processing
    // The engine applies these as a block starts (or while none runs), so a spring's
    // pair of values (decay and loop gain, frequency and coefficient) never mixes.
    void setDecay(float v);                              // [audio thread]
    void setHighDampFreq(float hz);                      // [audio thread]
    void setSpringDiffusion(float x);                    // [audio thread]
    void clear();                                        // [ui thread] while not processing

    // Chunked steps of the fast block processors: n frames (at most chunkLimit())
    // as n plain steps, regrouped. prepareChunk forms and writes the inputs of both
    // kernel rings for the n frames (they depend only on cells written before the
    // chunk); the caller forms the dispersion sums over chunkWindow(); finishChunk
    // runs the recursive rest frame by frame. The light step needs no sums.
    int chunkLimit() const { return chunkFrames; }         // [audio thread]
    void prepareChunk(int n, const zyl::simd::Kernels& kernels);  // [audio thread]
    const float* chunkWindow(int vectors) const;           // [audio thread] see zyl::simd::DispersionJob
    const float* kernel(bool lowCpu) const { return lowCpu ? K2 : K; }  // [audio thread]
    // The kernel backwards between zeros (zyl::simd::DispersionJob::reversed),
    // or null while a ring may hold a value that is not finite.
    const float* reversedKernel(bool lowCpu) const;  // [audio thread]
    template <bool LowCpu>
    void finishChunk(const float* x, const float* sums, int vectors, float* out, int n);  // [audio thread]
    void finishLightChunk(const float* x, float* out, int n);                            // [audio thread]
    // finishChunk (sums set) or finishLightChunk (sums null) of several springs
    // for the same n frames, in lockstep on vector lanes (one spring a lane), so
    // that their recursions run side by side.
    struct ChunkEnd {
        SingleSpringAlg* spring;
        const float* x;
        const float* sums;
        float* out;
    };
    static void finishChunks(const ChunkEnd* ends, int count, int vectors, int n, bool lowCpu,
                             const zyl::simd::Kernels& kernels);  // [audio thread]
    bool sameKernels(const SingleSpringAlg& other) const;  // [any thread] K and K2 bit for bit

    // Kept for callers that may expect them; the engine calls only setTone and
    // setLowDampFreq, whose values nothing reads.
    void setTime(float timeMs, float);           // [ui thread] while not processing
    void setSpringDwell(float x);                // [any thread]
    void setTone(float t);                       // [audio thread]
    void setHiRateDecay(float x);                // [any thread]
    void setLowDampFreq(float f);                // [audio thread]
    void setLowCutHiRatioFreq(float f);          // [any thread]
    void setHighCutHiRatioFreq(float f);         // [any thread]

    static constexpr int kMaxChunk = 16;
    static constexpr int kLineLength = 4096;
    static constexpr int kLineMask = kLineLength - 1;
    static constexpr int kKernelRing = 512;      // positions; each stored twice
    static constexpr int kKernelRingMask = kKernelRing - 1;
    static constexpr int kFullTaps = 448;
    static constexpr int kLowCpuTaps = 256;
    static constexpr int kLightTap = 224;
    static constexpr int kKernelStorage = 2048;

private:
    friend class SpringProbe;  // tests

    enum class Step { Full, LowCpu, Light };

    // The peaking section that shapes the kernels (construction only).
    struct KernelPeak {
        float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, a0 = 0;
        float x1 = 0, x2 = 0, y1 = 0, y2 = 0, x = 0, y = 0;
        void design(float w0, float q, float gainDb);
        float process(float in);
        void clearState() { x1 = x2 = y1 = y2 = x = y = 0.0f; }
    };

    template <Step S> void frame(float x, float* out);
    static bool finishChunksFast(const ChunkEnd* ends, int count, int vectors, int n, const zyl::simd::Kernels& kernels);
    static void finishChunksExact(const ChunkEnd* ends, int count, int vectors, int n, bool lowCpu);
    template <Step S> void finishFrames(const float* x, const float* sums, int vectors, float* out, int n);
    void advanceIndices(int n);
    void updateChunkLimit();
    template <Step S> float dispersion(const float* ring) const;
    void placeLines(float innerRate);
    void designKernels(float dwell);
    void clearAudioState();
    float limitToRate(float hz) const;

    alignas(64) float K[kKernelStorage] = {};
    // Ring B follows ring A at the distance the vector kernels assume; the gap
    // beyond ring A's 1024 positions keeps the two windows of a frame apart in
    // the cache.
    alignas(64) float kernelRingA[zyl::simd::kRingBOffset] = {};
    float kernelRingB[2 * kKernelRing] = {};
    alignas(64) float K2[kKernelStorage] = {};
    int kernelIndex = kKernelRing - 1;

    Relaxed<float> decay{0.0f};
    float refTime;
    int apIndex = kLineMask;
    int apDelay1 = 0;
    int apDelay2 = 0;
    alignas(64) float apRing1[kLineLength] = {};
    alignas(64) float apRing2[kLineLength] = {};
    Relaxed<float> toneGain1{1.0f};
    Relaxed<float> toneGain2{1.0f};
    KernelPeak peak1;
    KernelPeak peak2;
    float springTime;
    Relaxed<float> springDwell{0.0f};
    Relaxed<float> springDiffusion{0.0f};
    Relaxed<float> loopGain{0.5f};
    Relaxed<float> hiRateDecay{0.85f};
    Relaxed<float> rate;
    Relaxed<float> highDampFreq{5000.0f};
    Relaxed<float> lowDampFreq{20.0f};
    // Derived by setHighDampFreq only; the engine sets damping before any frame runs.
    Relaxed<float> dampCoef{0.0f};
    Relaxed<float> lowDampCoef{0.0f};
    float ratio;
    Relaxed<float> highCutFreq{0.0f};
    Relaxed<float> highCutCoef{0.0f};
    Relaxed<float> lowCutFreq{0.0f};
    Relaxed<float> lowCutCoef{0.0f};
    alignas(64) float lineA[kLineLength] = {};
    alignas(64) float lineB[kLineLength] = {};
    int chunkFrames = 1;  // shortest distance from a chunk's reads to this chunk's writes
    // Chunks still to run through the exact vector form after the unguarded one
    // met a value the guard changes; then the unguarded form is tried again.
    static constexpr int kExactRun = 16;
    int exactPrepares = 0;
    int exactFinishes = 0;
    int finiteFrames = 0;  // frames since a kernel ring last took a value that may not be finite
    alignas(64) float kernelReversed[kFullTaps + 2 * zyl::simd::kReversedPad] = {};
    alignas(64) float kernel2Reversed[kLowCpuTaps + 2 * zyl::simd::kReversedPad] = {};
    int writeIndex = kLineMask;
    int injectIndex = 0;
    int readIndexA = 0;
    int readIndexB = 0;
    float dampState = 0.0f;
    float twoSample1[2] = {};  // newer z1, older z2
    float twoSample2[2] = {};
};
