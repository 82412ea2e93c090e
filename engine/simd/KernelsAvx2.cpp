// The AVX2 level of the vector kernels. This unit alone is built with -mavx2
// (never -mfma); the engine calls into it only where the processor reports AVX2.
#include "engine/simd/Kernels.h"
#include "engine/simd/Guard.h"

#include <immintrin.h>

namespace zyl::simd {

namespace {

#include "engine/simd/VectorAvx2.h"

#include "engine/simd/KernelsImpl.h"

const Kernels kAvx2{Isa::Avx2, &dispersion<Avx2>, &polyphase<Avx2>, &interpolation<Avx2>, &springFinish<Avx2>, &springPrepare<Avx2>, 8};

} // namespace

namespace detail {
const Kernels& avx2Kernels() { return kAvx2; }
}

} // namespace zyl::simd
