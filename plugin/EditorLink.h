#pragma once
// The effect's view of its editor object: the operations it calls, declared here so that
// plugin/ never includes presets/ or editor/. The editor base implements them; the plug-in
// target links the creation function from editor/.
#include "platform/vst/AEffect.h"

struct newpresetheader;
class CPresetSystemEffect;

class EditorLink {
public:
    // A parameter changed (also while a preset is applied); value is already clamped.  [any thread]
    virtual void setParameter(VstInt32 index, float value) = 0;
    virtual void suspend() = 0;  // [any thread] after the engine's suspend
    virtual void resume() = 0;   // [any thread] after the engine's resume
    // The host renamed the program; name holds at most 24 characters and a NUL.  [any thread]
    virtual void nameChangedExternal(char* name) = 0;
    // The stored defaults, once while the effect is being constructed.  [construction thread]
    virtual void loadDefaults() = 0;
    // A new bank image of the 16 presets (the caller frees it with delete[]); 0 and
    // *out untouched when there is none.  [any thread]
    virtual int BankToBuffer(char** out) = 0;
    // Reads a bank image body of header->bodySize bytes (header in native order) and
    // applies its current preset.  [any thread]
    virtual void BufferToBank(const char* body, newpresetheader* header, bool swap) = 0;

protected:
    ~EditorLink() = default;  // the effect deletes the editor through AEffEditor
};

// Defined by editor/: the plug-in's editor object for effect, already registered with it
// as its AEffEditor; null when it cannot be made.  [construction thread]
EditorLink* createEditorObject(CPresetSystemEffect* effect);
