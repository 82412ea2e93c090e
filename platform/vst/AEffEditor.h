#pragma once
// The editor interface the dispatcher calls: window rectangle, open, close and idle.
#include "platform/vst/AEffect.h"
#include "platform/vst/VstKeyCode.h"

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
    virtual ~AEffEditor() = default;

    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // Writes a pointer to the editor's rectangle; false when it has none.  [ui thread]
    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    // parent: the host's window (on Linux an X11 Window id cast to a pointer).  [ui thread]
    virtual bool open(void* parent) {
        systemWindow = parent;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }  // [ui thread]
    virtual void idle() {}                            // [ui thread]
    // A key the host forwards while its own window has the keyboard: true when the editor
    // used it, so that the host's shortcuts keep every other key.  [ui thread]
    virtual bool onKeyDown(VstKeyCode& key) {
        (void)key;
        return false;
    }
    virtual bool onKeyUp(VstKeyCode& key) {
        (void)key;
        return false;
    }
    virtual bool isOpen() const { return systemWindow != nullptr; }

    AudioEffect* getEffect() const { return effect; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};
