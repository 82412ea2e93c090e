#include "engine/MurmexAlg.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/EngineSteps.h"
#include "engine/FirTables.h"
#include "engine/SingleSpringAlg.h"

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
        bank.springs[i] = new SingleSpringAlg(kDesignRate, kSpringRatio, kSprings[i].time, kRefTime, kSprings[i].dwell);

    copyTable(decimation.decTaps, filter_taps_veryHeavy);
    copyTable(interpolation.interpTaps, filter_taps_veryHeavy);
    copyTable(rates.halfbandTaps, filter_taps80);
    copyTable(rates.taps160, filter_taps160);
    decimation.decIndex = 255;
    interpolation.outIndex = 63;
    rates.preIndex = 255;
    rates.postIndex = 255;
    decimation.phaseCounter = 0;

    // The requests of a new engine, applied at once: presence 0.5, damping 0.1, decay
    // 0.5, low damping 0.5, tone balance 0. The diffusion request (0.3) is what the
    // springs hold already, the feed gate is open.
    for (Requested<float>* r : {&conditioning.presence, &bank.damp, &bank.decay, &bank.lowDamp, &bank.toneBalance}) r->request(r->latest());
    applySettings();
    // 10 Hz until the first setHPF or setSampleRate, although hpfFreq reads 20; taken
    // through the same law (1.4142 x 10 / 44100 in double).
    conditioning.hpfCoef = hpfCoefFor(10.0f, baseRate());
    clear();
    smoothing.wetTarget = 1.0f;
    smoothing.dryTarget = 0.5f;
    smoothing.spreadTarget = 1.0f;

    initFastPath();
    suspend();
    resume();
    suspend();
}

MurmexAlg::~MurmexAlg() {
    for (SingleSpringAlg*& s : bank.springs) {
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

    designPresence(conditioning.presence.latest());
    // The base rate of the new rate (4 x the inner rate), as the presence design uses.
    conditioning.hpfCoef = hpfCoefFor(conditioning.hpfFreq.latest(), 4.0f * inner);
    zero(conditioning.presenceStateL);
    zero(conditioning.presenceStateR);
    for (SingleSpringAlg* s : bank.springs) s->setSampleRate(engineRate, inner);
}

void MurmexAlg::snapSmoothedValues() {
    smoothing.dryGain = smoothing.dryTarget;
    smoothing.wetGain = smoothing.wetTarget;
    smoothing.spread = smoothing.spreadTarget;
    smoothing.pan = smoothing.panTarget;
}

void MurmexAlg::resume() {
    snapSmoothedValues();
    fade.fadeGain = 1.0f;
    fade.fadeState = 0;
    fade.currentType = fade.targetType;
    const float sr = sampleRate;
    rateIndex = sr > 160000.0f ? 2 : sr > 80000.0f ? 1 : 0;
    // A partial group belongs to the stream before the resume (and maybe another factor).
    rates.preFill = 0;
    applyDecay(bank.decay.latest());
}

void MurmexAlg::clear() {
    meters.dryMeter = 0.0f;
    meters.wetMeter = 0.0f;
    zero(decimation.decRingL);
    zero(decimation.decRingR);
    zero(interpolation.outRingL);
    zero(interpolation.outRingR);
    conditioning.hpfStateL = 0.0f;
    conditioning.hpfStateR = 0.0f;
    zero(conditioning.presenceStateL);
    zero(conditioning.presenceStateR);
    clearFastPath();
}

// The pre and post rings go empty as well: kept, they would feed the old input into
// the emptied springs and replay old wet samples after a resume at 2x and 4x rates.
void MurmexAlg::clearRateRings() {
    zero(rates.preRingL);
    zero(rates.preRingR);
    zero(rates.postRingL);
    zero(rates.postRingR);
}

void MurmexAlg::suspend() {
    clear();
    snapSmoothedValues();
    for (SingleSpringAlg* s : bank.springs) s->clear();
    clearRateRings();
}

// ---------------------------------------------------------------- setters

// Every setter records its request only; applySettings derives the rest.
void MurmexAlg::setFeed(int f) { conditioning.feed.request(f < 0 ? 0 : f > 1 ? 1 : f); }

// Only the request is stored; the audio thread compares it with the running
// configuration at every inner frame and starts the fade itself, so no request can
// be lost to a fade that ends at the same moment.
void MurmexAlg::setSpringType(int t) { fade.targetType = t; }

void MurmexAlg::setMix(float g) { smoothing.dryTarget = g; }
void MurmexAlg::setOut(float g) { smoothing.wetTarget = g; }
void MurmexAlg::setSpread(float s) { smoothing.spreadTarget = s; }
void MurmexAlg::setPan(float p) { smoothing.panTarget = p; }
void MurmexAlg::setPanBal(int m) { panBal = m; }
void MurmexAlg::setMonoStereo(int m) { monoStereo = m; }
void MurmexAlg::setTrimLevel(float g) { conditioning.trimLevel = g; }
void MurmexAlg::setHPF(float hz) { conditioning.hpfFreq.request(hz); }
void MurmexAlg::setPresence(float v) { conditioning.presence.request(v); }
void MurmexAlg::setDamp(float v) { bank.damp.request(v); }
void MurmexAlg::setDecay(float v) { bank.decay.request(v); }
void MurmexAlg::setDiffusion(float v) { bank.diffusion.request(v); }
void MurmexAlg::setLowDamp(float v) { bank.lowDamp.request(v); }
void MurmexAlg::setToneBalance(float v) { bank.toneBalance.request(v); }

void MurmexAlg::applySettings() {
    applyConditioningSettings();
    applySpringSettings();
}

// The feed gate, the high-pass coefficient and the presence design.
void MurmexAlg::applyConditioningSettings() {
    int f;
    if (conditioning.feed.take(f)) conditioning.feedGate = 1 - f;
    float v;
    if (conditioning.hpfFreq.take(v)) applyHPF(v);
    if (conditioning.presence.take(v)) designPresence(v);
}

// Each setting of the springs, for all six at once.
void MurmexAlg::applySpringSettings() {
    float v;
    if (bank.damp.take(v)) applyDamp(v);
    if (bank.decay.take(v)) applyDecay(v);
    if (bank.diffusion.take(v)) applyDiffusion(v);
    if (bank.lowDamp.take(v)) applyLowDamp(v);
    if (bank.toneBalance.take(v)) applyToneBalance(v);
}

void MurmexAlg::applyHPF(float hz) { conditioning.hpfCoef = hpfCoefFor(hz, baseRate()); }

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
    conditioning.a1 = static_cast<float>(-2.0 * cosW0 / a0);
    conditioning.a2 = static_cast<float>((1.0 - alpha / A) / a0);
    conditioning.b0 = static_cast<float>((1.0 + alpha * A) / a0);
    conditioning.b1 = static_cast<float>(-2.0 * cosW0 / a0);
    conditioning.b2 = static_cast<float>((1.0 - alpha * A) / a0);
    conditioning.presenceGain = gain;
}

// f = 400 x 12.5^v Hz in double, handed to the springs as float.
void MurmexAlg::applyDamp(float v) {
    const float f = static_cast<float>(400.0 * std::pow(12.5, static_cast<double>(v)));
    for (SingleSpringAlg* s : bank.springs) s->setHighDampFreq(f);
}

void MurmexAlg::applyDecay(float v) {
    for (SingleSpringAlg* s : bank.springs) s->setDecay(v);
}

void MurmexAlg::applyDiffusion(float v) {
    for (SingleSpringAlg* s : bank.springs) s->setSpringDiffusion(v);
}

// f = 70 x 40^v Hz in double, handed to the springs as float.
void MurmexAlg::applyLowDamp(float v) {
    const float f = static_cast<float>(70.0 * std::pow(40.0, static_cast<double>(v)));
    for (SingleSpringAlg* s : bank.springs) s->setLowDampFreq(f);
}

void MurmexAlg::applyToneBalance(float v) {
    for (SingleSpringAlg* s : bank.springs) s->setTone(v);
}

// ---------------------------------------------------------------- meters

static float limitUnit(float v) {
    if (v > 1.0f) v = 1.0f;
    if (v < 0.0f) v = 0.0f;
    return v;
}

float MurmexAlg::getDryLevel() { return limitUnit(meters.dryMeter); }
float MurmexAlg::getWetLevel() { return limitUnit(meters.wetMeter); }
int MurmexAlg::getLatency() { return 0; }
float MurmexAlg::getInputMeter() { return meters.inputMeter; }
float MurmexAlg::getRightMeter() { return meters.rightMeter; }

float MurmexAlg::getLeftMeter() {
    const float v = limitUnit(meters.leftMeter);
    meters.leftMeter = v;
    return v;
}

// ---------------------------------------------------------------- block start

MurmexAlg::BlockCoefs MurmexAlg::blockStart() {
    applySettings();
    BlockCoefs bc;
    // Both coefficients: the power in double, rounded to float.
    bc.k = static_cast<float>(1.0 - std::pow(0.1091012, 5.0 / static_cast<double>(static_cast<float>(sampleRate))));
    bc.kf = static_cast<float>(1.0 - std::pow(0.1091012, 1.0 / 420.0));
    if (smoothing.panTarget > 0.9999f) smoothing.pan = 1.0f;
    bc.factor = rateIndex == 1 ? 2 : rateIndex == 2 ? 4 : 1;
    return bc;
}
