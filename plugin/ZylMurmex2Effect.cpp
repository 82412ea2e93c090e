/*
 * Takes parameter writes from the host, keeps the clamped result as a live value and passes it to
 * the reverb engine, the preset store and the editor. Both the A and the B settings stay live, but
 * the engine is sent one set at a time, chosen by activeSet. When a write overlapped another
 * thread's hold of the state lock, syncState brings store, engine and editor back to the live
 * values. The audio callback reads two live values per block to pick an engine routine. The
 * parameter path uses the engine unchecked, so the constructor creates it before the presets and
 * the editor.
 */
#include "plugin/ZylMurmex2Effect.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/MurmexAlg.h"
#include "plugin/EditorLink.h"
#include "plugin/FactoryPresets.h"
#include "plugin/PluginInfo.h"
#include "platform/vst/VSTPluginMain.h"

using namespace zyl;

ZylMurmex2Effect::ZylMurmex2Effect(audioMasterCallback audioMaster) : CPresetSystemEffect(audioMaster) {
    for (auto& v : liveValues) v.store(0.0f, std::memory_order_relaxed);
    // Trims start at 0.5, which trimGain turns into gain 1.0; left at 0 they would cut by 15 dB.
    liveValues[kTrimA].store(0.5f, std::memory_order_relaxed);
    liveValues[kTrimB].store(0.5f, std::memory_order_relaxed);

    setNumInputs(kNumInputs);
    setNumOutputs(kNumOutputs);
    canProcessReplacing(true);
    setUniqueID(kUniqueID);
    setInitialDelay(0);

    engine = new MurmexAlg();
    // Virtual calls made while constructing, this one and resume() below, run this class's
    // versions, not those of a subclass.
    initPresets();
    // The editor object registers itself as this effect's AEffEditor.
    editorLink = createEditorObject(this);
    loadDefaults();
    setPresetNo(0);
    engine->suspend();
    if (editorLink) editorLink->suspend();
    resume();
}

ZylMurmex2Effect::~ZylMurmex2Effect() {
    delete engine;
    engine = nullptr;
}

// Fills all 16 slots with factory presets; without a store it does nothing.
void ZylMurmex2Effect::initPresets() {
    if (!presets) return;
    for (int n = 0; n < kNumPresets; ++n) writeFactoryPreset(n, presets[n]);
}

void ZylMurmex2Effect::resume() {
    CPresetSystemEffect::resume();
    double rate = getSampleRate();
    // Written as a negated range test because every comparison with NaN is false. Both limits are
    // accepted; a host that reports 0 gets 44100.
    if (!(rate >= 20000.0 && rate <= 200000.0)) rate = 44100.0;  // NaN too
    engine->setSampleRate(static_cast<float>(rate));
    engine->resume();
    if (editorLink) editorLink->resume();
}

void ZylMurmex2Effect::suspend() {
    engine->suspend();
    if (editorLink) editorLink->suspend();
}

void ZylMurmex2Effect::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    // Both switches round at the middle, so 0.49 reads as 0 and 0.5 as 1. They are read once per
    // block, so a change takes effect from the next block on.
    const int q = static_cast<int>(live(kQuality) + 0.5f);
    const int s = static_cast<int>(live(kMonoStereo) + 0.5f);
    if (q != 0) {
        if (s != 0)
            engine->processFastReplacing(inputs, outputs, sampleFrames, 1);
        else
            engine->processFastReplacingMono(inputs, outputs, sampleFrames, 1);
    } else {
        if (s != 0)
            engine->processFastReplacingLowCPU(inputs, outputs, sampleFrames, 1);
        else
            engine->processFastReplacingMonoLowCPU(inputs, outputs, sampleFrames, 1);
    }
}

void ZylMurmex2Effect::processDoubleReplacing(double**, double**, VstInt32) {}

// Sends the five settings of the active set again from the live values. activeSet must be stored
// first, as the case for kSelect does. HPF and trim are converted to engine units; decay, damping
// and presence go out as normalised values.
void ZylMurmex2Effect::sendActiveSet() {
    const bool b = activeSet.load(std::memory_order_relaxed) != 0;
    engine->setDecay(live(b ? kTimeB : kTimeA));
    engine->setDamp(live(b ? kDampB : kDampA));
    engine->setHPF(hpfHertz(live(b ? kHpfB : kHpfA)));
    engine->setPresence(live(b ? kPresenB : kPresenA));
    engine->setTrimLevel(trimGain(live(b ? kTrimB : kTrimA)));
}

void ZylMurmex2Effect::setParameter(VstInt32 index, float value) {
    // Also succeeds when this thread already holds the lock, as when a preset is applied through
    // this method.
    if (stateLock.tryEnter()) {
        applyParameter(index, value);
        stateLock.leave();
    } else {
        // Another thread holds the state: go ahead, and leave the sync to whoever ends last.
        stateLock.beginUnlockedWrite();
        applyParameter(index, value);
        // If the other thread still holds the lock here, its own leave() runs the sync; otherwise
        // this call does. Either way the audio thread does not wait.
        stateLock.endUnlockedWrite();
    }
}

// Does the work of setParameter, with or without the lock. The value is clamped to 0..1, and NaN
// becomes 1.
void ZylMurmex2Effect::applyParameter(VstInt32 index, float value) {
    float v = value;
    if (std::isnan(v)) {
        v = 1.0f;
    } else {
        v = v < 1.0f ? v : 1.0f;
        v = v > 0.0f ? v : 0.0f;
    }

    // Stored before the engine is told, because sendToEngine reads live values back for the select
    // and trim cases. Index 9 and indexes outside 0..29 must not reach the array, which
    // keepsLiveValue ensures.
    if (keepsLiveValue(index)) liveValues[index].store(v, std::memory_order_relaxed);
    sendToEngine(index, v);

    // While this thread is loading, the value reaches only the live values, the engine and the
    // editor. Otherwise a global one is copied to all 16 presets, so that changing presets does
    // not bring back an old setting.
    if (!loadingHere()) {
        if (isGlobalParameter(index) && presets)
            for (int p = 0; p < kNumPresets; ++p) storeValue(presets[p], index, v);
        CPresetSystemEffect::setParameter(index, v);
    }
    if (editorLink) editorLink->setParameter(index, v);
}

// Converts a normalised value to what the engine takes. A setting of the inactive set is not sent;
// it waits in the live values until kSelect changes and sendActiveSet picks it up.
void ZylMurmex2Effect::sendToEngine(int index, float v) {
    const bool setA = activeSet.load(std::memory_order_relaxed) == 0;
    switch (index) {
    case kFeedIO: engine->setFeed(switchState(v)); break;
    case kSelect:
        activeSet.store(switchState(v), std::memory_order_relaxed);
        sendActiveSet();
        break;
    case kMonoStereo: engine->setMonoStereo(switchState(v)); break;
    // Four springs share the range: 0.1 gives 0, 0.5 gives 2 and 1.0 gives 3.
    case kType: engine->setSpringType(springType(v)); break;
    case kTimeA: if (setA) engine->setDecay(v); break;
    case kHpfA: if (setA) engine->setHPF(hpfHertz(v)); break;
    case kPresenA: if (setA) engine->setPresence(v); break;
    case kDampA: if (setA) engine->setDamp(v); break;
    case kTimeB: if (!setA) engine->setDecay(v); break;
    case kHpfB: if (!setA) engine->setHPF(hpfHertz(v)); break;
    case kPresenB: if (!setA) engine->setPresence(v); break;
    case kDampB: if (!setA) engine->setDamp(v); break;
    case kTrimA:
    case kTrimB:
        // The inactive trim re-sends the active one unchanged.
        engine->setTrimLevel(trimGain(live(setA ? kTrimA : kTrimB)));
        break;
    case kDiffus: engine->setDiffusion(v); break;
    // Maps 0..1 to 0.5..1.0, so the engine never gets a spread below one half.
    case kSpread: engine->setSpread((1.0f + v) * 0.5f); break;
    case kPanBal: engine->setPanBal(switchState(v)); break;
    case kPanKnob: engine->setPan(v); break;
    // levelGain is 4v², so 0.5 gives gain 1 and 1.0 gives gain 4.
    case kDry: engine->setMix(levelGain(v)); break;
    case kWet: engine->setOut(levelGain(v)); break;
    default: break;  // Quality is read by the audio callback; the others reach nothing
    }
}

// The live values are what plays: the current preset, the engine and the editor
// follow them. A global parameter's value goes into every preset, as setParameter
// puts it there.
void ZylMurmex2Effect::syncState() {
    const long current = getPresetNo();
    // Ascending order matters: kSelect is index 1, so activeSet is right before the A and B
    // settings, 4 to 14, are sent.
    for (int i = 0; i < kNumParams; ++i) {
        if (!keepsLiveValue(i)) continue;
        const float v = live(i);
        // Goes to the engine directly rather than through setParameter, which would enter the lock
        // again and write the store for every value.
        sendToEngine(i, v);
        // Compares bits, not numbers, so that -0 and +0 count as different and a value that
        // already matches is not written again.
        if (presets && std::bit_cast<uint32_t>(storedValue(presets[current], i)) != std::bit_cast<uint32_t>(v)) {
            if (isGlobalParameter(i))
                for (int p = 0; p < kNumPresets; ++p) storeValue(presets[p], i, v);
            else
                storeValue(presets[current], i, v);
        }
        if (editorLink) editorLink->setParameter(i, v);
    }
}

// Answers from the live values, not from the preset store. Index 9, index 25 and indexes outside
// 0..29 give 0.
float ZylMurmex2Effect::getParameter(VstInt32 index) {
    if (!keepsLiveValue(index)) return 0.0f;
    const float v = live(index);
    if (std::isnan(v)) return 1.0f;
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

void ZylMurmex2Effect::getParameterLabel(VstInt32, char* label) { std::strcpy(label, "  "); }

void ZylMurmex2Effect::getParameterDisplay(VstInt32 index, char* text) {
    if (isDummyParameter(index)) {
        text[0] = 0;
        return;
    }
    // getParameter supplies the value already within 0..1, as parameterDisplay requires.
    parameterDisplay(index, getParameter(index), text);
}

// Names have at most 7 characters, so 8 bytes with the NUL are enough; a dummy gets the empty
// text.
void ZylMurmex2Effect::getParameterName(VstInt32 index, char* text) { std::strcpy(text, parameterName(index)); }

bool ZylMurmex2Effect::canParameterBeAutomated(VstInt32 index) { return !isDummyParameter(index); }

bool ZylMurmex2Effect::getParameterProperties(VstInt32 index, VstParameterProperties* p) {
    return parameterProperties(index, p);
}

bool ZylMurmex2Effect::isDummy(int index) { return isDummyParameter(index); }
bool ZylMurmex2Effect::isDummyOld(int index) { return isDummyParameter(index); }

bool ZylMurmex2Effect::getInputProperties(VstInt32 index, VstPinProperties* p) {
    if (index < 0 || index >= kNumInputs) return false;
    // Pins count from 0 but labels from 1, so index 0 is shown as 1. snprintf cuts a label that
    // would not fit.
    std::snprintf(p->label, sizeof p->label, kInputLabelFormat, index + 1);
    p->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
}

bool ZylMurmex2Effect::getOutputProperties(VstInt32 index, VstPinProperties* p) {
    if (index < 0 || index >= kNumOutputs) return false;
    std::snprintf(p->label, sizeof p->label, kOutputLabelFormat, index + 1);
    p->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
}

// Only the channel counts decide: 1 to 1, 1 to 2 and 2 to 2 are accepted, 2 to 1 is refused. These
// are the same three layouts canDo reports. Nothing is remembered from the call.
bool ZylMurmex2Effect::setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) {
    const int in = input->numChannels, out = output->numChannels;
    return (in == 1 && out == 1) || (in == 1 && out == 2) || (in == 2 && out == 2);
}

bool ZylMurmex2Effect::getEffectName(char* name) {
    std::strcpy(name, kEffectName);
    return true;
}

bool ZylMurmex2Effect::getVendorString(char* text) {
    std::strcpy(text, kVendorString);
    return true;
}

bool ZylMurmex2Effect::getProductString(char* text) {
    std::strcpy(text, kProductString);
    return true;
}

VstInt32 ZylMurmex2Effect::getVendorVersion() { return kVendorVersion; }

VstInt32 ZylMurmex2Effect::canDo(char* text) {
    static const char* const kYes[] = {"offline", "plugAsChannelInsert", "plugAsSend", "mixDryWet",
                                       "1in1out", "1in2out", "2in2out"};
    for (const char* yes : kYes)
        if (std::strcmp(text, yes) == 0) return 1;
    // In VST 2 a 0 means "don't know", not a firm no. The match is exact, including case.
    return 0;
}

VstInt32 ZylMurmex2Effect::getPlugCategory() { return kPlugCategRoomFx; }

float ZylMurmex2Effect::getDryLevel() { return engine->getDryLevel(); }
float ZylMurmex2Effect::getWetLevel() { return engine->getWetLevel(); }

// [any thread] The factory VSTPluginMain calls; the three lines on standard error are
// what hosts' logs have always shown for this plug-in.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
    static const char kLine[] = "Zyl ZylMurmex2Effect\n";
    std::fputs(kLine, stderr);
    // No effect exists yet, so the version query passes null for it. A missing callback or version
    // 0 ends here with null, after only the first log line.
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    std::fputs(kLine, stderr);
    AudioEffect* effect = new ZylMurmex2Effect(audioMaster);
    std::fputs(kLine, stderr);
    return effect;
}
