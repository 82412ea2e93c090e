#pragma once
// A rocker with three values: -1 (left or top half pressed), 0 (rest), +1 (right or bottom
// half). Drawn from a vertical film strip of three images (-1, rest, +1). A left press sets
// the side and tells the listener; the release returns it to 0 and tells it again. The
// wheel (towards the user: +1, away: -1) and the arrow keys of the style (Left, Right for
// kHorizontal; Up, Down for kVertical) set a side and tell the listener; the kit's timer
// returns the value to 0 after 200 ms, or at the key's release, and tells it once more.
// Each of these is one whole gesture.
#include "platform/gui/CControl.h"

class CVSTGUITimer;

enum CRockerStyle : int32_t { kHorizontal = 1 << 0, kVertical = 1 << 1 };

class CRockerSwitch : public CControl {
public:
    static constexpr int32_t kReturnMilliseconds = 200;

    CRockerSwitch(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                  const CPoint& offset = CPoint(0, 0), int32_t style = kHorizontal);
    CRockerSwitch(const CRect& size, CControlListener* listener, int32_t tag, double heightOfOneImage,
                  CBitmap* background, const CPoint& offset = CPoint(0, 0), int32_t style = kHorizontal);
    ~CRockerSwitch() override;

    // All operations: [ui thread].
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    using CControl::onWheel;
    int32_t onKeyDown(VstKeyCode& key) override;
    int32_t onKeyUp(VstKeyCode& key) override;
    bool wantsFocus() const override { return true; }
    CMessageResult notify(CBaseObject* sender, const char* message) override;
    void removed(CViewContainer* container) override;

    int32_t getStyle() const { return style; }
    double getHeightOfOneImage() const { return heightOfOneImage; }
    const CPoint& getOffset() const { return offset; }
    bool isTypeOf(const char* name) const override;

protected:
    // -1 or +1 for a point in the control, by the half it falls in.
    float sideAt(const CPoint& where) const;
    // Sets a side (a wheel or key gesture): the listener hears of it, and the timer (for
    // a key: its release) brings the value back.
    void rock(float side, bool withTimer);
    // Back to 0 with a notification, ending the gesture a wheel or key began.
    void returnToRest();

    double heightOfOneImage;
    CPoint offset;
    int32_t style;
    CVSTGUITimer* returnTimer = nullptr;  // made at the first wheel step
    bool restPending = false;             // a wheel or key gesture waits for its end
};
