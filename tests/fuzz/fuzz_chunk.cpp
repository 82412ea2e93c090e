// Arbitrary bytes as a host chunk. Beyond memory errors, the fuzzer checks that a refused
// chunk leaves the state as it was and that the chunk written afterwards is whole.
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Instance& in = fuzz::Instance::get();
    const std::vector<char> before = fuzz::chunkOf(*in.fx);
    std::unique_ptr<char[]> bytes = fuzz::exactCopy(data, size);
    const VstInt32 result = in.fx->setChunk(bytes.get(), static_cast<VstInt32>(size), false);
    const std::vector<char> after = fuzz::chunkOf(*in.fx);
    if (result != 0 && result != -1) std::abort();
    if (result == -1 && after != before) std::abort();  // a refusal changed the state
    if (after.size() != 13489) std::abort();
    if (in.fx->getPresetNo() < 0 || in.fx->getPresetNo() > 15) std::abort();
    for (int i = 0; i < 30; ++i) {
        const float v = in.fx->getParameter(i);
        if (!(v >= 0.0f && v <= 1.0f)) std::abort();
    }
    in.reset();
    return 0;
}
