// Real-time factor of the four block processors in the four spring configurations
// at the host rates 44.1, 48, 96 and 192 kHz: seconds of audio per CPU second, in
// host blocks of 512 frames. Names: <processor>/<configuration>/<rate>.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/MurmexAlg.h"

namespace {

constexpr int kBlock = 512;
constexpr int kBlocksPerIteration = 16;

using Processor = void (MurmexAlg::*)(float**, float**, int, int);

struct ProcessorCase {
    const char* name;
    Processor fn;
};
const ProcessorCase kProcessors[] = {
    {"full_stereo", &MurmexAlg::processFastReplacing},
    {"full_mono", &MurmexAlg::processFastReplacingMono},
    {"lowcpu_stereo", &MurmexAlg::processFastReplacingLowCPU},
    {"lowcpu_mono", &MurmexAlg::processFastReplacingMonoLowCPU},
};
const char* const kConfigurations[] = {"II", "III", "II_II", "III_III"};
const int kRates[] = {44100, 48000, 96000, 192000};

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

void runProcessor(benchmark::State& state, Processor fn, int configuration, int rate) {
    auto engine = std::make_unique<MurmexAlg>();
    engine->setSpringType(configuration);
    engine->setDecay(0.7f);
    engine->setDiffusion(0.5f);
    engine->setMix(0.8f);
    engine->suspend();
    engine->setSampleRate(float(rate));
    engine->resume();

    const int frames = kBlock * kBlocksPerIteration;
    std::vector<float> inL = signal(frames, rate, 1), inR = signal(frames, rate, 2);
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

const bool registered = [] {
    for (const ProcessorCase& p : kProcessors)
        for (int c = 0; c < 4; ++c)
            for (int rate : kRates) {
                const std::string name = std::string(p.name) + "/" + kConfigurations[c] + "/" + std::to_string(rate);
                benchmark::RegisterBenchmark(name.c_str(), runProcessor, p.fn, c, rate);
            }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
