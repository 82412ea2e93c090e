/*
 * Builds an engine, makes a repeatable stereo signal and pushes it through one of four block
 * processors. render allocates the output and calls run, which cuts the input into blocks and
 * hands them to callProc. The engine type is a template parameter, so the live engine and the
 * reference take the same path.
 */
#pragma once
// Driving the engine in tests: the four processors, signals and block cutting.

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "EngineStateProbe.h"
#include "engine/straightforward/MurmexAlg.h"
#include "tests/support/Seed.h"

enum class Proc { Full, Mono, LowCpu, MonoLowCpu };
inline const Proc kAllProcs[] = {Proc::Full, Proc::Mono, Proc::LowCpu, Proc::MonoLowCpu};
inline const char* procName(Proc p) {
    switch (p) {
    case Proc::Full: return "full_stereo";
    case Proc::Mono: return "full_mono";
    case Proc::LowCpu: return "lowcpu_stereo";
    // The default stands for MonoLowCpu and gives all paths a return value.
    default: return "lowcpu_mono";
    }
}

// Engine: the live MurmexAlg or straightforward::MurmexAlg (the reference).
template <class Engine>
void callProc(Engine& e, Proc p, float** in, float** out, int n) {
    switch (p) {
    case Proc::Full: e.processFastReplacing(in, out, n, 1); break;
    case Proc::Mono: e.processFastReplacingMono(in, out, n, 1); break;
    case Proc::LowCpu: e.processFastReplacingLowCPU(in, out, n, 1); break;
    case Proc::MonoLowCpu: e.processFastReplacingMonoLowCPU(in, out, n, 1); break;
    }
}

// Both channels must keep the same length, because size looks at the left one alone.
struct Stereo {
    std::vector<float> l, r;
    explicit Stereo(std::size_t n = 0, float fill = 0.0f) : l(n, fill), r(n, fill) {}
    std::size_t size() const { return l.size(); }
};

// Plucked tones and clicks on both channels, different per channel.
inline Stereo testSignal(std::size_t frames, std::uint32_t seed, float rate = 44100.0f) {
    Stereo s(frames);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (std::size_t n = 0; n < frames; ++n) {
        const double t = n / double(rate);
        // The envelope restarts twice a second, after falling to e^-3, about 5 percent.
        const double env = std::exp(-6.0 * std::fmod(t, 0.5));
        s.l[n] = float(0.4 * env * std::sin(2 * M_PI * 220.0 * t) + 0.05 * u(rng));
        s.r[n] = float(0.4 * env * std::sin(2 * M_PI * 330.0 * t + 1.0) + 0.05 * u(rng));
        // Left clicks come at 100, 9100, 18100 and right ones at 50, 7050, 14050, so the channels
        // differ in more than pitch.
        if (n % 9000 == 100) s.l[n] += 0.8f;
        if (n % 7000 == 50) s.r[n] -= 0.7f;
    }
    return s;
}

// Runs in through the engine in blocks of the given sizes (cycled), into out.
template <class Engine>
void run(Engine& e, Proc p, const Stereo& in, Stereo& out, const std::vector<int>& blocks) {
    std::size_t pos = 0, b = 0;
    std::vector<float> il, ir;
    while (pos < in.size()) {
        int n = blocks[b++ % blocks.size()];
        // Shortens the last block: 20000 frames in blocks of 512 end with one of 32. Sizes must be
        // positive, as a zero does not advance pos.
        if (n > int(in.size() - pos)) n = int(in.size() - pos);
        // The processors take non-const pointers, so they get copies and the caller's signal stays
        // unchanged.
        il.assign(in.l.begin() + pos, in.l.begin() + pos + n);
        ir.assign(in.r.begin() + pos, in.r.begin() + pos + n);
        float* ins[2] = {il.data(), ir.data()};
        float* outs[2] = {out.l.data() + pos, out.r.data() + pos};
        callProc(e, p, ins, outs, n);
        pos += n;
    }
}

template <class Engine>
Stereo render(Engine& e, Proc p, const Stereo& in, int block = 512) {
    // Starts as NaN so that a frame the processor fails to write stands out.
    Stereo out(in.size(), NAN);
    run(e, p, in, out, {block});
    return out;
}

// An engine as the effect leaves it after its resume at a host rate.
inline std::unique_ptr<MurmexAlg> makeEngine(float rate, int type = 0) {
    auto e = std::make_unique<MurmexAlg>();
    e->setSpringType(type);
    e->setDecay(0.7f);
    e->setDamp(0.6f);
    e->setDiffusion(0.5f);
    e->setHPF(40.0f);
    e->setPresence(0.3f);
    e->setTrimLevel(1.2f);
    e->setMix(0.8f);
    e->setOut(0.9f);
    e->setSpread(0.9f);
    e->suspend();
    // The rate index and the spring type take effect at the resume that follows, the type without
    // a fade, so tests start from a settled engine.
    e->setSampleRate(rate);
    e->resume();
    return e;
}

// Stricter than ==: 0.0 and -0.0 differ, while two NaNs with the same bits are equal.
inline bool bitsEqual(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
