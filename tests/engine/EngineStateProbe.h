/*
 * Reads and overwrites private state of the engine and its springs through references, so a probe
 * owns nothing and must not outlive its object. Settings wait in the engine as requests until a
 * block or a probe applies them. The engine probe therefore applies them before it returns a
 * derived value or a spring, while plain state such as the fade, the rings and the meters is read
 * as it stands. The spring probe applies nothing itself; take it from the engine probe after the
 * last setter call to see current values.
 */
#pragma once
// Test access to the engine's inner state: friends of the engine classes.

#include <cmath>
#include <cstdint>

#include "engine/MurmexAlg.h"
#include "engine/SingleSpringAlg.h"

class SpringProbe {
public:
    explicit SpringProbe(SingleSpringAlg& s) : s(s) {}
    int apDelay1() const { return s.apDelay1; }
    int apDelay2() const { return s.apDelay2; }
    int apIndex() const { return s.apIndex; }
    int writeIndex() const { return s.writeIndex; }
    // Frame distances of the geometry, measured from the write position.
    int lineDelayA() const { return (s.writeIndex - s.readIndexA) & SingleSpringAlg::kLineMask; }
    int lineDelayB() const { return (s.writeIndex - s.readIndexB) & SingleSpringAlg::kLineMask; }
    int injectOffset() const { return (s.writeIndex - s.injectIndex) & SingleSpringAlg::kLineMask; }
    int kernelIndex() const { return s.kernelIndex; }
    float loopGain() const { return s.loopGain; }
    float dampCoef() const { return s.dampCoef; }
    float highDampFreq() const { return s.highDampFreq; }
    float diffusion() const { return s.springDiffusion; }
    float rate() const { return s.rate; }
    float dwell() const { return s.springDwell; }
    const float* K() const { return s.K; }
    const float* K2() const { return s.K2; }
    // Writable access to the spring's own kernel, so changes act on the running spring.
    float* kernelForTest() { return s.K; }
    const float* kernelRingA() const { return s.kernelRingA; }
    const float* kernelRingB() const { return s.kernelRingB; }
    float* twoSample1() { return s.twoSample1; }
    float* twoSample2() { return s.twoSample2; }
    float* lineA() { return s.lineA; }
    float& dampState() { return s.dampState; }
    // Replaces the coefficient directly, past the decay setting; a decay applied later may
    // overwrite it.
    void setLoopGain(float g) { s.loopGain = g; }
    void setDiffusionCoef(float c) { s.springDiffusion = c; }

    struct Peak {
        float b0, b1, b2, a1, a2;
    };
    // The kernel-shaping peak designs at a rate: {P1, P2} for a gain in dB.
    static Peak designPeak(double f0Fraction, float w0, float rate, float gainDb) {
        // Works on a temporary peak, so a design can be checked without a spring and without
        // touching one.
        SingleSpringAlg::KernelPeak p;
        p.design(w0, kernelQ(f0Fraction, rate), gainDb);
        return {p.b0, p.b1, p.b2, p.a1, p.a2};
    }
    static float kernelQ(double f0Fraction, float rate) {
        const double R = rate;
        // The rate cancels out except for rounding. A fraction of 0.25 gives 7.5 x (1 -
        // 0.4999^2.8), about 6.42; the result nears 0 at 0.5 and turns negative above 0.5001.
        return static_cast<float>(7.5 * (1.0 - std::pow(f0Fraction * R / (0.5001 * R), 2.8)));
    }

private:
    SingleSpringAlg& s;
};

class MurmexProbe {
public:
    explicit MurmexProbe(MurmexAlg& e) : e(e) {}
    // The readers of derived values apply the pending requests first, as the next
    // block would.
    void settle() const { e.applySettings(); }
    // Returns the live spring, not a copy; i is 0 to 5 and is not checked.
    SingleSpringAlg& spring(int i) {
        settle();
        return *e.bank.springs[i];
    }
    float sampleRate() const { return e.sampleRate; }
    int rateIndex() const { return e.rateIndex; }
    // The comma runs settle first and then yields the coefficient, so even this const reader can
    // change the engine.
    float hpfCoef() const { return settle(), e.conditioning.hpfCoef; }
    // The latest request, applied or not, which is why it can read 20 Hz while the coefficient
    // still belongs to 10 Hz.
    float hpfFreq() const { return e.conditioning.hpfFreq.latest(); }
    int feed() const { return e.conditioning.feed.latest(); }
    int feedGate() const { return settle(), e.conditioning.feedGate; }
    float b0() const { return settle(), e.conditioning.b0; }
    float b1() const { return settle(), e.conditioning.b1; }
    float b2() const { return settle(), e.conditioning.b2; }
    float a1() const { return settle(), e.conditioning.a1; }
    float a2() const { return settle(), e.conditioning.a2; }
    float presenceGain() const { return settle(), e.conditioning.presenceGain; }
    // Returned by reference without settling, so a test sees what the last frame or resume left
    // and can also set it.
    int& fadeState() { return e.fade.fadeState; }
    float& fadeGain() { return e.fade.fadeGain; }
    int currentType() const { return e.fade.currentType; }
    int targetType() const { return e.fade.targetType; }
    int phaseCounter() const { return e.decimation.phaseCounter; }
    int outIndex() const { return e.interpolation.outIndex; }
    float& dryGain() { return e.smoothing.dryGain; }
    float& pan() { return e.smoothing.pan; }
    float dryTarget() const { return e.smoothing.dryTarget; }
    float wetGain() const { return e.smoothing.wetGain; }
    float spread() const { return e.smoothing.spread; }
    void setDryMeter(float v) { e.meters.dryMeter = v; }
    float dryMeter() const { return e.meters.dryMeter; }
    float wetMeter() const { return e.meters.wetMeter; }
    void setWetMeter(float v) { e.meters.wetMeter = v; }
    float* outRingL() { return e.interpolation.outRingL; }
    float* outRingR() { return e.interpolation.outRingR; }
    float* preRingL() { return e.rates.preRingL; }
    float* postRingR() { return e.rates.postRingR; }
    float* presenceStateL() { return e.conditioning.presenceStateL; }
    float& hpfStateR() { return e.conditioning.hpfStateR; }
    const float* baseInL() const { return e.baseInL; }
    const float* decTaps() const { return e.decimation.decTaps; }
    const float* interpTaps() const { return e.interpolation.interpTaps; }
    const float* halfbandTaps() const { return e.rates.halfbandTaps; }
    const float* taps160() const { return e.rates.taps160; }
    void setHpfCoef(float c) {
        // Settling first uses up pending requests, which would otherwise replace c at the next
        // settle. A later high-pass or rate request still replaces it.
        settle();
        e.conditioning.hpfCoef = c;
    }
    int preFill() const { return e.rates.preFill; }

    // The inner-frame routing alone, with the full or low-CPU step.
    bool runSprings(bool lowCpu, int type, float L, float R, float g, float& wl, float& wr) {
        // Brings the spring coefficients up to date, since no block runs here to do it. The step
        // is a template argument, so the choice is made between two instances; the wet pair comes
        // back in wl and wr.
        settle();
        return lowCpu ? e.runSprings<&SingleSpringAlg::processFrameLowCPU>(type, L, R, g, wl, wr)
                      : e.runSprings<&SingleSpringAlg::processFrame>(type, L, R, g, wl, wr);
    }

private:
    MurmexAlg& e;
};
