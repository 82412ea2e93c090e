// Kernel bodies shared by the SSE2 and the AVX2 translation unit. Each unit
// includes this file inside its own anonymous namespace with its vector type V
// (V::kWidth lanes of float: load, store, add, mul, broadcast, zero), so no
// symbol of one level can stand in for the other at link time.
//
#define ZYL_UNROLL _Pragma("GCC unroll 32")

// Every lane holds one sum; the tap loops run in ascending order and each
// step is acc = acc + (x * k) with a separate multiply, so a lane's result is
// the plain scalar loop's, whatever the width.

template <class V, int NK, int NS, int NV>
inline void dispersionPass(const DispersionJob& job, int v0, int laneOff) {
    constexpr int NW = NK * NS * 2 * NV;
    typename V::T acc[NW];
    ZYL_UNROLL
    for (int w = 0; w < NW; ++w) acc[w] = V::zero();
    const float* kern[NK];
    const float* base[NK][NS];
    ZYL_UNROLL
    for (int g = 0; g < NK; ++g) {
        kern[g] = job.kernel[g];
        ZYL_UNROLL
        for (int s = 0; s < NS; ++s) base[g][s] = job.win[g][s] - 8 * v0 + laneOff;
    }
    const int n = job.taps;
    for (int j = 0; j < n; ++j) {
        ZYL_UNROLL
        for (int g = 0; g < NK; ++g) {
            const typename V::T kj = V::broadcast(kern[g] + j);
            ZYL_UNROLL
            for (int s = 0; s < NS; ++s) {
                ZYL_UNROLL
                for (int h = 0; h < 2; ++h) {
                    ZYL_UNROLL
                    for (int v = 0; v < NV; ++v) {
                        const int w = ((g * NS + s) * 2 + h) * NV + v;
                        const float* x = base[g][s] + h * kRingBOffset - 8 * v + j;
                        acc[w] = V::add(acc[w], V::mul(V::load(x), kj));
                    }
                }
            }
        }
    }
    ZYL_UNROLL
    for (int g = 0; g < NK; ++g)
        ZYL_UNROLL
        for (int s = 0; s < NS; ++s)
            ZYL_UNROLL
            for (int h = 0; h < 2; ++h)
                ZYL_UNROLL
                for (int v = 0; v < NV; ++v) {
                    const int w = ((g * NS + s) * 2 + h) * NV + v;
                    V::store(job.out[g][s] + (h * job.nv + v0 + v) * 8 + laneOff, acc[w]);
                }
}

template <class V, int NK, int NS>
inline void dispersionShape(const DispersionJob& job) {
    // At most twelve accumulators per pass: the sixteen vector registers of
    // x86-64 also hold the kernel broadcast and a product.
    for (int laneOff = 0; laneOff < 8; laneOff += V::kWidth) {
        if (job.nv == 2 && NK * NS * 4 <= 12) {
            dispersionPass<V, NK, NS, 2>(job, 0, laneOff);
        } else {
            for (int v = 0; v < job.nv; ++v) dispersionPass<V, NK, NS, 1>(job, v, laneOff);
        }
    }
}

// The per-position form (DispersionJob::reversed): lanes of NV frame vectors
// starting at vector v0, for kernels g0 .. g0 + NK - 1 and all their springs.
template <class V, int NK, int NS, int NV>
inline void dispersionByPositionPass(const DispersionJob& job, int g0, int v0, int laneOff) {
    constexpr int NW = NK * NS * 2;
    typename V::T acc[NW][NV];
    ZYL_UNROLL
    for (int w = 0; w < NW; ++w)
        ZYL_UNROLL
        for (int v = 0; v < NV; ++v) acc[w][v] = V::zero();
    const int n = job.taps;
    // Lane l of vector v weighs ring position P (relative to the window) with
    // tap P + 8v - l, a zero outside 0 .. n - 1.
    const long first = -8 * (v0 + NV - 1), last = n + 6 - 8 * v0;
    // The kernels move down as the positions move up: a pointer of their own
    // each, so that every ring read is a base plus the position.
    const float* kp[NK];
    const float* x[NK * NS];
    ZYL_UNROLL
    for (int g = 0; g < NK; ++g) {
        kp[g] = job.reversed[g0 + g] + kReversedPad + n - 1 - 8 * v0 + laneOff - first;
        ZYL_UNROLL
        for (int s = 0; s < NS; ++s) x[g * NS + s] = job.win[g0 + g][s];
    }
    // Two positions a round halve the pointer steps, which the front end
    // would otherwise have to issue beside the arithmetic.
#pragma GCC unroll 2
    for (long P = first; P <= last; ++P) {
        ZYL_UNROLL
        for (int g = 0; g < NK; ++g) {
            typename V::T k[NV];
            ZYL_UNROLL
            for (int v = 0; v < NV; ++v) {
                k[v] = V::load(kp[g] - 8 * v);
                // One load for all windows of the kernel, not one folded into each multiply.
                __asm__("" : "+x"(k[v]));
            }
            --kp[g];
            __asm__("" : "+r"(kp[g]));
            ZYL_UNROLL
            for (int s = 0; s < NS; ++s)
                ZYL_UNROLL
                for (int h = 0; h < 2; ++h) {
                    const int w = (g * NS + s) * 2 + h;
                    const typename V::T b = V::broadcast(x[g * NS + s] + (P + h * kRingBOffset));
                    ZYL_UNROLL
                    for (int v = 0; v < NV; ++v) acc[w][v] = V::add(acc[w][v], V::mul(b, k[v]));
                }
        }
    }
    ZYL_UNROLL
    for (int g = 0; g < NK; ++g)
        ZYL_UNROLL
        for (int s = 0; s < NS; ++s)
            ZYL_UNROLL
            for (int h = 0; h < 2; ++h)
                ZYL_UNROLL
                for (int v = 0; v < NV; ++v)
                    V::store(job.out[g0 + g][s] + (h * job.nv + v0 + v) * 8 + laneOff, acc[(g * NS + s) * 2 + h][v]);
}

template <class V, int NK, int NS>
inline void dispersionByPositionShape(const DispersionJob& job) {
    // Up to twelve accumulators per pass; the ring broadcast serves both frame
    // vectors, so the kernels are split before the vectors are.
    for (int laneOff = 0; laneOff < 8; laneOff += V::kWidth) {
        if (job.nv == 2 && NK * NS * 4 <= 12) {
            dispersionByPositionPass<V, NK, NS, 2>(job, 0, 0, laneOff);
        } else if (job.nv == 2) {
            for (int g = 0; g < NK; ++g) dispersionByPositionPass<V, 1, NS, 2>(job, g, 0, laneOff);
        } else {
            for (int v = 0; v < job.nv; ++v) dispersionByPositionPass<V, NK, NS, 1>(job, 0, v, laneOff);
        }
    }
}

template <class V>
inline void dispersion(const DispersionJob& job) {
    // Per ring position where allowed.
    if (job.reversed[0] != nullptr) {
        switch (job.nk * 4 + job.ns) {
        case 1 * 4 + 1: dispersionByPositionShape<V, 1, 1>(job); break;
        case 1 * 4 + 2: dispersionByPositionShape<V, 1, 2>(job); break;
        case 2 * 4 + 1: dispersionByPositionShape<V, 2, 1>(job); break;
        case 2 * 4 + 2: dispersionByPositionShape<V, 2, 2>(job); break;
        case 3 * 4 + 1: dispersionByPositionShape<V, 3, 1>(job); break;
        case 3 * 4 + 2: dispersionByPositionShape<V, 3, 2>(job); break;
        default: break;
        }
        return;
    }
    switch (job.nk * 4 + job.ns) {
    case 1 * 4 + 1: dispersionShape<V, 1, 1>(job); break;
    case 1 * 4 + 2: dispersionShape<V, 1, 2>(job); break;
    case 2 * 4 + 1: dispersionShape<V, 2, 1>(job); break;
    case 2 * 4 + 2: dispersionShape<V, 2, 2>(job); break;
    case 3 * 4 + 1: dispersionShape<V, 3, 1>(job); break;
    case 3 * 4 + 2: dispersionShape<V, 3, 2>(job); break;
    default: break;
    }
}

template <class V, int F, int NC, int NV>
inline void polyphasePass(const PolyphaseJob& job, int v0, int laneOff) {
    constexpr int NW = NC * NV;
    typename V::T acc[NW];
    ZYL_UNROLL
    for (int w = 0; w < NW; ++w) acc[w] = V::zero();
    const float* ph[NC][F];
    ZYL_UNROLL
    for (int c = 0; c < NC; ++c)
        ZYL_UNROLL
        for (int r = 0; r < F; ++r) ph[c][r] = job.phase[c][r] + 8 * v0 + laneOff;
    const float* t = job.taps;
    const int groups = job.count / F;
    for (int m = 0; m < groups; ++m) {
        ZYL_UNROLL
        for (int q = 0; q < F; ++q) {
            const typename V::T tk = V::broadcast(t + m * F + q);
            ZYL_UNROLL
            for (int c = 0; c < NC; ++c)
                ZYL_UNROLL
                for (int v = 0; v < NV; ++v) {
                    const float* x = ph[c][F - 1 - q] + 8 * v - m;
                    acc[c * NV + v] = V::add(acc[c * NV + v], V::mul(tk, V::load(x)));
                }
        }
    }
    ZYL_UNROLL
    for (int c = 0; c < NC; ++c)
        ZYL_UNROLL
        for (int v = 0; v < NV; ++v) V::store(job.out + (c * job.nv + v0 + v) * 8 + laneOff, acc[c * NV + v]);
}

// Up to eight accumulators a pass: one channel takes all its vectors at once
// (each sum is a chain of dependent adds, so the more side by side the better),
// two channels four vectors each.
template <class V, int F, int NC>
inline void polyphaseVectors(const PolyphaseJob& job, int v0, int nv, int laneOff) {
    switch (nv) {
    case 1: polyphasePass<V, F, NC, 1>(job, v0, laneOff); break;
    case 2: polyphasePass<V, F, NC, 2>(job, v0, laneOff); break;
    case 3: polyphasePass<V, F, NC, 3>(job, v0, laneOff); break;
    case 4: polyphasePass<V, F, NC, 4>(job, v0, laneOff); break;
    case 5: if constexpr (NC == 1) polyphasePass<V, F, NC, 5>(job, v0, laneOff); break;
    case 6: if constexpr (NC == 1) polyphasePass<V, F, NC, 6>(job, v0, laneOff); break;
    case 7: if constexpr (NC == 1) polyphasePass<V, F, NC, 7>(job, v0, laneOff); break;
    case 8: if constexpr (NC == 1) polyphasePass<V, F, NC, 8>(job, v0, laneOff); break;
    default: break;
    }
}

template <class V, int F>
inline void polyphaseFactor(const PolyphaseJob& job) {
    for (int laneOff = 0; laneOff < 8; laneOff += V::kWidth) {
        if (job.nc == 1) {
            polyphaseVectors<V, F, 1>(job, 0, job.nv, laneOff);
        } else {
            for (int v0 = 0; v0 < job.nv; v0 += 4)
                polyphaseVectors<V, F, 2>(job, v0, job.nv - v0 < 4 ? job.nv - v0 : 4, laneOff);
        }
    }
}

template <class V>
inline void polyphase(const PolyphaseJob& job) {
    if (job.factor == 4) polyphaseFactor<V, 4>(job);
    else if (job.factor == 2) polyphaseFactor<V, 2>(job);
}

template <class V, int NG>
inline void interpolationPass(const InterpolationJob& job, int g0, int laneOff) {
    typename V::T acc[NG];
    ZYL_UNROLL
    for (int g = 0; g < NG; ++g) acc[g] = V::zero();
    const float* x = job.ring + (job.first - g0) * 8 + laneOff;
    const float* t = job.taps8 + laneOff;
    // Group g + 1 reads at tap k + 1 the entry group g read at tap k: rounds
    // of six taps let each entry stay in one register, without moves.
#pragma GCC unroll 6
    for (int k = 0; k < 64; ++k) {
        const typename V::T tk = V::load(t + k * 8);
        ZYL_UNROLL
        for (int g = 0; g < NG; ++g) acc[g] = V::add(acc[g], V::mul(tk, V::load(x + (k - g) * 8)));
    }
    ZYL_UNROLL
    for (int g = 0; g < NG; ++g) V::store(job.out + (g0 + g) * 8 + laneOff, acc[g]);
}

template <class V>
inline void interpolation(const InterpolationJob& job) {
    // Six groups in flight hide the latency of the adds and leave registers
    // for the entries they share.
    for (int laneOff = 0; laneOff < 8; laneOff += V::kWidth) {
        int g = 0;
        for (; g + 6 <= job.groups; g += 6) interpolationPass<V, 6>(job, g, laneOff);
        switch (job.groups - g) {
        case 1: interpolationPass<V, 1>(job, g, laneOff); break;
        case 2: interpolationPass<V, 2>(job, g, laneOff); break;
        case 3: interpolationPass<V, 3>(job, g, laneOff); break;
        case 4: interpolationPass<V, 4>(job, g, laneOff); break;
        case 5: interpolationPass<V, 5>(job, g, laneOff); break;
        default: break;
        }
    }
}

template <class V, bool Exact>
inline bool springFinishAs(const SpringFinishJob& job) {
    using T = typename V::T;
    static constexpr int W = V::kWidth, H = 8 / W;
    const int n = job.n;
    // Frames by spring in, springs by frame for the recursion, and back.
    alignas(32) float colA[16][8], colB[16][8], colD[16][8], colU[16][8];
    auto transpose = [](const float (*rows)[16], float (*cols)[8], int f0, int h) {
        T r[W];
        ZYL_UNROLL
        for (int i = 0; i < W; ++i) r[i] = V::load(rows[h * W + i] + f0);
        V::transpose(r);
        ZYL_UNROLL
        for (int i = 0; i < W; ++i) V::store(cols[f0 + i] + h * W, r[i]);
    };
    auto transposeBack = [](const float (*cols)[8], float (*rows)[16], int f0, int h) {
        T r[W];
        ZYL_UNROLL
        for (int i = 0; i < W; ++i) r[i] = V::load(cols[f0 + i] + h * W);
        V::transpose(r);
        ZYL_UNROLL
        for (int i = 0; i < W; ++i) V::store(rows[h * W + i] + f0, r[i]);
    };
    for (int f0 = 0; f0 < n; f0 += W)
        ZYL_UNROLL
        for (int h = 0; h < H; ++h) {
            transpose(job.sumA, colA, f0, h);
            transpose(job.sumB, colB, f0, h);
        }
    T z1a[H], z2a[H], z1b[H], z2b[H], damp[H], dc[H];
    ZYL_UNROLL
    for (int h = 0; h < H; ++h) {
        z1a[h] = V::load(job.state + 0 * 8 + h * W);
        z2a[h] = V::load(job.state + 1 * 8 + h * W);
        z1b[h] = V::load(job.state + 2 * 8 + h * W);
        z2b[h] = V::load(job.state + 3 * 8 + h * W);
        damp[h] = V::load(job.state + 4 * 8 + h * W);
        dc[h] = V::load(job.state + 5 * 8 + h * W);
    }
    const T c = V::set1(job.twoSampleCoef);
    auto G = [](T v) { return Exact ? V::guard(v) : v; };
    // The smallest magnitude met: a NaN never lowers it (min keeps its second
    // operand), but a NaN anywhere reaches damp or u of its frame, which must be finite.
    T smallest = V::set1(1.0f), bad = V::zero();
    for (int f = 0; f < n; ++f) {
        ZYL_UNROLL
        for (int h = 0; h < H; ++h) {
            const T sa = G(V::load(colA[f] + h * W));
            const T e = G(V::add(sa, V::mul(c, z2a[h])));
            const T a = G(V::sub(z2a[h], V::mul(c, e)));
            z2a[h] = z1a[h];
            z1a[h] = e;
            damp[h] = G(V::add(V::mul(V::sub(a, damp[h]), dc[h]), damp[h]));
            V::store(colD[f] + h * W, damp[h]);
            const T sb = G(V::load(colB[f] + h * W));
            const T e2 = G(V::add(sb, V::mul(c, z2b[h])));
            const T u = G(V::sub(z2b[h], V::mul(c, e2)));
            z2b[h] = z1b[h];
            z1b[h] = e2;
            V::store(colU[f] + h * W, u);
            if constexpr (Exact) {
                bad = V::either(bad, V::notFinite(u));
                continue;
            }
            smallest = V::min(V::abs(sa), smallest);
            smallest = V::min(V::abs(e), smallest);
            smallest = V::min(V::abs(a), smallest);
            smallest = V::min(V::abs(damp[h]), smallest);
            smallest = V::min(V::abs(sb), smallest);
            smallest = V::min(V::abs(e2), smallest);
            smallest = V::min(V::abs(u), smallest);
            bad = V::either(bad, V::either(V::notFinite(damp[h]), V::notFinite(u)));
        }
    }
    ZYL_UNROLL
    for (int h = 0; h < H; ++h) {
        V::store(job.state + 0 * 8 + h * W, z1a[h]);
        V::store(job.state + 1 * 8 + h * W, z2a[h]);
        V::store(job.state + 2 * 8 + h * W, z1b[h]);
        V::store(job.state + 3 * 8 + h * W, z2b[h]);
        V::store(job.state + 4 * 8 + h * W, damp[h]);
    }
    if constexpr (!Exact) bad = V::either(bad, V::lessOrEqual(smallest, V::set1(kGuardIdentityAbove)));
    if (V::any(bad)) return false;
    for (int f0 = 0; f0 < n; f0 += W)
        ZYL_UNROLL
        for (int h = 0; h < H; ++h) {
            transposeBack(colD, job.dampOut, f0, h);
            transposeBack(colU, job.uOut, f0, h);
        }
    return true;
}

template <class V>
inline bool springFinish(const SpringFinishJob& job) {
    return job.exact ? springFinishAs<V, true>(job) : springFinishAs<V, false>(job);
}

template <class V, bool Exact>
inline bool springPrepareAs(const SpringPrepareJob& job) {
    using T = typename V::T;
    constexpr int W = V::kWidth;
    const T c = V::set1(job.c), g = V::set1(job.g);
    auto G = [](T v) { return Exact ? V::guard(v) : v; };
    T smallest = V::set1(1.0f), bad = V::zero();
    // Lane l of the vector of frames f0 .. f0 + W - 1 holds frame f0 + W - 1 - l,
    // so that the positions that move downwards lie in ascending lanes.
    for (int f0 = 0; f0 < job.n; f0 += W) {
        const int at = -f0 - (W - 1);
        const T t = G(V::mul(V::reverse(V::load(job.lineB + f0)), g));
        const T c1 = V::load(job.ap1Read + at);
        const T p = G(V::sub(t, V::mul(c, c1)));
        const T y = G(V::add(V::mul(p, c), c1));
        V::store(job.ap1Write + at, p);
        V::store(job.ringA + at, y);
        V::store(job.ringA + kKernelRingCopy + at, y);
        const T t2 = G(V::mul(V::reverse(V::load(job.lineA + f0)), g));
        const T c2 = V::load(job.ap2Read + at);
        const T q = G(V::add(t2, V::mul(c, c2)));
        const T y2 = G(V::sub(c2, V::mul(c, q)));
        V::store(job.ap2Write + at, q);
        V::store(job.ringB + at, y2);
        V::store(job.ringB + kKernelRingCopy + at, y2);
        bad = V::either(bad, V::either(V::notFinite(y), V::notFinite(y2)));
        if constexpr (Exact) continue;
        smallest = V::min(V::abs(t), smallest);
        smallest = V::min(V::abs(p), smallest);
        smallest = V::min(V::abs(y), smallest);
        smallest = V::min(V::abs(t2), smallest);
        smallest = V::min(V::abs(q), smallest);
        smallest = V::min(V::abs(y2), smallest);
    }
    if constexpr (!Exact) bad = V::either(bad, V::lessOrEqual(smallest, V::set1(kGuardIdentityAbove)));
    return !V::any(bad);
}

template <class V>
inline bool springPrepare(const SpringPrepareJob& job) {
    return job.exact ? springPrepareAs<V, true>(job) : springPrepareAs<V, false>(job);
}
