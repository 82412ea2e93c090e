/*
 * Connects the C function pointers in the AEffect record to the virtual methods of a C++ object.
 * The constructor fills the record with static functions and stores the object's own address in
 * it; on a call, they recover the object from that address and forward to it. Opcodes go on to
 * dispatcher(), which unpacks the generic arguments for the matching method or the editor. Calls
 * the other way go through callHost(). The object lives until effClose, which deletes it along
 * with the editor registered at that time.
 */
#include "platform/vst/AudioEffect.h"

#include <climits>
#include <cstring>

#include "platform/vst/AEffEditor.h"

namespace {
// The cast must name AudioEffect, the type of `this` when the constructor stored it; casting the
// void* straight to a derived class could give a wrong address. A null record or a null object
// yields nullptr.
AudioEffect* effectOf(AEffect* e) { return e ? static_cast<AudioEffect*>(e->object) : nullptr; }
}  // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
    // Clears flags, the reserved fields and both latency and quality values, so the setters below
    // start from no capabilities.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffect;
    cEffect.process = processAccumulating;
    cEffect.setParameter = setParameterEffect;
    cEffect.getParameter = getParameterEffect;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    // One input and two outputs are defaults, as are the id and version below; a derived
    // constructor can replace the counts and the id through the setters.
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = fourCharCode('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingEffect;
    cEffect.processDoubleReplacing = processDoubleReplacingEffect;
}

AudioEffect::~AudioEffect() {
    // The editor may unregister itself from its destructor; let it find nothing to clear.
    AEffEditor* e = editor;
    editor = nullptr;
    // Derived parts of the effect are already gone here, so virtual calls from the editor's
    // destructor reach only AudioEffect's own versions.
    delete e;
}

// Keeps the editor flag in step with the pointer. An editor replaced here is not deleted, so it
// stays with the caller.
void AudioEffect::setEditor(AEffEditor* e) {
    editor = e;
    if (e)
        cEffect.flags |= effFlagsHasEditor;
    else
        cEffect.flags &= ~effFlagsHasEditor;
}

// Changes only its own bit: clearing 16 from 17 leaves 1, the editor flag.
void AudioEffect::canProcessReplacing(bool state) {
    if (state)
        cEffect.flags |= effFlagsCanReplacing;
    else
        cEffect.flags &= ~effFlagsCanReplacing;
}

void AudioEffect::canDoubleReplacing(bool state) {
    if (state)
        cEffect.flags |= effFlagsCanDoubleReplacing;
    else
        cEffect.flags &= ~effFlagsCanDoubleReplacing;
}

void AudioEffect::programsAreChunks(bool state) {
    if (state)
        cEffect.flags |= effFlagsProgramChunks;
    else
        cEffect.flags &= ~effFlagsProgramChunks;
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) {
    // Without a callback the answer is 0, which getMasterVersion() passes on as its version.
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    // The value is stored before the host is told, so a host that reads the parameter back during
    // the callback gets the new one.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

VstInt32 AudioEffect::getMasterVersion() {
    return static_cast<VstInt32>(callHost(audioMasterVersion));
}

// Brackets one user gesture on a parameter, so each begin needs an end with the same index.
void AudioEffect::beginEdit(VstInt32 index) { callHost(audioMasterBeginEdit, index); }
void AudioEffect::endEdit(VstInt32 index) { callHost(audioMasterEndEdit, index); }

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt) {
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        // Requires an effect created with new. No member may be touched after this, which also
        // binds an override that passes effClose on to this method.
        delete this;  // the host forgets the effect after this opcode
        return 1;
    case effSetProgram:
        // The range is checked at full width before narrowing; 4294967296 would otherwise become
        // program 0.
        if (value >= 0 && value < numPrograms) setProgram(static_cast<VstInt32>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        setProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetProgramName:
        // The base getters write a terminating zero through the pointer, so null has to stop here.
        if (ptr) getProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetParamLabel:
        if (ptr) getParameterLabel(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamDisplay:
        if (ptr) getParameterDisplay(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamName:
        if (ptr) getParameterName(index, static_cast<char*>(ptr));
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<VstInt32>(value));
        return 0;
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        if (editor && ptr) return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        return 0;
    case effEditOpen:
        return editor && editor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (editor) editor->close();
        return 0;
    case effEditIdle:
        if (editor) editor->idle();
        return 0;
    case effEditKeyDown:
    case effEditKeyUp: {
        if (!editor) return 0;
        VstKeyCode key;
        key.character = index;
        key.virt = static_cast<unsigned char>(value);
        // Converting a float outside the target's range is undefined, so such values become 0, and
        // so does NaN because it fails both comparisons.
        key.modifier = opt >= 0 && opt < 256 ? static_cast<unsigned char>(opt) : 0;
        const bool used = opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
        return used ? 1 : 0;
    }
    case effGetChunk:
        if (!ptr) return 0;
        return getChunk(static_cast<void**>(ptr), index != 0);
    // Clamping keeps the sign: 3000000000 becomes 2147483647, where a plain cast would give
    // -1294967296.
    case effSetChunk: {
        // A byte count beyond what an int holds is more than any chunk reader looks at.
        VstInt32 size = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<VstInt32>(value);
        return setChunk(ptr, size, index != 0);
    }
    default:
        return 0;
    }
}

VstIntPtr AudioEffect::dispatchEffect(AEffect* e, VstInt32 opcode, VstInt32 index,
                                      VstIntPtr value, void* ptr, float opt) {
    AudioEffect* effect = effectOf(e);
    return effect ? effect->dispatcher(opcode, index, value, ptr, opt) : 0;
}

// Fills the process slot so that a host calling it lands in an empty function; the output buffers
// stay as they were.
void AudioEffect::processAccumulating(AEffect*, float**, float**, VstInt32) {}

void AudioEffect::processReplacingEffect(AEffect* e, float** inputs, float** outputs,
                                         VstInt32 frames) {
    AudioEffect* effect = effectOf(e);
    if (effect) effect->processReplacing(inputs, outputs, frames);
}

// The slot is filled whether or not canDoubleReplacing() was called; without an override the base
// method leaves the outputs untouched.
void AudioEffect::processDoubleReplacingEffect(AEffect* e, double** inputs, double** outputs,
                                               VstInt32 frames) {
    AudioEffect* effect = effectOf(e);
    if (effect) effect->processDoubleReplacing(inputs, outputs, frames);
}

// Forwards to setParameter() and not setParameterAutomated(), so a change made by the host is not
// reported back to it. The index is passed on unchecked.
void AudioEffect::setParameterEffect(AEffect* e, VstInt32 index, float value) {
    AudioEffect* effect = effectOf(e);
    if (effect) effect->setParameter(index, value);
}

float AudioEffect::getParameterEffect(AEffect* e, VstInt32 index) {
    AudioEffect* effect = effectOf(e);
    return effect ? effect->getParameter(index) : 0.0f;
}
