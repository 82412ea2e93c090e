// Real-time factor of the four block processors in the four spring configurations
// at the host rates 44.1, 48, 88.2, 96, 176.4 and 192 kHz: seconds of audio per CPU second, in
// host blocks of 512 frames. Names: <processor>/<configuration>/<rate> for the live
// engine, the same prefixed straightforward/ for the reference processors, both in
// one run. The memory of one engine and the vector level are in the context.
// ZYL_SIMD=sse2|avx2|avx512 picks a level; --benchmark_enable_random_interleaving
// spreads a busy machine's noise evenly over the cases.

#include <benchmark/benchmark.h>

#include <cstdio>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/MurmexAlg.h"
#include "engine/SingleSpringAlg.h"
#include "engine/simd/Kernels.h"
#include "engine/straightforward/MurmexAlg.h"

namespace {

constexpr int kBlock = 512;
constexpr int kBlocksPerIteration = 16;

template <class Engine>
using Processor = void (Engine::*)(float**, float**, int, int);

template <class Engine>
struct ProcessorCase {
    const char* name;
    Processor<Engine> fn;
};
template <class Engine>
const ProcessorCase<Engine> kProcessors[] = {
    {"full_stereo", &Engine::processFastReplacing},
    {"full_mono", &Engine::processFastReplacingMono},
    {"lowcpu_stereo", &Engine::processFastReplacingLowCPU},
    {"lowcpu_mono", &Engine::processFastReplacingMonoLowCPU},
};
const char* const kConfigurations[] = {"II", "III", "II_II", "III_III"};
const int kRates[] = {44100, 48000, 88200, 96000, 176400, 192000};

// Decaying tones with a little noise, one block-sized stretch per block of an iteration.
std::vector<float> signal(int frames, int rate, unsigned seed) {
    std::vector<float> s(frames);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int n = 0; n < frames; ++n) {
        const double t = double(n) / rate;
        s[n] = float(0.3 * std::exp(-4.0 * std::fmod(t, 0.25)) * std::sin(2 * M_PI * 196.0 * t) + 0.02 * u(rng));
    }
    return s;
}

template <class Engine>
void runProcessor(benchmark::State& state, Processor<Engine> fn, int configuration, int rate, bool silent) {
    auto engine = std::make_unique<Engine>();
    engine->setSpringType(configuration);
    engine->setDecay(0.7f);
    engine->setDiffusion(0.5f);
    engine->setMix(0.8f);
    engine->suspend();
    engine->setSampleRate(float(rate));
    engine->resume();

    const int frames = kBlock * kBlocksPerIteration;
    std::vector<float> inL = signal(frames, rate, 1), inR = signal(frames, rate, 2);
    if (silent) inL.assign(frames, 0.0f), inR.assign(frames, 0.0f);
    std::vector<float> outL(frames), outR(frames);
    auto iteration = [&] {
        for (int b = 0; b < kBlocksPerIteration; ++b) {
            float* in[2] = {inL.data() + b * kBlock, inR.data() + b * kBlock};
            float* out[2] = {outL.data() + b * kBlock, outR.data() + b * kBlock};
            ((*engine).*fn)(in, out, kBlock, 1);
        }
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
        benchmark::ClobberMemory();
    };
    iteration();  // warm-up: caches and a running tail

    for (auto _ : state) iteration();

    const double audioSeconds = double(frames) / rate * double(state.iterations());
    state.counters["rtf"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}

template <class Engine>
void registerAll(const std::string& prefix) {
    for (const ProcessorCase<Engine>& p : kProcessors<Engine>)
        for (int c = 0; c < 4; ++c)
            for (int rate : kRates) {
                const std::string name = prefix + p.name + "/" + kConfigurations[c] + "/" + std::to_string(rate);
                benchmark::RegisterBenchmark(name.c_str(), runProcessor<Engine>, p.fn, c, rate, false);
            }
    // A silent track: every state settles into the guard's residue.
    for (const ProcessorCase<Engine>& p : kProcessors<Engine>)
        for (int c = 0; c < 4; ++c) {
            const std::string name = prefix + "silence/" + p.name + "/" + kConfigurations[c] + "/48000";
            benchmark::RegisterBenchmark(name.c_str(), runProcessor<Engine>, p.fn, c, 48000, true);
        }
}

} // namespace

int main(int argc, char** argv) {
    // Everything an engine owns: the object and its six springs (all storage is
    // allocated at construction, none later).
    // In the context block of the report (console and JSON alike).
    benchmark::AddCustomContext("memory_per_engine_bytes", std::to_string(sizeof(MurmexAlg) + 6 * sizeof(SingleSpringAlg)));
    benchmark::AddCustomContext("memory_layout", "MurmexAlg " + std::to_string(sizeof(MurmexAlg)) +
                                                     " + 6 x SingleSpringAlg " + std::to_string(sizeof(SingleSpringAlg)));
    benchmark::AddCustomContext("vector_level", zyl::simd::isaName(zyl::simd::preferredIsa()));
    registerAll<MurmexAlg>("");
    registerAll<straightforward::MurmexAlg>("straightforward/");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
