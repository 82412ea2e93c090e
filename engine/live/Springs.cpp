// Live processors: the inner frames of a batch: decimation sums, fade, the spring
// bank in chunks of frames, the wet pairs into the spring-output ring.
#include "engine/MurmexAlg.h"

#include <cstring>
#include <emmintrin.h>

#include "engine/EngineSteps.h"
#include "engine/SingleSpringAlg.h"
#include "engine/SpringRouting.h"
#include "engine/live/LiveSteps.h"
#include "engine/simd/Guard.h"
#include "engine/simd/Kernels.h"

using zyl::simd::guard;

template <bool Mono, bool LowCpu>
void MurmexAlg::runFastFrames(int frames, int firstGroup, float kf) {
    // Decimation sums of all frames: lane f is the frame of group firstGroup + f.
    int b = firstGroup & Decimation::kGroupMask;
    if (b < 63) b += 128;
    zyl::simd::PolyphaseJob dec{};
    dec.taps = decimation.decTaps;
    dec.factor = 4;
    dec.count = 256;
    dec.nc = Mono ? 1 : 2;
    dec.nv = (frames + 7) / 8;
    dec.out = decimation.decOut;
    for (int r = 0; r < 4; ++r) {
        dec.phase[0][r] = decimation.decPhaseL[r] + b;
        dec.phase[1][r] = decimation.decPhaseR[r] + b;
    }
    kernels->polyphase(dec);
    const float* sumsL = decimation.decOut;
    const float* sumsR = Mono ? decimation.decOut : decimation.decOut + dec.nv * 8;

    // Fade and spring inputs, frame by frame; runs of one configuration.
    float springOut[6][kMaxFrames];  // a row per spring
    float inLs[kMaxFrames], inRs[kMaxFrames], gains[kMaxFrames];
    int types[kMaxFrames];
    for (int f = 0; f < frames; ++f) {
        const float gOld = fade.step<engine_steps::FastGuard>(kf);
        inLs[f] = guard(sumsL[f] * gOld);
        inRs[f] = Mono ? inLs[f] : guard(sumsR[f] * gOld);
        types[f] = fade.currentType;
        gains[f] = fade.fadeGain;
    }
    for (int a = 0; a < frames;) {
        int e = a + 1;
        while (e < frames && types[e] == types[a]) ++e;
        float* rows[6];
        for (int s = 0; s < 6; ++s) rows[s] = springOut[s] + a;
        runSpringRun<LowCpu>(types[a], inLs + a, inRs + a, e - a, rows);
        a = e;
    }

    // Wet pairs into the spring-output ring, four copies of each side.
    for (int f = 0; f < frames; ++f) {
        interpolation.outPairIndex = (interpolation.outPairIndex + Interpolation::kPairMask) & Interpolation::kPairMask;
        float* p = interpolation.outPairs + interpolation.outPairIndex * 8;
        float wetL, wetR;
        const float o[6] = {springOut[0][f], springOut[1][f], springOut[2][f],
                            springOut[3][f], springOut[4][f], springOut[5][f]};
        if (engine_steps::mixWet(types[f], gains[f], o, wetL, wetR)) {
            const float gl = guard(wetL), gr = guard(wetR);
            for (int l = 0; l < 4; ++l) {
                p[l] = gl;
                p[4 + l] = gr;
            }
        } else {
            // No new pair: the entry keeps what a 64-entry ring would hold.
            std::memcpy(p, interpolation.outPairs + ((interpolation.outPairIndex + Interpolation::kRing) & Interpolation::kPairMask) * 8, 8 * sizeof(float));
        }
        std::memcpy(p + Interpolation::kPairs * 8, p, 8 * sizeof(float));
    }
}

// One run of frames in one configuration: every spring steps through all of
// them, the full ones with their dispersion sums formed together per chunk.
template <bool LowCpu>
void MurmexAlg::runSpringRun(int type, const float* L, const float* R, int n, float* const* out) {
    using namespace engine_steps;
    if (!isConfiguration(type)) return;  // no spring runs
    const SpringRoute* route = kSpringRouting[type];
    float in[kSpringCount][kMaxFrames];
    for (int s = 0; s < kSpringCount; ++s)
        for (int f = 0; f < n; ++f) in[s][f] = springInput(route[s].input, L[f], R[f]);
    // Full springs grouped by kernel (twins share the kernel loads).
    int members[6][2], groupSize[6], nk = 0;
    int limit = SingleSpringAlg::kMaxChunk;
    for (int s = 0; s < 6; ++s) {
        if (!route[s].full) continue;
        if (bank.springs[s]->chunkLimit() < limit) limit = bank.springs[s]->chunkLimit();
        int g = 0;
        while (g < nk && !(bank.kernelTwin[members[g][0]] == bank.kernelTwin[s] && groupSize[g] < 2)) ++g;
        if (g == nk) groupSize[nk++] = 0;
        members[g][groupSize[g]++] = s;
    }
    bool uniform = true;
    for (int g = 1; g < nk; ++g) uniform &= groupSize[g] == groupSize[0];
    // The sums cost by vectors of eight frames: a limit below sixteen takes
    // chunks of eight, not three part-filled pairs of vectors per 32 frames.
    // (The AVX-512 sums take sixteen frames in one register: there the chunks
    // are shared out evenly.)
    int size;
    if (kernels->isa == zyl::simd::Isa::Avx512 || limit < 8) {
        const int chunks = (n + limit - 1) / limit;
        size = (n + chunks - 1) / chunks;
    } else {
        size = limit >= 16 ? 16 : 8;
    }
    // Light springs whose limit allows the same chunks go along in lockstep.
    bool together[6];
    for (int s = 0; s < 6; ++s) together[s] = !route[s].full && bank.springs[s]->chunkLimit() >= size;
    for (int a = 0; a < n; a += size) {
        const int m = n - a < size ? n - a : size;
        const int nv = m > 8 ? 2 : 1;
        for (int g = 0; g < nk; ++g)
            for (int j = 0; j < groupSize[g]; ++j) bank.springs[members[g][j]]->prepareChunk(m, *kernels);
        if (uniform) {
            for (int g = 0; g < nk; g += 3) dispersionSums<LowCpu>(members + g, nk - g < 3 ? nk - g : 3, groupSize[0], nv);
        } else {
            for (int g = 0; g < nk; ++g)
                for (int j = 0; j < groupSize[g]; ++j) {
                    int single[1][2] = {{members[g][j], 0}};
                    dispersionSums<LowCpu>(single, 1, 1, nv);
                }
        }
        SingleSpringAlg::ChunkEnd ends[6];
        int count = 0;
        for (int s = 0; s < 6; ++s) {
            if (route[s].full) {
                ends[count++] = {bank.springs[s], in[s] + a, bank.springSums[s], out[s] + a};
            } else if (together[s]) {
                bank.springs[s]->prepareChunk(m, *kernels);
                ends[count++] = {bank.springs[s], in[s] + a, nullptr, out[s] + a};
            }
        }
        SingleSpringAlg::finishChunks(ends, count, nv, m, LowCpu, *kernels);
    }
    // The other light springs, each in chunks of its own limit.
    for (int s = 0; s < 6; ++s) {
        if (route[s].full || together[s]) continue;
        SingleSpringAlg& sp = *bank.springs[s];
        for (int a = 0; a < n;) {
            const int m = n - a < sp.chunkLimit() ? n - a : sp.chunkLimit();
            sp.prepareChunk(m, *kernels);
            sp.finishLightChunk(in[s] + a, out[s] + a, m);
            a += m;
        }
    }
}

template <bool LowCpu>
void MurmexAlg::dispersionSums(const int (*members)[2], int nk, int ns, int nv) {
    zyl::simd::DispersionJob job{};
    job.nk = nk;
    job.ns = ns;
    job.nv = nv;
    job.taps = LowCpu ? SingleSpringAlg::kLowCpuTaps : SingleSpringAlg::kFullTaps;
    bool finite = true;
    for (int g = 0; g < nk; ++g) {
        job.kernel[g] = bank.springs[members[g][0]]->kernel(LowCpu);
        job.reversed[g] = bank.springs[members[g][0]]->reversedKernel(LowCpu);
        for (int j = 0; j < ns; ++j) {
            job.win[g][j] = bank.springs[members[g][j]]->chunkWindow(nv);
            job.out[g][j] = bank.springSums[members[g][j]];
            finite &= bank.springs[members[g][j]]->reversedKernel(LowCpu) != nullptr;
        }
    }
    // The per-position form only where every ring the job reads is finite.
    if (!finite)
        for (int g = 0; g < nk; ++g) job.reversed[g] = nullptr;
    kernels->dispersion(job);
}

template void MurmexAlg::runFastFrames<false, false>(int, int, float);
template void MurmexAlg::runFastFrames<false, true>(int, int, float);
template void MurmexAlg::runFastFrames<true, false>(int, int, float);
template void MurmexAlg::runFastFrames<true, true>(int, int, float);
