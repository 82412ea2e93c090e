// Times the vector kernels at every level the processor runs, and the plain loop
// whose bits they give (tests/support/KernelReference.h; checked in tests/engine).
#include "engine/simd/Guard.h"
#include "engine/simd/Kernels.h"
#include "tests/support/KernelReference.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace zyl::simd;
using kernel_reference::KernelData;

namespace {

// III III of one sub-block: three kernels, two springs each, two halves.
// One sub-block's dispersion sums: nk kernels shared by ns springs each, two
// halves, nv frame vectors; per tap, or per ring position against reversed kernels.
void BM_Dispersion(benchmark::State& st, Isa isa, int taps, int nv, int nk, int ns, bool byPosition) {
    const Kernels& kr = kernelsFor(isa);
    KernelData d(1);
    kernel_reference::DispersionCase c(d, false, nk, ns, nv, taps, 6 * (2048 + 176) + 64);
    DispersionJob& job = c.job;
    // Windows of different springs apart in the cache, as in an engine.
    for (int g = 0; g < nk; ++g)
        for (int s = 0; s < ns; ++s) job.win[g][s] = c.rings.data() + 32 + (g * 2 + s) * (2048 + 176) + 101;
    if (byPosition) c.byPosition();
    for (auto _ : st) {
        kr.dispersion(job);
        benchmark::DoNotOptimize(c.out.data());
        benchmark::ClobberMemory();
    }
    const double macs = double(nk) * ns * 2 * nv * 8 * taps;
    st.counters["MAC/s"] = benchmark::Counter(macs, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Scalar(benchmark::State& st, int taps) {
    KernelData d(1);
    std::vector<float> kern(448), ring(2048);
    d.fill(kern, false);
    d.fill(ring, false);
    int k = 0;
    for (auto _ : st) {
        float s = kernel_reference::plainSum(ring.data() + 16 + k, kern.data(), taps);
        k = (k + 1) & 511;
        benchmark::DoNotOptimize(s);
    }
    st.counters["MAC/s"] = benchmark::Counter(double(taps), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// The kernels' bits are checked in tests/engine (VectorKernelTest.cpp).
int main(int argc, char** argv) {
    for (Isa isa : kernel_reference::machineLevels()) {
        for (bool byPosition : {false, true}) {
            const std::string n = std::string(isaName(isa)) + (byPosition ? "/by_position" : "/per_tap");
            benchmark::RegisterBenchmark((n + "/III_III/448/16frames").c_str(), BM_Dispersion, isa, 448, 2, 3, 2, byPosition);
            benchmark::RegisterBenchmark((n + "/III_III/448/8frames").c_str(), BM_Dispersion, isa, 448, 1, 3, 2, byPosition);
            benchmark::RegisterBenchmark((n + "/II/256/16frames").c_str(), BM_Dispersion, isa, 256, 2, 2, 1, byPosition);
        }
    }
    benchmark::RegisterBenchmark("scalar/plain_sum/448", BM_Scalar, 448);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
