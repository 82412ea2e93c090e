#include "engine/MurmexAlg.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/EngineSteps.h"
#include "engine/FirTables.h"
#include "engine/SingleSpringAlg.h"
#include "engine/SpringRouting.h"
#include "engine/straightforward/MurmexAlg.h"

using namespace engine_steps;

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct SpringSpec {
    float time;   // ms
    float dwell;
};
constexpr SpringSpec kSprings[6] = {
    {39.1f, 1.0f}, {34.17f, 0.9f}, {29.83f, 0.8f}, {38.5f, 1.0f}, {34.67f, 0.9f}, {30.0f, 0.8f},
};
constexpr float kDesignRate = 0.25f * 44100.0f;
constexpr float kSpringRatio = 4.0f;
constexpr float kRefTime = 29.0f;

template <class T, std::size_t N>
void zero(T (&a)[N]) {
    std::memset(a, 0, sizeof a);
}

template <std::size_t N, std::size_t M>
void copyTable(float (&dst)[M], const std::array<double, N>& src) {
    static_assert(N <= M);
    for (std::size_t i = 0; i < N; ++i) dst[i] = static_cast<float>(src[i]);
}

// Inner rate for an engine sample rate (already clamped to 44100..192000).
float innerRateFor(float engineRate) {
    if (engineRate > 160000.0f) return engineRate / 16.0f;
    if (engineRate > 80000.0f) return engineRate / 8.0f;
    return engineRate / 4.0f;
}

// One-pole high-pass coefficient at the base rate.
float hpfCoefFor(float hz, float baseRate) {
    return static_cast<float>(1.0 - std::pow(0.005, 1.4142 * static_cast<double>(hz) / static_cast<double>(baseRate)));
}

} // namespace

// ---------------------------------------------------------------- construction

MurmexAlg::MurmexAlg() {
    // Scalars: the member initialisers hold the values of a new engine.
    for (int i = 0; i < 6; ++i)
        springs[i] = new SingleSpringAlg(kDesignRate, kSpringRatio, kSprings[i].time, kRefTime, kSprings[i].dwell);

    copyTable(decTaps, filter_taps_veryHeavy);
    copyTable(interpTaps, filter_taps_veryHeavy);
    copyTable(halfbandTaps, filter_taps80);
    copyTable(taps160, filter_taps160);
    decIndex = 255;
    outIndex = 63;
    preIndex = 255;
    postIndex = 255;
    phaseCounter = 0;

    // The requests of a new engine, applied at once: presence 0.5, damping 0.1, decay
    // 0.5, low damping 0.5, tone balance 0. The diffusion request (0.3) is what the
    // springs hold already, the feed gate is open.
    for (Requested<float>* r : {&presence, &damp, &decay, &lowDamp, &toneBalance}) r->request(r->latest());
    applySettings();
    // 10 Hz until the first setHPF or setSampleRate, although hpfFreq reads 20; taken
    // through the same law (1.4142 x 10 / 44100 in double).
    hpfCoef = hpfCoefFor(10.0f, baseRate());
    clear();
    wetTarget = 1.0f;
    dryTarget = 0.5f;
    spreadTarget = 1.0f;

    initFastPath();
    suspend();
    resume();
    suspend();
}

MurmexAlg::~MurmexAlg() {
    for (SingleSpringAlg*& s : springs) {
        delete s;
        s = nullptr;
    }
}

float MurmexAlg::baseRate() const { return 4.0f * innerRateFor(sampleRate); }

// ---------------------------------------------------------------- lifecycle

void MurmexAlg::setSampleRate(float rate) {
    // Requests made before take effect at the rate they were made at: a spring's
    // damping keeps the rate of the last setDamp.
    applySettings();
    float engineRate = rate;
    if (rate > 192000.0f) engineRate = 192000.0f;
    else if (!(rate >= 44100.0f)) engineRate = 44100.0f;  // NaN included
    sampleRate = engineRate;
    const float inner = innerRateFor(engineRate);

    designPresence(presence.latest());
    // The base rate of the new rate (4 x the inner rate), as the presence design uses.
    hpfCoef = hpfCoefFor(hpfFreq.latest(), 4.0f * inner);
    zero(presenceStateL);
    zero(presenceStateR);
    for (SingleSpringAlg* s : springs) s->setSampleRate(engineRate, inner);
}

void MurmexAlg::snapSmoothedValues() {
    dryGain = dryTarget;
    wetGain = wetTarget;
    spread = spreadTarget;
    pan = panTarget;
}

void MurmexAlg::resume() {
    snapSmoothedValues();
    fadeGain = 1.0f;
    fadeState = 0;
    currentType = targetType;
    const float sr = sampleRate;
    rateIndex = sr > 160000.0f ? 2 : sr > 80000.0f ? 1 : 0;
    // A partial group belongs to the stream before the resume (and maybe another factor).
    preFill = 0;
    applyDecay(decay.latest());
}

void MurmexAlg::clear() {
    dryMeter = 0.0f;
    wetMeter = 0.0f;
    zero(decRingL);
    zero(decRingR);
    zero(outRingL);
    zero(outRingR);
    hpfStateL = 0.0f;
    hpfStateR = 0.0f;
    zero(presenceStateL);
    zero(presenceStateR);
    clearFastPath();
}

// The pre and post rings go empty as well: kept, they would feed the old input into
// the emptied springs and replay old wet samples after a resume at 2x and 4x rates.
void MurmexAlg::clearRateRings() {
    zero(preRingL);
    zero(preRingR);
    zero(postRingL);
    zero(postRingR);
}

void MurmexAlg::suspend() {
    clear();
    snapSmoothedValues();
    for (SingleSpringAlg* s : springs) s->clear();
    clearRateRings();
}

// ---------------------------------------------------------------- setters

// Every setter records its request only; applySettings derives the rest.
void MurmexAlg::setFeed(int f) { feed.request(f < 0 ? 0 : f > 1 ? 1 : f); }

// Only the request is stored; the audio thread compares it with the running
// configuration at every inner frame and starts the fade itself, so no request can
// be lost to a fade that ends at the same moment.
void MurmexAlg::setSpringType(int t) { targetType = t; }

void MurmexAlg::setMix(float g) { dryTarget = g; }
void MurmexAlg::setOut(float g) { wetTarget = g; }
void MurmexAlg::setSpread(float s) { spreadTarget = s; }
void MurmexAlg::setPan(float p) { panTarget = p; }
void MurmexAlg::setPanBal(int m) { panBal = m; }
void MurmexAlg::setMonoStereo(int m) { monoStereo = m; }
void MurmexAlg::setTrimLevel(float g) { trimLevel = g; }
void MurmexAlg::setHPF(float hz) { hpfFreq.request(hz); }
void MurmexAlg::setPresence(float v) { presence.request(v); }
void MurmexAlg::setDamp(float v) { damp.request(v); }
void MurmexAlg::setDecay(float v) { decay.request(v); }
void MurmexAlg::setDiffusion(float v) { diffusion.request(v); }
void MurmexAlg::setLowDamp(float v) { lowDamp.request(v); }
void MurmexAlg::setToneBalance(float v) { toneBalance.request(v); }

void MurmexAlg::applySettings() {
    int f;
    if (feed.take(f)) feedGate = 1 - f;
    float v;
    if (hpfFreq.take(v)) applyHPF(v);
    if (presence.take(v)) designPresence(v);
    if (damp.take(v)) applyDamp(v);
    if (decay.take(v)) applyDecay(v);
    if (diffusion.take(v)) applyDiffusion(v);
    if (lowDamp.take(v)) applyLowDamp(v);
    if (toneBalance.take(v)) applyToneBalance(v);
}

void MurmexAlg::applyHPF(float hz) { hpfCoef = hpfCoefFor(hz, baseRate()); }

// Peaking equaliser, centre 1700 Hz, Q 0.31, boost 18 v dB, with a compensating gain.
// Reading of the open precision: every intermediate in double except w0, which is
// rounded to float so that its sine and cosine are taken in single precision; A is
// kept in double; the five coefficients and the gain are rounded to float once.
void MurmexAlg::designPresence(float v) {
    const double B = baseRate();
    const double G = 18.0 * static_cast<double>(v);
    const float gain = static_cast<float>(std::pow(10.0, -0.0315 * G));
    const double A = std::pow(10.0, 0.025 * G);
    const float w0 = static_cast<float>(kTwoPi * 1700.0 / B);
    const double sinW0 = std::sin(w0);  // float sine and cosine, widened
    const double cosW0 = std::cos(w0);
    const double Q = 0.31 * (1.0 - std::pow(1700.0 / (0.5001 * static_cast<double>(static_cast<float>(sampleRate))), 2.8));
    const double alpha = sinW0 / (2.0 * Q);
    const double a0 = 1.0 + alpha / A;
    a1 = static_cast<float>(-2.0 * cosW0 / a0);
    a2 = static_cast<float>((1.0 - alpha / A) / a0);
    b0 = static_cast<float>((1.0 + alpha * A) / a0);
    b1 = static_cast<float>(-2.0 * cosW0 / a0);
    b2 = static_cast<float>((1.0 - alpha * A) / a0);
    presenceGain = gain;
}

// f = 400 x 12.5^v Hz in double, handed to the springs as float.
void MurmexAlg::applyDamp(float v) {
    const float f = static_cast<float>(400.0 * std::pow(12.5, static_cast<double>(v)));
    for (SingleSpringAlg* s : springs) s->setHighDampFreq(f);
}

void MurmexAlg::applyDecay(float v) {
    for (SingleSpringAlg* s : springs) s->setDecay(v);
}

void MurmexAlg::applyDiffusion(float v) {
    for (SingleSpringAlg* s : springs) s->setSpringDiffusion(v);
}

// f = 70 x 40^v Hz in double, handed to the springs as float.
void MurmexAlg::applyLowDamp(float v) {
    const float f = static_cast<float>(70.0 * std::pow(40.0, static_cast<double>(v)));
    for (SingleSpringAlg* s : springs) s->setLowDampFreq(f);
}

void MurmexAlg::applyToneBalance(float v) {
    for (SingleSpringAlg* s : springs) s->setTone(v);
}

// ---------------------------------------------------------------- meters

static float limitUnit(float v) {
    if (v > 1.0f) v = 1.0f;
    if (v < 0.0f) v = 0.0f;
    return v;
}

float MurmexAlg::getDryLevel() { return limitUnit(dryMeter); }
float MurmexAlg::getWetLevel() { return limitUnit(wetMeter); }
int MurmexAlg::getLatency() { return 0; }
float MurmexAlg::getInputMeter() { return inputMeter; }
float MurmexAlg::getRightMeter() { return rightMeter; }

float MurmexAlg::getLeftMeter() {
    const float v = limitUnit(leftMeter);
    leftMeter = v;
    return v;
}

// ---------------------------------------------------------------- block processing

void straightforward::MurmexAlg::processFastReplacing(float** inputs, float** outputs, int sampleFrames, int) {
    processBlock<false, &SingleSpringAlg::processFrame>(inputs, outputs, sampleFrames);
}

void straightforward::MurmexAlg::processFastReplacingMono(float** inputs, float** outputs, int sampleFrames, int) {
    processBlock<true, &SingleSpringAlg::processFrame>(inputs, outputs, sampleFrames);
}

void straightforward::MurmexAlg::processFastReplacingLowCPU(float** inputs, float** outputs, int sampleFrames, int) {
    processBlock<false, &SingleSpringAlg::processFrameLowCPU>(inputs, outputs, sampleFrames);
}

void straightforward::MurmexAlg::processFastReplacingMonoLowCPU(float** inputs, float** outputs, int sampleFrames, int) {
    processBlock<true, &SingleSpringAlg::processFrameLowCPU>(inputs, outputs, sampleFrames);
}

MurmexAlg::BlockCoefs MurmexAlg::blockStart() {
    applySettings();
    BlockCoefs bc;
    // Both coefficients: the power in double, rounded to float.
    bc.k = static_cast<float>(1.0 - std::pow(0.1091012, 5.0 / static_cast<double>(static_cast<float>(sampleRate))));
    bc.kf = static_cast<float>(1.0 - std::pow(0.1091012, 1.0 / 420.0));
    if (panTarget > 0.9999f) pan = 1.0f;
    bc.factor = rateIndex == 1 ? 2 : rateIndex == 2 ? 4 : 1;
    return bc;
}

template <bool Mono, MurmexAlg::SpringStep FullStep>
void MurmexAlg::processBlock(float** inputs, float** outputs, int sampleFrames) {
    const float* inL = inputs[0];
    const float* inR = inputs[1] ? inputs[1] : inputs[0];
    float* outL = outputs[0];
    float* outR = outputs[1] ? outputs[1] : outputs[0];

    const BlockCoefs bc = blockStart();
    const float k = bc.k, kf = bc.kf;
    const int factor = bc.factor;
    if (sampleFrames < 1) return;

    // Sub-blocks of at most 64 frames: 64, 64, ..., the rest. A group carried from the
    // last call (factors 2 and 4 only) shortens the first one to 64 minus the carried
    // frames, so that every sub-block but the last of a call ends on a whole group.
    int offset = 0;
    while (offset < sampleFrames) {
        int count = kSubBlock - preFill;
        if (count > sampleFrames - offset) count = sampleFrames - offset;
        processSubBlock<Mono, FullStep>(inL + offset, inR + offset, outL + offset, outR + offset, count, factor, k, kf);
        offset += count;
    }
}

template <bool Mono, MurmexAlg::SpringStep FullStep>
void MurmexAlg::processSubBlock(const float* inL, const float* inR, float* outL, float* outR, int count,
                                int factor, float k, float kf) {
    const bool oneOutput = outL == outR;
    const int carried = preFill;  // frames of the first group that an earlier call wrote

    // Reduction. All input of the sub-block is read here, before any
    // output is written.
    const int nBase = toBaseRate<Mono, ExactGuard>(inL, inR, count, factor, 0);

    // Conditioning to image, per base sample.
    for (int i = 0; i < nBase; ++i) processBaseSample<Mono, FullStep>(i, k, kf, oneOutput);

    // Output: wet part at the host rate, then dry path and sums.
    writeOutput<ExactGuard>(inL, inR, outL, outR, count, nBase, factor, carried);
}

template <bool Mono, class G>
int MurmexAlg::toBaseRate(const float* inL, const float* inR, int count, int factor, int at) {
    if (factor != 1) return reduceToBaseRate<Mono>(inL, inR, count, factor, at);
    for (int n = 0; n < count; ++n) {
        if constexpr (Mono) {
            baseInL[at + n] = baseInR[at + n] = G::apply((inL[n] + inR[n]) * 0.5f);
        } else {
            baseInL[at + n] = G::apply(inL[n]);
            baseInR[at + n] = G::apply(inR[n]);
        }
    }
    return count;
}

// Output: the wet part at the host rate, the dry path, the dry meter and the sums.
template <class G>
void MurmexAlg::writeOutput(const float* inL, const float* inR, float* outL, float* outR, int count, int nBase,
                            int factor, int carried) {
    if (factor != 1) {
        if constexpr (std::is_same_v<G, FastGuard>) expandToHostRateFast(nBase, factor, carried, count);
        else expandToHostRate(nBase, factor, carried, count);
    }
    const float* wetL = factor != 1 ? hostWetL : wetOutL;
    const float* wetR = factor != 1 ? hostWetR : wetOutR;
    const float dry = dryGain;
    float meter = dryMeter;
    for (int n = 0; n < count; ++n) {
        // The input frame is read before the output frame at its place is written.
        const float xL = inL[n], xR = inR[n];
        outputFrame<G>(dry, xL, xR, wetL[n], wetR[n], factor == 1, meter, outL[n], outR[n]);
    }
    dryMeter = meter;
}

// 2:1 or 4:1 reduction. Every host frame enters the pre rings (scaled by the factor)
// as it arrives; a base sample is formed when a group is complete. An incomplete
// group at the end stays in the rings (preFill) for the next call.
template <bool Mono>
int MurmexAlg::reduceToBaseRate(const float* inL, const float* inR, int count, int factor, int at) {
    const int mask = factor == 2 ? 15 : 31;
    const float* taps = factor == 2 ? halfbandTaps : taps160;
    int nBase = 0;
    for (int n = 0; n < count; ++n) {
        preIndex = (preIndex + mask) & mask;
        // Stereo: factor x sample. Mono: the float sum of the inputs (2m), doubled at 4:1.
        if constexpr (Mono) {
            const float sum = inL[n] + inR[n];
            const float v = factor == 2 ? sum : 2.0f * sum;
            preRingL[preIndex] = v;
            preRingR[preIndex] = v;
        } else {
            const float scale = static_cast<float>(factor);
            preRingL[preIndex] = scale * inL[n];
            preRingR[preIndex] = scale * inR[n];
        }
        if (++preFill == factor) {
            preFill = 0;
            baseInL[at + nBase] = firMasked(taps, preRingL, preIndex, mask);
            if constexpr (Mono) baseInR[at + nBase] = baseInL[at + nBase];
            else baseInR[at + nBase] = firMasked(taps, preRingR, preIndex, mask);
            ++nBase;
        }
    }
    return nBase;
}

// 1:2 or 1:4 expansion of the sub-block's wet output into hostWetL/R. Each base sample
// is followed by factor-1 zeros. Frames of the first group that lie in an earlier call
// (groupOffset of them) are not written again. Frames of a group still incomplete at
// the end are written now, with the previous base sample in place of the group's own:
// only their wet part can differ from the uncut stream, by one tap weight (at most
// 0.0021) times the step between the two base samples.
void MurmexAlg::expandToHostRate(int nBase, int factor, int groupOffset, int count) {
    const int mask = factor == 2 ? 15 : 31;
    const float* taps = factor == 2 ? halfbandTaps : taps160;
    for (int j = 0; j < nBase; ++j) {
        for (int q = 0; q < factor; ++q) {
            postIndex = (postIndex + mask) & mask;
            postRingL[postIndex] = q == 0 ? wetOutL[j] : 0.0f;
            postRingR[postIndex] = q == 0 ? wetOutR[j] : 0.0f;
            const int n = j * factor + q - groupOffset;
            if (n < 0) continue;
            hostWetL[n] = firMasked(taps, postRingL, postIndex, mask);
            hostWetR[n] = firMasked(taps, postRingR, postIndex, mask);
        }
    }
    // The previous base sample stands in for the missing one.
    const int previous = (postIndex + factor - 1) & mask;
    const float estimateL = postRingL[previous];
    const float estimateR = postRingR[previous];
    for (int q = 0; q < preFill; ++q) {
        const int n = count - preFill + q;
        if (n < 0) continue;
        // The ring as it will be at frame q of the group: q zeros, the group's base
        // sample, then the entries it holds now.
        float accL = 0.0f, accR = 0.0f;
        for (int k = q; k <= mask; ++k) {
            const float vL = k == q ? estimateL : postRingL[(postIndex + k - q - 1) & mask];
            const float vR = k == q ? estimateR : postRingR[(postIndex + k - q - 1) & mask];
            accL += taps[k] * vL;
            accR += taps[k] * vR;
        }
        hostWetL[n] = accL;
        hostWetR[n] = accR;
    }
}

template <bool Mono, MurmexAlg::SpringStep FullStep>
void MurmexAlg::processBaseSample(int i, float k, float kf, bool oneOutput) {
    float s, t, w, vL, vR;
    inputStage<Mono, ExactGuard>(i, 1, k, &s, &t, &w, &vL, &vR, nullptr);
    decRingL[decIndex] = decRingL[decIndex + 256] = vL;
    decRingR[decIndex] = decRingR[decIndex + 256] = vR;

    // Decimation: every fourth base sample runs an inner frame.
    if (phaseCounter == 3) {
        phaseCounter = 0;
        runInnerFrame<Mono, FullStep>(kf);
    } else {
        ++phaseCounter;
    }

    // Interpolation, phase = phaseCounter.
    const float* tapsP = interpTaps + phaseCounter;
    float yL = 0.0f, yR = 0.0f;
    for (int j = 0; j < 64; ++j) {
        yL += tapsP[4 * j] * outRingL[outIndex + j];
        yR += tapsP[4 * j] * outRingR[outIndex + j];
    }
    decIndex = (decIndex + 255) & 255;

    wetStages(i, 1, &yL, &yR, &s, &t, &w, oneOutput);
}

// Conditioning for base samples i0 .. i0 + n - 1: smoothing (the smoothed spread, pan
// and wet gain of each go to s, t and w) and conditioning (the decimator input of
// each channel to vL and vR; mono: both equal; the dry gain of each to dry, if
// given). Targets and coefficients are read
// once per call; the smoothed values and filter memories stay in registers
// meanwhile, and the chains of the two stages overlap.
template <bool Mono, class G>
void MurmexAlg::inputStage(int i0, int n, float k, float* s, float* t, float* w, float* vL, float* vR, float* dry) {
    const float dT = dryTarget, wT = wetTarget, sT = spreadTarget, pT = panTarget;
    float d = dryGain, wg = wetGain, sp = spread, pn = pan;
    const bool gated = feedGate != 0;
    const float hpf = hpfCoef;
    const PresenceCoefs pc{b0, b1, b2, a1, a2};
    const float trim = trimLevel;
    const float pGain = presenceGain;
    float hL = hpfStateL, hR = hpfStateR;
    float mL[4], mR[4];
    for (int q = 0; q < 4; ++q) {
        mL[q] = presenceStateL[q];
        mR[q] = presenceStateR[q];
    }
    for (int j = 0; j < n; ++j) {
        // Smoothing.
        smoothTowards<G>(d, dT, k);
        smoothTowards<G>(wg, wT, k);
        smoothTowards<G>(sp, sT, k);
        smoothTowards<G>(pn, pT, k);
        s[j] = sp;
        t[j] = pn;
        w[j] = wg;
        if (dry) dry[j] = d;
        // Gate, high-pass, presence, trim.
        const int i = i0 + j;
        if constexpr (Mono) {
            const float x = gated ? 0.0f : baseInL[i];
            const float h = highPass<G>(x, hL, hpf);
            hR = hL;
            const float y = presenceFilter<G>(h, mL, pc);
            // The right memories follow the left ones, for a switch to stereo.
            if (isFiniteSample(y)) {
                mR[1] = mR[0];
                mR[0] = h;
                mR[3] = mR[2];
                mR[2] = y;
            } else {
                mR[0] = mR[1] = mR[2] = mR[3] = 0.0f;
            }
            vL[j] = vR[j] = reverbInput((pGain * y) * trim);
        } else {
            const float xL = gated ? 0.0f : baseInL[i];
            const float xR = gated ? 0.0f : baseInR[i];
            const float yL = presenceFilter<G>(highPass<G>(xL, hL, hpf), mL, pc);
            const float yR = presenceFilter<G>(highPass<G>(xR, hR, hpf), mR, pc);
            const float g = trim * pGain;
            vL[j] = reverbInput(g * yL);
            vR[j] = reverbInput(g * yR);
        }
    }
    dryGain = d;
    wetGain = wg;
    spread = sp;
    pan = pn;
    hpfStateL = hL;
    hpfStateR = hR;
    for (int q = 0; q < 4; ++q) {
        presenceStateL[q] = mL[q];
        presenceStateR[q] = mR[q];
    }
}

// Image for base samples i0 .. i0 + n - 1, with their interpolated pairs and
// smoothed spread, pan and wet gain.
void MurmexAlg::wetStages(int i0, int n, const float* yLs, const float* yRs, const float* spreads,
                          const float* pans, const float* wet, bool oneOutput) {
    const bool panLaw = panBal == 0;
    float meter = wetMeter;
    for (int j = 0; j < n; ++j) {
        const int i = i0 + j;
        float L, R;
        wetSample(yLs[j], yRs[j], spreads[j], pans[j], wet[j], panLaw, L, R);
        // Wet meter, store.
        meter = meterStep(meter, L, R);
        if (oneOutput) {
            wetOutL[i] = wetOutR[i] = (R + L) * 0.5f;
        } else {
            wetOutL[i] = L;
            wetOutR[i] = R;
        }
    }
    wetMeter = meter;
}

// Configuration fade, once per inner frame; returns the gain before this step.
// A request that differs from the running configuration starts (or, while fading
// in, restarts) the fade-out; the configuration switches at its bottom to the one
// requested then.
template <class G>
float MurmexAlg::fadeStep(float kf) {
    const float gOld = fadeGain;
    const int requested = targetType;
    if (fadeState != 1 && requested != currentType) fadeState = 1;
    switch (fadeState) {
    case 1:
        fadeGain = G::apply(gOld - kf * gOld);
        if (fadeGain < 0.01f) {
            currentType = requested;
            fadeState = 2;
        }
        break;
    case 2:
        fadeGain = G::apply(gOld + (1.0f - gOld) * kf);
        if (fadeGain > 0.99f) {
            fadeGain = 1.0f;
            fadeState = 0;
        }
        break;
    case 0:
        fadeGain = 1.0f;
        break;
    default:
        fadeState = 0;
        fadeGain = 1.0f;
        break;
    }
    return gOld;
}

template <bool Mono, MurmexAlg::SpringStep FullStep>
void MurmexAlg::runInnerFrame(float kf) {
    // Decimation: the 256-tap sums.
    const float sL = fir(decTaps, decRingL + decIndex, 256);
    const float sR = Mono ? sL : fir(decTaps, decRingR + decIndex, 256);
    // The spring-output ring moves on.
    outIndex = (outIndex + 63) & 63;
    // Fade.
    const float gOld = fadeStep<ExactGuard>(kf);
    const float L = denormalGuard(sL * gOld);
    const float R = Mono ? L : denormalGuard(sR * gOld);
    // Springs. The mono processor is the stereo routing with both inputs equal.
    float wetL, wetR;
    if (runSprings<FullStep>(currentType, L, R, fadeGain, wetL, wetR)) {
        outRingL[outIndex] = outRingL[outIndex + 64] = denormalGuard(wetL);
        outRingR[outIndex] = outRingR[outIndex + 64] = denormalGuard(wetR);
    }
}

// The spring bank for one inner frame (SpringRouting.h): full springs run FullStep
// and make the wet pair, the others the light step.
template <MurmexAlg::SpringStep FullStep>
bool MurmexAlg::runSprings(int type, float L, float R, float g, float& wetL, float& wetR) {
    if (!isConfiguration(type)) return false;  // no spring runs, no new wet pair
    float o[kSpringCount] = {}, unused;
    for (int s = 0; s < kSpringCount; ++s) {
        const SpringRoute route = kSpringRouting[type][s];
        const float x = springInput(route.input, L, R);
        if (route.full) (springs[s]->*FullStep)(x, &o[s]);
        else springs[s]->processFrameLight(x, &unused);
    }
    return mixWet(type, g, o, wetL, wetR);
}

// The shared steps with the fast guard, for the live processors.
template void MurmexAlg::inputStage<false, FastGuard>(int, int, float, float*, float*, float*, float*, float*, float*);
template void MurmexAlg::inputStage<true, FastGuard>(int, int, float, float*, float*, float*, float*, float*, float*);
template void MurmexAlg::writeOutput<FastGuard>(const float*, const float*, float*, float*, int, int, int, int);
template float MurmexAlg::fadeStep<FastGuard>(float);
