// The straightforward step of each stage of the pipeline (MurmexAlg.h): the
// straightforward processors run them for every base sample and inner frame, the
// live ones where a value needs their rules or, for the expansion, right after a
// rate change.
#include "engine/MurmexAlg.h"

#include <type_traits>

#include "engine/EngineSteps.h"
#include "engine/SingleSpringAlg.h"
#include "engine/SpringRouting.h"

using namespace engine_steps;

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
    const float* wetL = factor != 1 ? rates.hostWetL : wetOutL;
    const float* wetR = factor != 1 ? rates.hostWetR : wetOutR;
    const float dry = smoothing.dryGain;
    float meter = meters.dryMeter;
    for (int n = 0; n < count; ++n) {
        // The input frame is read before the output frame at its place is written.
        const float xL = inL[n], xR = inR[n];
        outputFrame<G>(dry, xL, xR, wetL[n], wetR[n], factor == 1, meter, outL[n], outR[n]);
    }
    meters.dryMeter = meter;
}

// 2:1 or 4:1 reduction. Every host frame enters the pre rings (scaled by the factor)
// as it arrives; a base sample is formed when a group is complete. An incomplete
// group at the end stays in the rings (preFill) for the next call.
template <bool Mono>
int MurmexAlg::reduceToBaseRate(const float* inL, const float* inR, int count, int factor, int at) {
    const int mask = RateChangers::ringMask(factor);
    const float* taps = factor == 2 ? rates.halfbandTaps : rates.taps160;
    int nBase = 0;
    for (int n = 0; n < count; ++n) {
        rates.preIndex = (rates.preIndex + mask) & mask;
        // Stereo: factor x sample. Mono: the float sum of the inputs (2m), doubled at 4:1.
        if constexpr (Mono) {
            const float sum = inL[n] + inR[n];
            const float v = factor == 2 ? sum : 2.0f * sum;
            rates.preRingL[rates.preIndex] = v;
            rates.preRingR[rates.preIndex] = v;
        } else {
            const float scale = static_cast<float>(factor);
            rates.preRingL[rates.preIndex] = scale * inL[n];
            rates.preRingR[rates.preIndex] = scale * inR[n];
        }
        if (++rates.preFill == factor) {
            rates.preFill = 0;
            baseInL[at + nBase] = firMasked(taps, rates.preRingL, rates.preIndex, mask);
            if constexpr (Mono) baseInR[at + nBase] = baseInL[at + nBase];
            else baseInR[at + nBase] = firMasked(taps, rates.preRingR, rates.preIndex, mask);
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
    const int mask = RateChangers::ringMask(factor);
    const float* taps = factor == 2 ? rates.halfbandTaps : rates.taps160;
    for (int j = 0; j < nBase; ++j) {
        for (int q = 0; q < factor; ++q) {
            rates.postIndex = (rates.postIndex + mask) & mask;
            rates.postRingL[rates.postIndex] = q == 0 ? wetOutL[j] : 0.0f;
            rates.postRingR[rates.postIndex] = q == 0 ? wetOutR[j] : 0.0f;
            const int n = j * factor + q - groupOffset;
            if (n < 0) continue;
            rates.hostWetL[n] = firMasked(taps, rates.postRingL, rates.postIndex, mask);
            rates.hostWetR[n] = firMasked(taps, rates.postRingR, rates.postIndex, mask);
        }
    }
    // The previous base sample stands in for the missing one.
    const int previous = (rates.postIndex + factor - 1) & mask;
    const float estimateL = rates.postRingL[previous];
    const float estimateR = rates.postRingR[previous];
    for (int q = 0; q < rates.preFill; ++q) {
        const int n = count - rates.preFill + q;
        if (n < 0) continue;
        // The ring as it will be at frame q of the group: q zeros, the group's base
        // sample, then the entries it holds now.
        float accL = 0.0f, accR = 0.0f;
        for (int k = q; k <= mask; ++k) {
            const float vL = k == q ? estimateL : rates.postRingL[(rates.postIndex + k - q - 1) & mask];
            const float vR = k == q ? estimateR : rates.postRingR[(rates.postIndex + k - q - 1) & mask];
            accL += taps[k] * vL;
            accR += taps[k] * vR;
        }
        rates.hostWetL[n] = accL;
        rates.hostWetR[n] = accR;
    }
}

// Conditioning for base samples i0 .. i0 + n - 1: smoothing (the smoothed spread, pan
// and wet gain of each go to s, t and w) and conditioning (the decimator input of
// each channel to vL and vR; mono: both equal; the dry gain of each to dry, if
// given). Targets and coefficients are read
// once per call; the smoothed values and filter memories stay in registers
// meanwhile, and the chains of the two stages overlap.
template <bool Mono, class G>
void MurmexAlg::inputStage(int i0, int n, float k, float* s, float* t, float* w, float* vL, float* vR, float* dry) {
    const float dT = smoothing.dryTarget, wT = smoothing.wetTarget, sT = smoothing.spreadTarget, pT = smoothing.panTarget;
    float d = smoothing.dryGain, wg = smoothing.wetGain, sp = smoothing.spread, pn = smoothing.pan;
    const bool gated = conditioning.feedGate != 0;
    const float hpf = conditioning.hpfCoef;
    const PresenceCoefs pc{conditioning.b0, conditioning.b1, conditioning.b2, conditioning.a1, conditioning.a2};
    const float trim = conditioning.trimLevel;
    const float pGain = conditioning.presenceGain;
    float hL = conditioning.hpfStateL, hR = conditioning.hpfStateR;
    float mL[4], mR[4];
    for (int q = 0; q < 4; ++q) {
        mL[q] = conditioning.presenceStateL[q];
        mR[q] = conditioning.presenceStateR[q];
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
    smoothing.dryGain = d;
    smoothing.wetGain = wg;
    smoothing.spread = sp;
    smoothing.pan = pn;
    conditioning.hpfStateL = hL;
    conditioning.hpfStateR = hR;
    for (int q = 0; q < 4; ++q) {
        conditioning.presenceStateL[q] = mL[q];
        conditioning.presenceStateR[q] = mR[q];
    }
}

// Image for base samples i0 .. i0 + n - 1, with their interpolated pairs and
// smoothed spread, pan and wet gain.
void MurmexAlg::wetStages(int i0, int n, const float* yLs, const float* yRs, const float* spreads,
                          const float* pans, const float* wet, bool oneOutput) {
    const bool panLaw = panBal == 0;
    float meter = meters.wetMeter;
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
    meters.wetMeter = meter;
}

// Configuration fade, once per inner frame; returns the gain before this step.
// A request that differs from the running configuration starts (or, while fading
// in, restarts) the fade-out; the configuration switches at its bottom to the one
// requested then.
template <class G>
float MurmexAlg::ConfigurationFade::step(float kf) {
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

// The spring bank for one inner frame (SpringRouting.h): full springs run FullStep
// and make the wet pair, the others the light step.
template <MurmexAlg::SpringStep FullStep>
bool MurmexAlg::runSprings(int type, float L, float R, float g, float& wetL, float& wetR) {
    if (!isConfiguration(type)) return false;  // no spring runs, no new wet pair
    float o[kSpringCount] = {}, unused;
    for (int s = 0; s < kSpringCount; ++s) {
        const SpringRoute route = kSpringRouting[type][s];
        const float x = springInput(route.input, L, R);
        if (route.full) (bank.springs[s]->*FullStep)(x, &o[s]);
        else bank.springs[s]->processFrameLight(x, &unused);
    }
    return mixWet(type, g, o, wetL, wetR);
}

// The steps with the exact guard for the straightforward processors, with the fast
// guard for the live ones where they fall back to them.
template void MurmexAlg::inputStage<false, FastGuard>(int, int, float, float*, float*, float*, float*, float*, float*);
template void MurmexAlg::inputStage<true, FastGuard>(int, int, float, float*, float*, float*, float*, float*, float*);
template void MurmexAlg::writeOutput<FastGuard>(const float*, const float*, float*, float*, int, int, int, int);
template float MurmexAlg::ConfigurationFade::step<FastGuard>(float);
template int MurmexAlg::toBaseRate<false, ExactGuard>(const float*, const float*, int, int, int);
template int MurmexAlg::toBaseRate<true, ExactGuard>(const float*, const float*, int, int, int);
template void MurmexAlg::inputStage<false, ExactGuard>(int, int, float, float*, float*, float*, float*, float*, float*);
template void MurmexAlg::inputStage<true, ExactGuard>(int, int, float, float*, float*, float*, float*, float*, float*);
template void MurmexAlg::writeOutput<ExactGuard>(const float*, const float*, float*, float*, int, int, int, int);
template float MurmexAlg::ConfigurationFade::step<ExactGuard>(float);
template bool MurmexAlg::runSprings<&SingleSpringAlg::processFrame>(int, float, float, float, float&, float&);
template bool MurmexAlg::runSprings<&SingleSpringAlg::processFrameLowCPU>(int, float, float, float, float&, float&);
