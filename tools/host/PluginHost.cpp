/*
 * Finds a plug-in's entry point, creates one effect from it and carries the traffic between host
 * and effect in both directions. Opcodes go out through dispatch, which also remembers the sample
 * rate and block size; the plug-in's questions come in through hostCallback to answer, which
 * replies from those remembered values and logs each question. create has to succeed before start
 * or any other request has an effect to reach, and the library has to outlive its instances.
 */
#include "tools/host/PluginHost.h"

#include <dlfcn.h>

#include <cstring>

namespace zylhost {
namespace {

// The instance whose VSTPluginMain is running on this thread: its callback arrives
// before the host knows the effect's record.
thread_local PluginInstance* creating = nullptr;

// Once create has stored the instance in effect->user, that pointer selects it on any thread. With
// neither that nor a creation running on this thread, only the version query gets a nonzero reply.
VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    PluginInstance* instance = effect && effect->user ? static_cast<PluginInstance*>(effect->user) : creating;
    if (!instance) return opcode == audioMasterVersion ? kVstVersion : 0;
    return instance->answer(effect, opcode, index, value, ptr, opt);
}

// Reverses the four bytes: 0x02000000 becomes 0x00000002, and a second swap restores it.
uint32_t swap32(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24); }

}  // namespace

// Unloading may unmap the code that the entry point and a live effect run from, so instances must
// be destroyed first.
PluginLibrary::~PluginLibrary() {
    if (dl) dlclose(dl);
}

std::unique_ptr<PluginLibrary> PluginLibrary::load(const std::string& path, std::string& error) {
    // RTLD_NOW makes an unresolved function fail here, with a message, instead of at its first
    // call; RTLD_LOCAL keeps the plug-in's symbols from serving libraries loaded later.
    void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl) {
        const char* e = dlerror();
        error = e ? e : "cannot load " + path;
        return nullptr;
    }
    auto entry = reinterpret_cast<EntryProc>(dlsym(dl, "VSTPluginMain"));
    if (!entry) {
        error = path + " has no VSTPluginMain";
        // No PluginLibrary owns the handle yet, so it must be released by hand.
        dlclose(dl);
        return nullptr;
    }
    std::unique_ptr<PluginLibrary> library(new PluginLibrary());
    library->dl = dl;
    library->entryProc = entry;
    library->file = path;
    return library;
}

bool PluginInstance::create(VstIntPtr hostVersion) {
    // A second create replaces the earlier effect; the log of calls is kept.
    close();
    version = hostVersion;
    // Set only around the entry call. The version is stored before it because the plug-in may ask
    // for it from inside VSTPluginMain.
    creating = this;
    AEffect* e = library.entry()(hostCallback);
    creating = nullptr;
    if (!e) return false;
    if (e->magic != kEffectMagic) return false;
    // Assigned only after both checks, so a failed create leaves no effect and dispatch keeps
    // returning 0.
    fx = e;
    fx->user = this;
    return true;
}

// Rate and block size come before resume, so the effect knows both when it is switched on.
void PluginInstance::start(float sampleRate, VstInt32 blockSize) {
    dispatch(effOpen);
    setSampleRate(sampleRate);
    setBlockSize(blockSize);
    resume();
}

void PluginInstance::close() {
    if (!fx) return;
    AEffect* e = fx;
    // Cleared before effClose, so a repeated close, such as the destructor's, does nothing. The
    // call then has to go through the local pointer, as dispatch would return 0.
    fx = nullptr;
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
}

VstIntPtr PluginInstance::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    if (!fx) return 0;
    // Remembered before forwarding, so a plug-in that asks for the rate or block size during this
    // very call gets the new value.
    if (opcode == effSetSampleRate) rate = opt;
    if (opcode == effSetBlockSize) block = static_cast<VstInt32>(value);
    return fx->dispatcher(fx, opcode, index, value, ptr, opt);
}

VstIntPtr PluginInstance::answer(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float opt) {
    {
        // The lock covers only the log entry and is released before the reply is chosen. Opcodes
        // that get the default 0 are logged too.
        std::lock_guard<std::mutex> hold(callsLock);
        log.push_back({opcode, index, value, opt});
    }
    switch (opcode) {
    case audioMasterVersion: return version;
    case audioMasterGetSampleRate: return static_cast<VstIntPtr>(rate);
    case audioMasterGetBlockSize: return block;
    case audioMasterCurrentId: return fx ? fx->uniqueID : 0;
    case audioMasterAutomate:
    case audioMasterUpdateDisplay:
    case audioMasterBeginEdit:
    case audioMasterEndEdit: return 1;
    default: return 0;
    }
}

namespace {
std::string text(PluginInstance& p, VstInt32 opcode, VstInt32 index = 0) {
    // Zero-filled, so an opcode the plug-in leaves unanswered gives an empty string.
    char buffer[256] = {};
    p.dispatch(opcode, index, 0, buffer);
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}
}  // namespace

std::string PluginInstance::effectName() { return text(*this, effGetEffectName); }
std::string PluginInstance::vendorString() { return text(*this, effGetVendorString); }
std::string PluginInstance::productString() { return text(*this, effGetProductString); }
std::string PluginInstance::paramName(int index) { return text(*this, effGetParamName, index); }
std::string PluginInstance::paramLabel(int index) { return text(*this, effGetParamLabel, index); }
std::string PluginInstance::paramDisplay(int index) { return text(*this, effGetParamDisplay, index); }
std::string PluginInstance::programName() { return text(*this, effGetProgramName); }

// The match is exact and the first one wins; an empty name never matches, even when a parameter's
// own name is empty.
int PluginInstance::findParam(const std::string& name) {
    for (int i = 0; i < numParams(); ++i)
        if (!name.empty() && paramName(i) == name) return i;
    return -1;
}

bool PluginInstance::programNameIndexed(int index, std::string& name) {
    char buffer[256] = {};
    if (!dispatch(effGetProgramNameIndexed, index, 0, buffer)) return false;
    buffer[sizeof buffer - 1] = 0;
    name = buffer;
    return true;
}

std::vector<char> PluginInstance::getChunk() {
    // The plug-in hands back a pointer to its own memory, so the bytes are copied out before any
    // further call can change them.
    void* data = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, 0, 0, &data);
    if (size <= 0 || !data) return {};
    const char* bytes = static_cast<const char*>(data);
    return std::vector<char>(bytes, bytes + size);
}

VstIntPtr PluginInstance::setChunk(const std::vector<char>& chunk) {
    return setChunk(chunk.empty() ? nullptr : chunk.data(), chunk.size());
}

VstIntPtr PluginInstance::setChunk(const void* data, size_t size) {
    return dispatch(effSetChunk, 0, static_cast<VstIntPtr>(size), const_cast<void*>(data));
}

std::vector<HostCall> PluginInstance::calls() {
    std::lock_guard<std::mutex> hold(callsLock);
    // Returns a copy made under the lock, so the caller can walk it while the plug-in goes on
    // adding calls.
    return log;
}

size_t PluginInstance::countCalls(VstInt32 opcode) {
    std::lock_guard<std::mutex> hold(callsLock);
    size_t n = 0;
    for (const HostCall& c : log)
        if (c.opcode == opcode) ++n;
    return n;
}

void PluginInstance::clearCalls() {
    std::lock_guard<std::mutex> hold(callsLock);
    log.clear();
}

bool setChunkCurrentPreset(std::vector<char>& chunk, int preset) {
    // version and unique ID, then the bank image header: id, kind, version, numParams,
    // numBlocks, currentPreset at image offset 17.
    constexpr size_t kCurrentPresetAt = 8 + 17;
    // The preset field occupies bytes 25 to 28, so at least 29 bytes are needed. All checks come
    // before the write: a refused chunk is unchanged.
    if (chunk.size() < kCurrentPresetAt + 4 || preset < 0 || preset > 15) return false;
    uint32_t version;
    std::memcpy(&version, chunk.data(), 4);
    // The version word shows the byte order: if it reads as 2 here, the chunk is in the opposite
    // order, and preset 3 must be stored as 0x03000000.
    const bool swapped = version == 0x00000002u;
    if (!swapped && version != 0x02000000u) return false;
    if (chunk[12] != 0x38) return false;
    uint32_t value = static_cast<uint32_t>(preset);
    if (swapped) value = swap32(value);
    // Offset 25 is not aligned for a 32-bit value, hence memcpy and not a pointer cast.
    std::memcpy(chunk.data() + kCurrentPresetAt, &value, 4);
    return true;
}

}  // namespace zylhost
