// Live processors: the meter recursion over the magnitudes queued by the output step.
#include "engine/MurmexAlg.h"

#include <cstring>
#include <emmintrin.h>

#include "engine/EngineSteps.h"
#include "engine/live/LiveSteps.h"

using namespace live;

// A meter step R' = max(m, f(R)), f(R) = double(float(0.99 R)), is monotone in
// R and f spreads over max, so k steps from R give max(the k steps from 0,
// f^k(R)). So runs of the magnitudes can go side by side, each but the first
// from 0, and be joined in order: a join needs f^k(R) only where it could
// exceed the later run's result Z. While normal, each f keeps at most
// 0.99 (1 + 2^-20) of its argument, so R b_k <= Z with Z normal settles it (an
// iterate that leaves the normal range stays below Z); otherwise the k decays run.
namespace {
struct MeterDecayBounds {
    double b[MurmexAlg::kBatch + 1];
    constexpr MeterDecayBounds() : b() {
        const double beta = 0.99 * (1.0 + 1.0 / 1048576.0);
        double v = 1.0 + 1.0 / 1073741824.0;  // room for the roundings of the table and of R b_k
        for (double& x : b) {
            x = v;
            v *= beta;
        }
    }
};
constexpr MeterDecayBounds kMeterDecayBounds;

// max(second, f^k(first)) for both meters.
__m128d joinMeterRuns(__m128d first, __m128d second, int k) {
    const __m128d bound = _mm_mul_pd(first, _mm_set1_pd(kMeterDecayBounds.b[k]));
    const __m128d settled =
        _mm_or_pd(_mm_cmpeq_pd(first, _mm_setzero_pd()),
                  _mm_and_pd(_mm_cmple_pd(bound, second), _mm_cmpge_pd(second, _mm_set1_pd(0x1p-126))));
    if (_mm_movemask_pd(settled) == 3) return second;
    const float zeros[2] = {0.0f, 0.0f};
    for (int i = 0; i < k; ++i) first = meterStep2(first, zeros);
    return _mm_max_pd(second, first);
}
} // namespace

// The meter recursion over the pending magnitudes from `from` on; empties them.
// Nothing overlaps it here, so a long recursion runs as four joined runs.
void MurmexAlg::stepPendingMeters(int from) {
    if (from < meters.pendingMeterCount) {
        __m128d peaks = metersVector(meters.wetMeter, meters.dryMeter);
        // Equal magnitudes on a reading that their step leaves as it is (a
        // silent track): the steps after it change nothing either.
        const __m128d first = meterStep2(peaks, meters.pendingMagnitudes[from]);
        bool rest = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castpd_si128(first), _mm_castpd_si128(peaks))) == 0xffff;
        for (int i = from + 1; rest && i < meters.pendingMeterCount; ++i)
            rest = std::memcmp(meters.pendingMagnitudes[i], meters.pendingMagnitudes[from], sizeof meters.pendingMagnitudes[i]) == 0;
        if (rest) from = meters.pendingMeterCount;
        const int L = (meters.pendingMeterCount - from) / 4;
        if (L >= 8) {
            const float(*m)[2] = meters.pendingMagnitudes + from;
            __m128d r1 = _mm_setzero_pd(), r2 = _mm_setzero_pd(), r3 = _mm_setzero_pd();
            for (int i = 0; i < L; ++i) {
                peaks = meterStep2(peaks, m[i]);
                r1 = meterStep2(r1, m[L + i]);
                r2 = meterStep2(r2, m[2 * L + i]);
                r3 = meterStep2(r3, m[3 * L + i]);
            }
            peaks = joinMeterRuns(joinMeterRuns(joinMeterRuns(peaks, r1, L), r2, L), r3, L);
            from += 4 * L;
        }
        for (int i = from; i < meters.pendingMeterCount; ++i) peaks = meterStep2(peaks, meters.pendingMagnitudes[i]);
        alignas(16) double p[2];
        _mm_store_pd(p, peaks);
        meters.wetMeter = static_cast<float>(p[0]);
        meters.dryMeter = static_cast<float>(p[1]);
    }
    meters.pendingMeterCount = 0;
}
