/*
 * Sets out the memory and numbers that plug-in and host share, with no logic beyond packing a
 * code. The plug-in hands the host one AEffect; the host calls its function pointers, passing the
 * same record back as first argument. Most requests go through the one dispatcher pointer, where
 * the opcode decides what index, value, ptr and opt mean, and requests to the host take the same
 * shape through audioMasterCallback. Both sides are compiled separately, so changing a field's
 * order, a type's width or an enum's number breaks the agreement without a link error.
 */
#pragma once
// The VST 2.4 binary interface as a host sees it on 64-bit Linux: the effect record, the
// opcodes in both directions and the records passed through them. Layouts are fixed by the
// hosts; the static_asserts below keep them so.
#include <cstddef>
#include <cstdint>

using VstInt16 = int16_t;
using VstInt32 = int32_t;
using VstIntPtr = intptr_t;

struct AEffect;

using audioMasterCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                          VstIntPtr value, void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                            VstIntPtr value, void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs,
                                    VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                          VstInt32 sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, VstInt32 index, float value);
using AEffectGetParameterProc = float (*)(AEffect* effect, VstInt32 index);

// The same number as fourCharCode('V', 's', 't', 'P'). The AudioEffect constructor stores it in
// AEffect::magic.
constexpr VstInt32 kEffectMagic = 0x56737450;  // 'VstP'

// Packs a four-character code with its first character in the most significant byte.
constexpr VstInt32 fourCharCode(char a, char b, char c, char d) {
    // Going through unsigned char stops a signed char of 0x80 or above from sign-extending over
    // the bytes to its left, and shifting unsigned values keeps a high first character clear of
    // signed overflow. 'N', 'o', 'E', 'f' gives 0x4E6F4566.
    return static_cast<VstInt32>((static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                 (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                 (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                 static_cast<uint32_t>(static_cast<unsigned char>(d)));
}

// Natural alignment leaves two gaps: four bytes after magic, so that dispatcher starts at 8, and
// four after flags, which ends at 60, so that reserved1 starts at 64.
struct AEffect {
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;  // the old accumulating call; ours does nothing
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    // VstAEffectFlags bits combined with OR.
    VstInt32 flags;
    VstIntPtr reserved1;
    VstIntPtr reserved2;
    // The plug-in's latency in sample frames.
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;  // the AudioEffect behind this record
    void* user;    // the host's
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // Fills the record from offset 136 up to its 192 bytes; the AudioEffect constructor leaves it
    // zeroed.
    char future[56];
};

// These sizes hold for eight-byte pointers only, so a 32-bit build stops here instead of producing
// a record that hosts would misread.
static_assert(sizeof(AEffect) == 192);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, reserved1) == 64);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, future) == 136);

// Each value is a single bit, so one can be set or cleared without touching the others: editor
// plus replacing is 1 + 16 = 17.
enum VstAEffectFlags : VstInt32 {
    effFlagsHasEditor = 1,
    effFlagsCanReplacing = 16,
    effFlagsProgramChunks = 32,
    effFlagsIsSynth = 256,
    effFlagsNoSoundInStop = 512,
    effFlagsCanDoubleReplacing = 4096,
};

// Host to plug-in.
enum VstPluginOpcode : VstInt32 {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    // The rate travels in opt, while effSetBlockSize carries its count in value.
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    // ptr is a void** that receives the address of the data, and the result is its size in bytes.
    // effSetChunk passes the data in ptr and its size in value. In both, a non-zero index means a
    // single preset instead of the whole bank.
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effEditKeyDown = 59,  // index = character, value = virtual key, opt = modifiers; 1 when used
    effEditKeyUp = 60,
    effStartProcess = 71,
    effStopProcess = 72,
};

// Plug-in to host.
enum VstHostOpcode : VstInt32 {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterCanDo = 37,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// Version 2.4 written as a decimal number.
constexpr VstInt32 kVstVersion = 2400;

enum VstPlugCategory : VstInt32 {
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategRoomFx = 6,
};

enum VstPinPropertiesFlags : VstInt32 {
    kVstPinIsActive = 1,
    kVstPinIsStereo = 2,
    kVstPinUseSpeaker = 4,
};

struct VstPinProperties {
    char label[64];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[8];
    char future[48];
};
static_assert(sizeof(VstPinProperties) == 128);

enum VstParameterFlags : VstInt32 {
    kVstParameterIsSwitch = 1,
    kVstParameterUsesIntegerMinMax = 2,
    kVstParameterUsesFloatStep = 4,
    kVstParameterUsesIntStep = 8,
    kVstParameterSupportsDisplayIndex = 16,
    kVstParameterSupportsDisplayCategory = 32,
    kVstParameterCanRamp = 64,
};

// The fields pack without gaps: three floats and the label end at 76, five integers at 96,
// shortLabel at 104, four 16-bit values at 112, and the last two arrays at 152.
struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[64];
    VstInt32 flags;
    VstInt32 minInteger;
    VstInt32 maxInteger;
    VstInt32 stepInteger;
    VstInt32 largeStepInteger;
    char shortLabel[8];
    VstInt16 displayIndex;
    VstInt16 category;
    VstInt16 numParametersInCategory;
    VstInt16 reserved;
    char categoryLabel[24];
    char future[16];
};
static_assert(sizeof(VstParameterProperties) == 152);  // the sum of its fields
static_assert(offsetof(VstParameterProperties, flags) == 76);
static_assert(offsetof(VstParameterProperties, shortLabel) == 96);

// Only the head is read here; the speaker records follow it in the host's memory.
struct VstSpeakerArrangement {
    VstInt32 type;
    VstInt32 numChannels;
};

// Width is right - left and height is bottom - top. AEffEditor::getRect gives out a pointer to one
// of these, so the rectangle has to outlive that call.
struct ERect {
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};
static_assert(sizeof(ERect) == 8);

// The array is declared with two entries but runs on for numEvents entries in the host's memory,
// so sizeof does not give the size of a received record.
struct VstEvents {
    VstInt32 numEvents;
    VstIntPtr reserved;
    void* events[2];
};
