#pragma once
// Loads a VST 2.4 plug-in the way a host does, through its VSTPluginMain only, and talks
// to the effect through its dispatcher. Shared by the command-line host and the
// host-level tests.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vst/AEffect.h"

namespace zylhost {

using EntryProc = AEffect* (*)(audioMasterCallback);

// The shared library and its entry point.
class PluginLibrary {
public:
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // Null with error set when the file cannot be loaded or has no VSTPluginMain.
    static std::unique_ptr<PluginLibrary> load(const std::string& path, std::string& error);

    EntryProc entry() const { return entryProc; }
    void* handle() const { return dl; }
    const std::string& path() const { return file; }

private:
    PluginLibrary() = default;
    void* dl = nullptr;
    EntryProc entryProc = nullptr;
    std::string file;
};

// What the plug-in told the host through its callback.
struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

// One effect of a loaded library, with the host side of its callback.
class PluginInstance {
public:
    explicit PluginInstance(const PluginLibrary& library) : library(library) {}
    ~PluginInstance() { close(); }
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    // Calls VSTPluginMain; false when it answered nothing or a record without the magic.
    // hostVersion is what the host says to the version query (0: a host too old).
    bool create(VstIntPtr hostVersion = kVstVersion);
    // effOpen, then the usual start: rate, block size and resume.
    void start(float sampleRate, VstInt32 blockSize);
    // effClose: the plug-in deletes the effect.
    void close();

    AEffect* effect() const { return fx; }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);

    void setSampleRate(float rate) { dispatch(effSetSampleRate, 0, 0, nullptr, rate); }
    void setBlockSize(VstInt32 frames) { dispatch(effSetBlockSize, 0, frames); }
    void resume() { dispatch(effMainsChanged, 0, 1); }
    void suspend() { dispatch(effMainsChanged, 0, 0); }

    std::string effectName();
    std::string vendorString();
    std::string productString();
    VstInt32 vendorVersion() { return static_cast<VstInt32>(dispatch(effGetVendorVersion)); }
    VstInt32 canDo(const char* what) { return static_cast<VstInt32>(dispatch(effCanDo, 0, 0, const_cast<char*>(what))); }

    int numParams() const { return fx ? fx->numParams : 0; }
    std::string paramName(int index);
    std::string paramLabel(int index);
    std::string paramDisplay(int index);
    void setParameter(int index, float value) { fx->setParameter(fx, index, value); }
    float getParameter(int index) { return fx->getParameter(fx, index); }
    // -1 when the name matches no parameter.
    int findParam(const std::string& name);

    std::string programName();
    // Empty when the plug-in has no name for that index.
    bool programNameIndexed(int index, std::string& name);

    // A copy of the plug-in's chunk; empty when it gives none.
    std::vector<char> getChunk();
    // The plug-in's answer: 0 read, -1 refused.
    VstIntPtr setChunk(const std::vector<char>& chunk);
    VstIntPtr setChunk(const void* data, size_t size);

    // One block; inputs and outputs hold two channels of `frames` samples.
    void process(float** inputs, float** outputs, VstInt32 frames) { fx->processReplacing(fx, inputs, outputs, frames); }

    // The host callback's record, and a few counts of it.
    std::vector<HostCall> calls();
    size_t countCalls(VstInt32 opcode);
    void clearCalls();

    // Called by the plug-in.
    VstIntPtr answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

private:
    const PluginLibrary& library;
    AEffect* fx = nullptr;
    VstIntPtr version = kVstVersion;
    float rate = 44100.0f;
    VstInt32 block = 512;
    std::mutex callsLock;
    std::vector<HostCall> log;
};

// Sets the current preset (0..15) that a current-layout chunk selects when it is restored,
// in the chunk's own byte order; false for anything else.
bool setChunkCurrentPreset(std::vector<char>& chunk, int preset);

}  // namespace zylhost
