#pragma once
// The plug-in's editor object. It lives as long as the effect; the window (frame, knobs,
// buttons, meters, back panel and preset strip) exists only between open and close.
#include "presets/CPresetSystemEditor.h"

class ZylMurmex2Editor : public CPresetSystemEditor {
public:
    // Registered with the effect by the base.  [construction thread]
    explicit ZylMurmex2Editor(CPresetSystemEffect* effect);
    // Unregisters from the effect.  [destruction thread]
    ~ZylMurmex2Editor() override;

    bool open(void* parent) override;  // [ui thread]
    void close() override;             // [ui thread]
    void idle() override;              // [ui thread]

    // Re-reads the effect's value into the control with that tag; nothing while the
    // window is closed or for a dummy index.  [any thread]
    void setParameter(VstInt32 index, float value) override;
    void valueChanged(CControl* control) override;  // [ui thread]

    void suspend() override;  // [any thread] both level meters to 0
    void resume() override;   // [any thread]
};

namespace zyl {
// The window's size until the background bitmap gives it.
constexpr int kEditorWidth = 870;
constexpr int kEditorHeight = 270;
constexpr int kBackgroundBitmapId = 12100;
}  // namespace zyl
