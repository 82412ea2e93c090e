#pragma once
// Stereo spring-reverb engine. Every comment of the engine names the steps of its
// pipeline as below; per host block:
//
//   settings       the requests of other threads applied, once, as the block starts
//   reduction      host rate to base rate, 1:1, 2:1 or 4:1 (the rate changers)
//   conditioning   per base sample: smoothing of the dry and wet gains, spread and
//                  pan; feed gate, high-pass, presence filter, trim
//   decimation     4:1 to the inner rate: an inner frame every fourth base sample
//   fade           the configuration fade, once per inner frame
//   springs        the spring bank: the configuration's springs run the full (or
//                  low-CPU) step, the others the light one; their wet pair
//   interpolation  1:4 back to the base rate
//   image          stereo spread, pan or balance, wet gain; the wet meter
//   output         expansion to the host rate (1:1, 1:2, 1:4), the dry path and the
//                  dry meter, the sums
//
// The straightforward processors (engine/straightforward/) run the pipeline per
// sub-block of at most 64 frames, base sample by base sample, every sum formed one
// after another; the live ones (engine/live/) take up to kBatch base samples at once
// and run each step for all of them side by side, with the same operations in the
// same order, so that both give the same bits. The state lies in one record per
// stage (below); the straightforward step of each stage is in Stages.cpp, its live
// form in the engine/live/ unit of that step, the per-sample steps both use in
// EngineSteps.h, the spring bank's routing in SpringRouting.h, the springs in
// SingleSpringAlg, the vector kernels in engine/simd/. Construction, lifecycle and
// settings: MurmexAlg.cpp; the offered processors: SimpleProcessors.cpp; the filter
// designs: FilterDesigns.h.
//
// Threads: the setters and getters may run on any thread while the audio thread is
// inside a block processor. A setter only records its request (a relaxed atomic);
// each block processor, as it starts, derives what changed from the latest requests
// (the presence design, the high-pass coefficient, the feed gate, the gains of the
// six springs), so a block runs wholly on one design of each setting, whichever
// threads set it and however their calls interleave. setSampleRate, resume,
// suspend and clear run while no block is processed.
//
// Non-finite values never stay in the audio state: a non-finite conditioned sample
// enters the reverb as silence; the high-pass and presence memories and the smoothed
// values start again when they turn non-finite; a spring restarts its loop when its
// output does; the meters ignore non-finite peaks; suspend empties every ring and
// loop state, so nothing of the stream before it comes back. None of these checks
// alters a finite stream.

#include "engine/EngineMath.h"

class SingleSpringAlg;
namespace straightforward {
class MurmexAlg;
}
namespace zyl::simd {
struct Kernels;
}

class MurmexAlg {
public:
    MurmexAlg();   // [ui thread] allocates the six springs; ends suspended at 44100 Hz
    ~MurmexAlg();  // [ui thread]

    MurmexAlg(const MurmexAlg&) = delete;
    MurmexAlg& operator=(const MurmexAlg&) = delete;

    // Block processors: stereo or mono-summed input, full or low-CPU springs.
    // inputs[0..1], outputs[0..1] hold sampleFrames floats; a null second pointer
    // takes the first; inputs and outputs may be the same buffers; every output frame
    // is written. The last argument is not read.
    void processFastReplacing(float** inputs, float** outputs, int sampleFrames, int);           // [audio thread]
    void processFastReplacingMono(float** inputs, float** outputs, int sampleFrames, int);       // [audio thread]
    void processFastReplacingLowCPU(float** inputs, float** outputs, int sampleFrames, int);     // [audio thread]
    void processFastReplacingMonoLowCPU(float** inputs, float** outputs, int sampleFrames, int); // [audio thread]

    void setSampleRate(float rate);  // [ui thread] host rate; clamped to 44100..192000
    void resume();                   // [ui thread] snaps smoothed values, ends any fade
    void suspend();                  // [ui thread] silences the audio state and the meters

    void setFeed(int f);             // [any thread] 1 feeds the reverb, 0 gates its input
    void setSpringType(int t);       // [any thread] configuration 0..3, applied through a fade
    void setMix(float g);            // [any thread] dry gain, smoothed
    void setOut(float g);            // [any thread] wet gain, smoothed
    void setSpread(float s);         // [any thread] 0.5 mono .. 1 full width, smoothed
    void setPan(float p);            // [any thread] 0..1, 0.5 centre, smoothed
    void setPanBal(int m);           // [any thread] 0 pan law, other balance law
    void setMonoStereo(int m);       // [any thread] stored only
    void setTrimLevel(float g);      // [any thread] linear gain into the reverb
    void setHPF(float hz);           // [any thread] high-pass corner
    void setPresence(float v);       // [any thread] 0..1: 0..18 dB at 1700 Hz
    void setDamp(float v);           // [any thread] 0..1: 400..5000 Hz
    void setDecay(float v);          // [any thread] 0..1
    void setDiffusion(float v);      // [any thread] 0..1

    float getDryLevel();             // [any thread] dry peak, 0..1
    float getWetLevel();             // [any thread] wet peak, 0..1

    // Kept for callers that may expect them; the effect calls none of them.
    void clear();                    // [ui thread] meters, decimation/output rings, filter memories
    void setLowDamp(float v);        // [any thread] no audible effect (the constructor sets it)
    void setToneBalance(float v);    // [any thread] no audible effect (the constructor sets it)
    int getLatency();                // [any thread] always 0
    float getInputMeter();           // [any thread] always 0
    float getLeftMeter();            // [any thread] always 0
    float getRightMeter();           // [any thread] always 0
    // Offered beside the block processors (SimpleProcessors.cpp). The older
    // per-sample processor assumes the host rate is the base rate and runs S0..S2
    // only: no presence, trim, pan, meters, fade or rate changers.
    void processReplacing(float** inputs, float** outputs, int frames, int);          // [audio thread]
    void processBypassReplacing(float** inputs, float** outputs, int frames);         // [audio thread]
    void processFastReplacing96(float** inputs, float** outputs, int frames, int);    // [audio thread] no-op
    void processFreezeStereoReplacing(float** inputs, float** outputs, int frames);   // [audio thread] no-op
    void processMonoReplacing(float** inputs, float** outputs, int frames);           // [audio thread] no-op

    static constexpr int kSubBlock = 64;
    // The live processors take up to kBatch base samples at once (several
    // sub-blocks), so that many inner frames' sums run side by side.
    static constexpr int kBatch = 256;

private:
    friend class MurmexProbe;  // tests
    friend class straightforward::MurmexAlg;

    using SpringStep = void (SingleSpringAlg::*)(float, float*);
    struct BlockCoefs {
        float k;   // smoothing coefficient
        float kf;  // fade coefficient
        int factor;
    };
    static constexpr int kMaxFrames = kBatch / 4;  // inner frames of a batch
    static constexpr int kMaxSubBlocks = 16;

    // Shared by both kinds of block processor.
    BlockCoefs blockStart();
    // The requests that came since the last call, derived and applied. [audio thread,
    // or while no block is processed]
    void applySettings();
    void applyConditioningSettings();
    void applySpringSettings();
    void designPresence(float v);
    void applyHPF(float hz);
    void applyDamp(float v);
    void applyDecay(float v);
    void applyDiffusion(float v);
    void applyLowDamp(float v);
    void applyToneBalance(float v);
    // G: the denormal guard's written form or its fast form (engine_steps).
    template <bool Mono, class G>
    int toBaseRate(const float* inL, const float* inR, int count, int factor, int at);  // into baseIn[at..]
    template <bool Mono, class G>
    void inputStage(int i0, int n, float k, float* s, float* t, float* w, float* vL, float* vR, float* dry);
    void wetStages(int i0, int n, const float* yL, const float* yR, const float* s, const float* t,
                   const float* wet, bool oneOutput);
    template <class G>
    void writeOutput(const float* inL, const float* inR, float* outL, float* outR, int count, int nBase,
                     int factor, int carried);

    // The live block processors, engine/live/.
    void initFastPath();
    void clearFastPath();
    template <bool LowCpu>
    void fastBlock(float** inputs, float** outputs, int sampleFrames, bool mono);
    struct SubBlock {
        int offset;  // first host frame in the call
        int count;   // host frames
        int base;    // first base sample in the batch
        int nBase;   // base samples
    };
    template <bool Mono, bool LowCpu>
    void fastBatch(const float* inL, const float* inR, float* outL, float* outR, const SubBlock* sub, int nSub,
                   const BlockCoefs& bc);
    template <bool Mono, bool LowCpu>
    void runFastFrames(int frames, int firstGroup, float kf);
    template <bool Mono>
    void fastInputStage(int n, float k, float* s, float* t, float* w, float* dry, float* vL, float* vR);
    template <bool Mono>
    bool fastInputBatch(int n, float k, float* s, float* t, float* w, float* dry, float* vL, float* vR);
    void stepPendingMeters(int from);
    void fastOutput(const float* inL, const float* inR, float* outL, float* outR, int n, const float* yL,
                    const float* yR, const float* s, const float* t, const float* w, bool oneOutput);
    void fastHostOutput(const float* inL, const float* inR, float* outL, float* outR, int count, int nBase, int factor,
                        int carried, const float* yL, const float* yR, const float* s, const float* t, const float* w,
                        bool oneOutput);
    template <bool LowCpu>
    void runSpringRun(int type, const float* L, const float* R, int n, float* const* out);  // out: a row per spring
    template <bool LowCpu>
    void dispersionSums(const int (*members)[2], int nk, int ns, int nv);
    template <bool Mono>
    int toBaseRateFast(const float* inL, const float* inR, int count, int factor, int at);  // into baseIn[at..]
    template <bool Mono>
    int reduceToBaseRateFast(const float* inL, const float* inR, int count, int factor, int at);
    void expandToHostRateFast(int nBase, int factor, int groupOffset, int count);

    // The straightforward step of each stage: the straightforward processors run
    // them, the live ones fall back to them where a value needs their rules
    // (Stages.cpp, with toBaseRate, inputStage, wetStages, writeOutput above).
    template <bool Mono>
    int reduceToBaseRate(const float* inL, const float* inR, int count, int factor, int at);
    template <SpringStep FullStep>
    bool runSprings(int type, float L, float R, float g, float& wetL, float& wetR);
    void expandToHostRate(int nBase, int factor, int groupOffset, int count);
    void snapSmoothedValues();
    void clearRateRings();
    float baseRate() const;

    // ---------------------------------------------------------------- state
    // The rate terms and the settings read as they are, then one record per
    // stage, in pipeline order, each with the requests it takes as a block
    // starts. Each stage's straightforward step is in Stages.cpp, its live form in
    // engine/live/.

    int rateIndex = 0;
    Relaxed<float> sampleRate{44100.0f};
    Relaxed<int> panBal{0};
    Relaxed<int> monoStereo{0};

    // Reduction and expansion at factors 2 and 4 (at 1 both pass).
    struct RateChangers {
        // The entries of the pre and post rings in use at a factor (the taps of its filter), less one.
        static int ringMask(int factor) { return factor == 2 ? 15 : 31; }
        alignas(64) float preRingL[512] = {};
        alignas(64) float preRingR[512] = {};
        alignas(64) float postRingL[512] = {};
        alignas(64) float postRingR[512] = {};
        alignas(64) float halfbandTaps[16] = {};
        alignas(64) float taps160[32] = {};
        int preIndex = 255;
        int postIndex = 255;
        // Host frames of the unfinished group already in the pre rings, carried to
        // the next call so that block cuts never change the state.
        int preFill = 0;
        // Host frames the post rings took at postFactor since that factor began:
        // from a whole ring's worth on, every stuffed entry in them is a zero.
        int postFactor = 1;
        int postFrames = 0;
        // Wet part of each host frame of the sub-block, at the host rate.
        alignas(64) float hostWetL[kSubBlock] = {};
        alignas(64) float hostWetR[kSubBlock] = {};
    } rates;
    // The base-rate input of a batch, the reduction's output.
    alignas(64) float baseInL[kBatch] = {};
    alignas(64) float baseInR[kBatch] = {};

    // Smoothing of the conditioning: targets (set by other threads) and values.
    struct Smoothing {
        Relaxed<float> dryTarget{0.5f};
        float dryGain = 0.5f;
        Relaxed<float> wetTarget{1.0f};
        float wetGain = 1.0f;
        Relaxed<float> spreadTarget{1.0f};
        float spread = 1.0f;
        Relaxed<float> panTarget{0.5f};
        float pan = 0.5f;
    } smoothing;

    // Feed gate, high-pass, presence filter and trim: the requests, the designs
    // applyConditioningSettings derives from them at the start of a block, and the
    // filter memories.
    struct Conditioning {
        Requested<int> feed{1};
        Requested<float> hpfFreq{20.0f};
        Requested<float> presence{0.5f};
        Relaxed<int> feedGate{0};
        Relaxed<float> hpfCoef{0.0f};
        float hpfStateL = 0.0f;
        float hpfStateR = 0.0f;
        Relaxed<float> a1{0.0f}, a2{0.0f}, b0{1.0f}, b1{0.0f}, b2{0.0f};
        float presenceStateL[4] = {};  // x1, x2, y1, y2
        float presenceStateR[4] = {};
        Relaxed<float> presenceGain{1.0f};
        Relaxed<float> trimLevel{1.0f};
        bool inputAtRest = false;  // the last live input stage found its state at rest on a constant input
    } conditioning;

    // 4:1 to the inner rate. The straightforward ring; the live processors' history
    // per phase of the inner frame (r = 3 is the sample that starts a frame), 128
    // groups stored twice, so that the inputs of consecutive frames lie side by
    // side (decGroup counts groups), and the sums of a batch's frames.
    struct Decimation {
        static constexpr int kRing = 256;  // entries of the ring, stored twice
        static constexpr int kRingMask = kRing - 1;
        static constexpr int kGroups = 128;  // groups of the phase history, stored twice
        static constexpr int kGroupMask = kGroups - 1;
        alignas(64) float decRingL[512] = {};
        alignas(64) float decRingR[512] = {};
        alignas(64) float decTaps[256] = {};
        int decIndex = 255;
        int phaseCounter = 0;
        alignas(64) float decPhaseL[4][2 * kGroups] = {};
        alignas(64) float decPhaseR[4][2 * kGroups] = {};
        int decGroup = 0;
        alignas(64) float decOut[2 * (kMaxFrames / 8) * 8] = {};
    } decimation;

    // The configuration fade: only the audio thread (and resume) touch it but the
    // request.
    struct ConfigurationFade {
        int fadeState = 0;
        float fadeGain = 1.0f;
        Relaxed<int> targetType{0};
        int currentType = 0;
        // One inner frame's step, with the exact or the fast guard (EngineSteps.h);
        // returns the gain before it.
        template <class G>
        float step(float kf);
    } fade;

    // The six springs, S0..S5, routed by SpringRouting.h, and the requests that
    // applySpringSettings hands to all six at the start of a block (the springs hold
    // the derived values).
    struct SpringBank {
        Requested<float> decay{0.5f};
        Requested<float> damp{0.1f};
        Requested<float> diffusion{0.3f};
        Requested<float> lowDamp{0.5f};
        Requested<float> toneBalance{0.0f};
        SingleSpringAlg* springs[6] = {};
        int kernelTwin[6] = {};  // the first spring whose kernels have the same bits
        alignas(64) float springSums[6][2 * 2 * 8] = {};  // a live chunk's dispersion sums
    } bank;
    const zyl::simd::Kernels* kernels = nullptr;

    // 1:4 back to the base rate. The straightforward ring; the live processors'
    // ring of pairs four times over (left x4, right x4), 128 entries stored twice,
    // long enough to keep every entry a sub-block's interpolation reads while its
    // frames write new ones, with the four phase taps of each entry, twice.
    struct Interpolation {
        static constexpr int kRing = 64;  // entries of the ring, stored twice
        static constexpr int kRingMask = kRing - 1;
        static constexpr int kPairs = 128;  // entries of the ring of pairs, stored twice
        static constexpr int kPairMask = kPairs - 1;
        alignas(64) float outRingL[512] = {};
        alignas(64) float outRingR[512] = {};
        alignas(64) float interpTaps[256] = {};
        int outIndex = 63;
        alignas(64) float outPairs[2 * kPairs * 8] = {};
        int outPairIndex = 127;
        alignas(64) float interpTaps8[64 * 8] = {};
        alignas(64) float interpOut[(kMaxFrames + 1) * 8] = {};
    } interpolation;

    // The image's output of a sub-block at the base rate.
    alignas(64) float wetOutL[kSubBlock] = {};
    alignas(64) float wetOutR[kSubBlock] = {};

    // Dry and wet peak meters (read by other threads), the three that stay 0, and
    // at the host rate the (wet, dry) magnitudes of the last batch's frames whose
    // meter steps have not run yet: they run in the next input stage or at the end
    // of the call, so the meters read the same between calls.
    struct Meters {
        Relaxed<float> dryMeter{0.0f};
        Relaxed<float> wetMeter{0.0f};
        Relaxed<float> inputMeter{0.0f};
        Relaxed<float> leftMeter{0.0f};
        Relaxed<float> rightMeter{0.0f};
        alignas(16) float pendingMagnitudes[kBatch][2] = {};
        int pendingMeterCount = 0;
    } meters;
};
