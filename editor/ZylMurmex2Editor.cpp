/*
 * Builds the window from the kPlaces layout table and keeps its views in step with the effect's
 * parameters. open fills the buttons, leds and knobs arrays in table order, and getControl and the
 * Button and Led indices rely on that order. A parameter change enters through setParameter, which
 * goes straight to applyParameter on the window's thread and otherwise sets a bit that idle hands
 * to applyPending. valueChanged carries user gestures the other way. windowOpen and uiThread
 * decide which path a call takes.
 */
#include "editor/ZylMurmex2Editor.h"

#include <cmath>

#include "editor/CAbout.h"
#include "editor/MyFrame.h"
#include "editor/ZylControls.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CMovieBitmap.h"
#include "platform/gui/x11/X11Frame.h"
#include "platform/vst/AudioEffect.h"
#include "plugin/CPresetSystemEffect.h"
#include "plugin/ZylMurmex2Effect.h"
#include "resources/WindowLayout.h"

namespace {
using namespace zyl::layout;

// The real parameters: tags 0-8, 10-14, 16-19, 22-24.
constexpr uint32_t kRealParameters = 0x1cf7dffu;
// The cast turns a negative index into a huge one, so a single comparison rejects both ends and
// keeps the shift within 32 bits. Index 9 passes the comparison but its bit is clear, so it is
// refused.
bool isRealParameter(int index) {
    return static_cast<unsigned>(index) <= 24u && ((kRealParameters >> index) & 1u);
}

struct KnobSettings {
    int tag;
    float defaultValue;
    // At 0.25 the full range takes 250 pixels of drag, at 0.15 only 150.
    float speed;
    float fineMultiplier;
};
// How each knob of the window moves, by tag.
constexpr KnobSettings kKnobSettings[] = {
    {12, 0.5f, 0.25f, 10.0f}, {11, 0.0f, 0.25f, 10.0f}, {6, 0.5f, 0.25f, 10.0f},  {16, 0.5f, 0.25f, 10.0f},
    {17, 1.0f, 0.25f, 10.0f}, {19, 0.5f, 0.25f, 10.0f}, {5, 0.0f, 0.25f, 10.0f},  {4, 0.5f, 0.35f, 10.0f},
    {7, 0.8f, 0.25f, 10.0f},  {3, 0.0f, 0.15f, 2.0f},   {8, 0.5f, 0.35f, 10.0f},  {14, 0.5f, 0.35f, 10.0f},
    {10, 0.5f, 0.35f, 10.0f}, {13, 0.8f, 0.25f, 10.0f}, {22, 0.5f, 0.35f, 10.0f}, {23, 0.5f, 0.35f, 10.0f},
};

constexpr const KnobSettings& knobSettings(int tag) {
    for (const KnobSettings& k : kKnobSettings)
        if (k.tag == tag) return k;
    // A tag without a row moves like the first row, so the returned reference stays valid.
    return kKnobSettings[0];
}

// The bitmaps of one opening, each made once and released when the views hold theirs.
class BitmapSet {
public:
    ~BitmapSet() {
        for (Entry& e : entries)
            if (e.bitmap) e.bitmap->forget();
    }
    // The pointer is borrowed: the set keeps its own reference until open returns, and callers
    // must not forget it. Once 16 different images are held, a new id gives null, which open does
    // not test for; a layout with more images needs a larger array.
    CBitmap* get(int id) {
        for (Entry& e : entries)
            if (e.id == id) return e.bitmap;
        // A null bitmap marks a free entry; entries fill from the front.
        for (Entry& e : entries)
            if (!e.bitmap) {
                e = {id, new CBitmap(CResourceDescription(id))};
                return e.bitmap;
            }
        return nullptr;
    }

private:
    struct Entry {
        int id = 0;
        CBitmap* bitmap = nullptr;
    };
    Entry entries[16];
};

// Rounds half up for values from 0: 0.5 gives 1 and 0.49 gives 0. The cast cuts towards zero, so
// it does not suit negative values.
int rounded(float v) { return static_cast<int>(v + 0.5f); }
}  // namespace

// levels becomes null when the effect is of another type, and idle then leaves the meters alone.
// The background is loaded here because its size gives the window's rectangle before any window
// exists.
ZylMurmex2Editor::ZylMurmex2Editor(CPresetSystemEffect* effect)
    : CPresetSystemEditor(effect), levels(dynamic_cast<ZylMurmex2Effect*>(effect)) {
    background = new CBitmap(CResourceDescription(kBackground));
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<VstInt16>(background->getHeight());
    rect.right = static_cast<VstInt16>(background->getWidth());
}

// The window closes first, while the effect and the background it uses are still there. Then the
// effect drops its pointer to this object, and the background goes last.
ZylMurmex2Editor::~ZylMurmex2Editor() {
    if (frame) close();
    if (effect) effect->setEditor(nullptr);
    if (background) background->forget();
    background = nullptr;
}

float ZylMurmex2Editor::parameter(int index) const { return effect ? effect->getParameter(index) : 0.0f; }

bool ZylMurmex2Editor::onUiThread() const {
    return std::this_thread::get_id() == uiThread.load(std::memory_order_relaxed);
}

// Knobs are found by counting the knob rows of kPlaces, the same count open used to store them, so
// the k-th knob row is knobs[k]. While the window is closed the arrays hold nulls and so does the
// result.
CControl* ZylMurmex2Editor::getControl(int tag) const {
    switch (tag) {
        case 0: return buttons[kFeedButton];
        case 1: return buttons[kSelectButton];
        case 2: return buttons[kMonoStereoButton];
        case 18: return buttons[kPanBalButton];
        case 24: return buttons[kQualityButton];
        default: break;
    }
    int k = 0;
    for (const Place& place : kPlaces) {
        if (place.kind != Kind::knob) continue;
        if (place.tag == tag) return knobs[k];
        ++k;
    }
    return nullptr;
}

bool ZylMurmex2Editor::open(void* parent) {
    if (!background || !parent) return false;
    if (frame) close();  // a host that opens again without closing gets one fresh window
    AEffGUIEditor::open(parent);

    // From here on a change on another thread is recorded for the first idle.
    pendingParameters.store(0, std::memory_order_relaxed);
    pendingSuspend.store(false, std::memory_order_relaxed);
    uiThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    // Set before the controls read the effect. A change made elsewhere during the building then
    // leaves its bit, and idle corrects a control that had read the older value.
    windowOpen.store(true, std::memory_order_relaxed);

    ERect* r = nullptr;
    getRect(&r);
    const CRect size(r->left, r->top, r->left + background->getWidth(), r->top + background->getHeight());
    setDefaultPlatformFrameFactory(&createX11PlatformFrame);  // a child of the host's X11 window
    auto* myFrame = new MyFrame(size, parent, this);
    if (!myFrame->isOpen()) {
        // No window could be made in that parent.
        myFrame->close();
        windowOpen.store(false, std::memory_order_relaxed);
        AEffGUIEditor::close();
        return false;
    }
    // Stored only once the window exists; applyParameter, called further down, returns at once
    // without it.
    frame = myFrame;
    frame->setBackground(background);
    setKnobMode(2);

    BitmapSet bitmaps;
    CPoint origin(0, 0);
    int b = 0, l = 0, k = 0;
    for (const Place& place : kPlaces) {
        CBitmap* bitmap = bitmaps.get(place.image);
        const double w = bitmap->getWidth(), h = bitmap->getHeight();
        const int frames = imageSize(place.image).frames;
        // The images of a strip lie one above the other, so the view is one image high: a strip of
        // 400 pixels with 10 images gives 40.
        const CRect rect(place.left, place.top, place.left + w, place.top + h / frames);
        CControl* control = nullptr;
        switch (place.kind) {
            case Kind::button: {
                auto* button = new ZylOnOffButton(rect, this, place.tag, bitmap);
                button->setValue(parameter(place.tag), false);
                // Button rows in kPlaces must follow the order of the Button enum, since
                // getControl picks them by those names.
                buttons[b++] = button;
                control = button;
                break;
            }
            case Kind::led: {
                auto* led = new CMovieBitmap(rect, this, kLedTag, 12, h / 12, bitmap, origin);
                const float select = static_cast<float>(rounded(parameter(1)));
                // Listed in the order of the Led enum, which the LED rows of kPlaces must share.
                // With parameter 1 at 0.7, select is 1, so the set A LED starts at 0 and set B at
                // 1.
                const float initial[kLeds] = {1 - select, select, static_cast<float>(rounded(parameter(0))), 0, 0};
                led->setValue(initial[l], false);
                leds[l++] = led;
                control = led;
                break;
            }
            case Kind::knob: {
                const KnobSettings& settings = knobSettings(place.tag);
                auto* knob = new CAnimKnob3(rect, this, place.tag, frames, static_cast<int>(w),
                                            static_cast<int>(h / frames), bitmap, origin);
                knob->setDefaultValue(settings.defaultValue);
                knob->setValue(parameter(place.tag), false);
                knob->speed = settings.speed;
                knob->fineMultiplier = settings.fineMultiplier;
                knobs[k++] = knob;
                control = knob;
                break;
            }
        }
        frame->addView(control);
    }

    // The back-panel zone, its pop-up's images and their switch states.
    CBitmap* panel = bitmaps.get(kBackPanel);
    CRect zone(kHotZone[0], kHotZone[1], kHotZone[2], kHotZone[3]);
    CRect display(0, 0, panel->getWidth(), panel->getHeight());
    CPoint anchor(kVersionTextAnchor[0], kVersionTextAnchor[1]);
    auto* about = new CAbout(zone, this, kBackPanelTag, panel, display, origin, anchor);
    auto placeOf = [&](const BackPlace& place) {
        CBitmap* bitmap = bitmaps.get(place.image);
        const int frames = imageSize(place.image).frames;
        return CRect(place.left, place.top, place.left + bitmap->getWidth(),
                     place.top + bitmap->getHeight() / frames);
    };
    about->setBitmaps(placeOf(kBackFeedPlace), bitmaps.get(kBackFeed), placeOf(kBackMonoStereoPlace),
                      bitmaps.get(kBackMonoStereo), placeOf(kBackSpringsPlace), bitmaps.get(kBackSprings),
                      placeOf(kBackPanBalPlace), bitmaps.get(kBackPanBal));
    backPanelZone = about;
    // These are the parameters with a switch state in the pop-up. The loop must follow the
    // assignment of backPanelZone, which applyParameter tests before passing the state on.
    for (int index : {0, 2, 3, 18}) applyParameter(index);
    frame->addView(about);

    // The base opens its part last, with the frame stored and this window's views already in it.
    CPresetSystemEditor::open(parent);
    return true;
}

// Clearing windowOpen first makes setParameter and suspend return early. The base closes while the
// frame still exists, and the view pointers are nulled before the frame closes, so nothing reached
// during that step can use them.
void ZylMurmex2Editor::close() {
    windowOpen.store(false, std::memory_order_relaxed);
    CPresetSystemEditor::close();
    for (auto*& button : buttons) button = nullptr;
    for (auto*& led : leds) led = nullptr;
    for (auto*& knob : knobs) knob = nullptr;
    backPanelZone = nullptr;
    if (frame) frame->close();
    frame = nullptr;
    AEffGUIEditor::close();
}

// Re-reads the effect instead of taking a value, so a late or repeated call still shows the
// present state. Parameters 0, 1, 2, 3 and 18 also drive LEDs or pop-up images, which the switch
// updates.
void ZylMurmex2Editor::applyParameter(int index) {
    if (!frame || !isRealParameter(index)) return;
    if (CControl* control = getControl(index)) control->setValue(parameter(index), false);
    switch (index) {
        case 0: {
            const int on = rounded(parameter(0));
            if (leds[kFeedLed]) leds[kFeedLed]->setValue(on != 0 ? 1.0f : 0.0f, false);
            if (backPanelZone) backPanelZone->setFeedState(on);
            break;
        }
        case 1:
            if (leds[kSetALed] && leds[kSetBLed]) {
                const bool setB = rounded(parameter(1)) != 0;
                leds[kSetALed]->setValue(setB ? 0.0f : 1.0f, false);
                leds[kSetBLed]->setValue(setB ? 1.0f : 0.0f, false);
            }
            break;
        case 2:
            if (backPanelZone) backPanelZone->setMonoStereoState(rounded(parameter(2)));
            break;
        case 3:
            // Maps 0..1 to the four states 0 to 3 by rounding: 0.16 gives 0, 0.5 gives 2 and 1
            // gives 3.
            if (backPanelZone) backPanelZone->setSpringsState(static_cast<int>(3.0f * parameter(3) + 0.5f));
            break;
        case 18:
            if (backPanelZone) backPanelZone->setPanBalState(rounded(parameter(18)));
            break;
        default:
            break;
    }
}

void ZylMurmex2Editor::setParameter(VstInt32 index, float value) {
    (void)value;  // the control takes the effect's own value
    // The index test also protects the shift below, which needs an index under 32.
    if (!isRealParameter(index) || !windowOpen.load(std::memory_order_relaxed)) return;
    if (onUiThread()) {
        applyParameter(index);
    } else {
        // Repeated changes of one parameter merge into one bit, and the value is read when the bit
        // is applied. Changes of 3 and 5 leave 0x28.
        pendingParameters.fetch_or(1u << index, std::memory_order_relaxed);
    }
}

void ZylMurmex2Editor::applyPending() {
    if (pendingSuspend.exchange(false, std::memory_order_relaxed)) clearMeters();
    // Taking and clearing the bits in one step keeps a change that arrives during the loop for the
    // next idle. The loop ends when no set bit is left, after index 5 for 0x28.
    uint32_t pending = pendingParameters.exchange(0, std::memory_order_relaxed);
    for (int index = 0; pending; ++index, pending >>= 1)
        if (pending & 1u) applyParameter(index);
}

void ZylMurmex2Editor::valueChanged(CControl* control) {
    CPresetSystemEditor::valueChanged(control);
    if (!control || !effect) return;
    const int tag = control->getTag();
    // Controls whose tag is no parameter stop here, after the base has seen them.
    if (!isRealParameter(tag)) return;
    effect->setParameterAutomated(tag, control->getValue());
    control->setDirty(true);
}

void ZylMurmex2Editor::idle() {
    if (!frame) return;
    // Whichever thread idles is the window's thread from now on.
    uiThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    // Applied before the base's idle, so recorded changes are in the controls when it redraws.
    applyPending();
    CPresetSystemEditor::idle();
    // The frame is tested again because the base's idle ran in between. While the zone's value is
    // not 0, the meters keep their last reading.
    if (!frame || !backPanelZone || backPanelZone->getValue() != 0 || !levels) return;
    // The power 0.3 lifts low levels so they show on the meter: 0.1 becomes about 0.50 and 0.01
    // about 0.25, while 0 and 1 stay.
    const float dry = static_cast<float>(std::pow(static_cast<double>(levels->getDryLevel()), static_cast<double>(0.3f)));
    const float wet = static_cast<float>(std::pow(static_cast<double>(levels->getWetLevel()), static_cast<double>(0.3f)));
    if (leds[kDryMeter]) leds[kDryMeter]->setValue(dry, false);
    if (leds[kWetMeter]) leds[kWetMeter]->setValue(wet, false);
}

void ZylMurmex2Editor::clearMeters() {
    if (leds[kDryMeter]) leds[kDryMeter]->setValue(0, false);
    if (leds[kWetMeter]) leds[kWetMeter]->setValue(0, false);
}

// A closed window needs nothing, since open starts both meters at 0.
void ZylMurmex2Editor::suspend() {
    if (!windowOpen.load(std::memory_order_relaxed)) return;
    if (onUiThread()) {
        clearMeters();
    } else {
        pendingSuspend.store(true, std::memory_order_relaxed);
    }
}

// The meters need no restart, because idle sets them from the effect's levels.
void ZylMurmex2Editor::resume() {}

// [construction thread] The effect's editor object, made without a window.
EditorLink* createEditorObject(CPresetSystemEffect* effect) { return new ZylMurmex2Editor(effect); }
