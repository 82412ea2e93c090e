// The 256-bit vector type of the kernel bodies (engine/simd/KernelsImpl.h),
// for the units built with -mavx2 or above. Each unit includes it inside its
// own anonymous namespace, after <immintrin.h>, so that no symbol of one level
// can stand in for another at link time.

struct Avx2 {
    using T = __m256;
    static constexpr int kWidth = 8;
    static T zero() { return _mm256_setzero_ps(); }
    // Reads p[0] to p[7], so eight floats must be readable there, at any alignment.
    static T load(const float* p) { return _mm256_loadu_ps(p); }
    static void store(float* p, T v) { _mm256_storeu_ps(p, v); }
    // Reads a single float, so p may point at the last element of an array.
    static T broadcast(const float* p) { return _mm256_broadcast_ss(p); }
    static T add(T a, T b) { return _mm256_add_ps(a, b); }
    static T mul(T a, T b) { return _mm256_mul_ps(a, b); }
    static T sub(T a, T b) { return _mm256_sub_ps(a, b); }
    static T reverse(T v) { return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0)); }
    // Transposes r[0] to r[7] in place as an 8 by 8 matrix. All rows are read into t0 to t7 before
    // r is written. Writing "rc" for row r, column c, t0 holds 00 10 01 11 | 04 14 05 15 and u0
    // holds 00 10 20 30 | 04 14 24 34.
    static void transpose(T* r) {
        const T t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
        const T t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
        const T t4 = _mm256_unpacklo_ps(r[4], r[5]), t5 = _mm256_unpackhi_ps(r[4], r[5]);
        const T t6 = _mm256_unpacklo_ps(r[6], r[7]), t7 = _mm256_unpackhi_ps(r[6], r[7]);
        const T u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xee);
        const T u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xee);
        const T u4 = _mm256_shuffle_ps(t4, t6, 0x44), u5 = _mm256_shuffle_ps(t4, t6, 0xee);
        const T u6 = _mm256_shuffle_ps(t5, t7, 0x44), u7 = _mm256_shuffle_ps(t5, t7, 0xee);
        // Up to here the two 128-bit halves stayed apart. 0x20 joins the low halves, so u0 and u4
        // give column 0; 0x31 joins the high halves, giving column 4.
        r[0] = _mm256_permute2f128_ps(u0, u4, 0x20);
        r[1] = _mm256_permute2f128_ps(u1, u5, 0x20);
        r[2] = _mm256_permute2f128_ps(u2, u6, 0x20);
        r[3] = _mm256_permute2f128_ps(u3, u7, 0x20);
        r[4] = _mm256_permute2f128_ps(u0, u4, 0x31);
        r[5] = _mm256_permute2f128_ps(u1, u5, 0x31);
        r[6] = _mm256_permute2f128_ps(u2, u6, 0x31);
        r[7] = _mm256_permute2f128_ps(u3, u7, 0x31);
    }
    // The denormal guard's exact form on every lane (identity above 2^-35).
    static T guard(T v) {
        const __m256d tiny = _mm256_set1_pd(1e-18);
        // Doubles fit four to a register, hence the two halves. The rounding back to float between
        // add and subtract does the work: a denormal such as 1e-40 is lost there.
        const __m128 upLo = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(v)), tiny));
        const __m128 upHi = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(v, 1)), tiny));
        const __m128 lo = _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_cvtps_pd(upLo), tiny));
        const __m128 hi = _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_cvtps_pd(upHi), tiny));
        return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
    }
    static T set1(float x) { return _mm256_set1_ps(x); }
    // If either lane is NaN the result is b's lane, so the operand order matters.
    static T min(T a, T b) { return _mm256_min_ps(a, b); }
    static T abs(T v) { return _mm256_and_ps(v, _mm256_castsi256_ps(_mm256_set1_epi32(kMagnitudeBits))); }
    // The negated, unordered compare is also true for NaN, so one test catches infinities and NaN.
    static T notFinite(T v) { return _mm256_cmp_ps(abs(v), _mm256_set1_ps(kLargestFinite), _CMP_NLE_UQ); }
    // Ordered compare: a lane with NaN on either side gives false.
    static T lessOrEqual(T a, T b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
    static T either(T a, T b) { return _mm256_or_ps(a, b); }
    static bool any(T m) { return _mm256_movemask_ps(m) != 0; }
};
