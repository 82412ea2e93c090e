#pragma once
// The plug-in's editor object. It lives as long as the effect; the window (frame, knobs,
// buttons, LEDs and meters, back-panel zone, and the preset strip of the base) exists
// only between open and close, and follows the effect's parameters both ways: a user
// gesture becomes an automated parameter change, a parameter change re-reads the
// effect's value into its control.
//
// Threads: the host may call setParameter and suspend on any thread, also while the
// window opens or closes on the user-interface thread. Views are touched on that thread
// only: a change from elsewhere is recorded (one bit per parameter) and applied at the
// next idle; a change on the user-interface thread itself is applied at once.
#include <atomic>
#include <cstdint>
#include <thread>

#include "presets/CPresetSystemEditor.h"

class CAbout;
class CAnimKnob3;
class CBitmap;
class CMovieBitmap;
class ZylMurmex2Effect;
class ZylOnOffButton;

class ZylMurmex2Editor : public CPresetSystemEditor {
public:
    // Registered with the effect by the base; loads the background.  [construction thread]
    explicit ZylMurmex2Editor(CPresetSystemEffect* effect);
    // Unregisters from the effect.  [destruction thread]
    ~ZylMurmex2Editor() override;

    // Builds the window in `parent` (the host's X11 window id); false and nothing built
    // without a parent, without the background, or when no window can be made there.
    bool open(void* parent) override;  // [ui thread]
    void close() override;             // [ui thread] also when closed already
    // Redraws what changed and moves the level meters.  [ui thread]
    void idle() override;

    // The control of that tag re-reads the effect; nothing while the window is closed,
    // for an index outside 0..24 or for a dummy.  [any thread]
    void setParameter(VstInt32 index, float value) override;
    void valueChanged(CControl* control) override;  // [ui thread]

    void suspend() override;  // [any thread] both level meters to 0
    void resume() override;   // [any thread] nothing

    // The views of the window, null while it is closed.  [ui thread]
    enum Button { kFeedButton, kSelectButton, kPanBalButton, kMonoStereoButton, kQualityButton, kButtons };
    enum Led { kSetALed, kSetBLed, kFeedLed, kDryMeter, kWetMeter, kLeds };
    static constexpr int kKnobs = 16;
    ZylOnOffButton* getButton(Button b) const { return buttons[b]; }
    CMovieBitmap* getLed(Led l) const { return leds[l]; }
    CAnimKnob3* getKnob(int i) const { return (i >= 0 && i < kKnobs) ? knobs[i] : nullptr; }
    CAbout* getBackPanelZone() const { return backPanelZone; }
    // The control that shows parameter `tag`, or null.
    CControl* getControl(int tag) const;

private:
    void applyParameter(int index);  // [ui thread]
    void applyPending();             // [ui thread]
    void clearMeters();              // [ui thread]
    float parameter(int index) const;

    CBitmap* background = nullptr;
    ZylMurmex2Effect* levels = nullptr;  // the effect's meters, when it has them
    ZylOnOffButton* buttons[kButtons] = {};
    CMovieBitmap* leds[kLeds] = {};
    CAnimKnob3* knobs[kKnobs] = {};
    CAbout* backPanelZone = nullptr;

    std::atomic<uint32_t> pendingParameters{0};  // bit i: parameter i changed elsewhere
    std::atomic<bool> pendingSuspend{false};
};
