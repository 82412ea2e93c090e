#pragma once
// The editor base the plug-in's window stands on: the effect it belongs to, the frame
// while a window is open, and the window rectangle hosts ask for before and after open.
// A subclass builds the frame in its open; this base runs the frame's idle and passes
// the controls' gestures on to the effect and so to the host.
#include "platform/gui/CFrame.h"
#include "platform/vst/AEffEditor.h"

class AudioEffect;

class AEffGUIEditor : public AEffEditor, public VSTGUIEditorInterface {
public:
    // Registers itself as the effect's editor.  [construction thread]
    explicit AEffGUIEditor(AudioEffect* effect);
    // Closes a window the host left open.  [destruction thread]
    ~AEffGUIEditor() override;

    bool getRect(ERect** rect) override;  // [ui thread]
    // Keeps the host's parent window; the subclass makes the frame in it.  [ui thread]
    bool open(void* parent) override;
    // Closes the frame if one is left; a second close does nothing.  [ui thread]
    void close() override;
    // The frame's events, its idle and its paint.  [ui thread]
    void idle() override;
    // Keys the host forwards take the route of the window's own keys.  [ui thread]
    bool onKeyDown(VstKeyCode& key) override;
    bool onKeyUp(VstKeyCode& key) override;

    // A parameter of the effect changed; the window follows at its next idle.  [any thread]
    virtual void setParameter(VstInt32 index, float value) { (void)index; (void)value; }

    // A gesture on parameter `index` starts or ends: the host hears of it, for the
    // effect's parameters only (controls of other tags make gestures too).  [ui thread]
    void beginEdit(int32_t index) override;
    void endEdit(int32_t index) override;
    // How the kit's own knobs follow the mouse (the window's knobs do not ask).  [ui thread]
    static void setKnobMode(int32_t mode) { knobMode = mode; }
    int32_t getKnobMode() const override { return knobMode; }

    CFrame* getFrame() const { return frame; }

protected:
    ERect rect{};
    CFrame* frame = nullptr;  // null while no window is open

private:
    static inline int32_t knobMode = 0;
};
