#pragma once
// The window's own controls: the film-strip knob with its linear drag law, Shift fine
// mode, click-to-default and wheel step, and the two-state button that toggles by
// rounding. The colour constants of the editor's own drawing live here too.
#include "platform/gui/CColor.h"
#include "platform/gui/CKnob.h"
#include "platform/gui/COnOffButton.h"

constexpr CColor kBlackNeedleCColor = MakeCColor(50, 45, 30, 255);
constexpr CColor kBackTextCColor = MakeCColor(180, 180, 180, 255);

class CAnimKnob3 : public CAnimKnob {
public:
    // `width` plays no part; `frameHeight` is the height of one image of the strip.
    CAnimKnob3(const CRect& size, CControlListener* listener, int tag, int frames, int width, int frameHeight,
               CBitmap* background, CPoint& offset);
    ~CAnimKnob3() override;

    // All operations: [ui thread].
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    using CAnimKnob::onWheel;

    // The value on the grid of the strip's images (finer while a Shift drag runs). The
    // window reads values through CControl, not through this.
    float getValue() const;

    float speed = 1.0f;           // full range over speed x 1000 pixels
    float fineMultiplier = 5.0f;  // Shift makes drag and wheel this much finer

private:
    // Range and rate of the drag from the current Shift state.
    void setDragRate(long buttons);

    float startValue = 0;
    long buttonsAtDown = 0;
    CPoint firstPoint;
    float dragRange = 1000;
    float valuePerPixel = 0.001f;
    bool fineActive = false;
};

class ZylOnOffButton : public COnOffButton {
public:
    ZylOnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background);
    ~ZylOnOffButton() override;

    // All operations: [ui thread].
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
};
