#pragma once
// The editor base the plug-in's window stands on: the effect it belongs to, the frame
// while a window is open, and the window rectangle hosts ask for.
#include "platform/vst/AEffEditor.h"

class AudioEffect;
class CFrame;

class AEffGUIEditor : public AEffEditor {
public:
    // Registers itself as the effect's editor.  [construction thread]
    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override;

    bool getRect(ERect** rect) override;  // [ui thread]
    bool open(void* parent) override;     // [ui thread]
    void close() override;                // [ui thread]
    void idle() override;                 // [ui thread]

    // A parameter of the effect changed; the window follows at its next idle.  [any thread]
    virtual void setParameter(VstInt32 index, float value) { (void)index; (void)value; }

    CFrame* getFrame() const { return frame; }

protected:
    ERect rect{};
    CFrame* frame = nullptr;  // null while no window is open
};
