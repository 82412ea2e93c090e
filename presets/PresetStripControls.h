#pragma once
// The preset strip's own controls, drawn from vertical film strips with a hover image.
// Each tells its listener of a press directly (valueChanged, no begin/end edit), and the
// value it sends decides the strip's action:
// - CPSKickButton: 1.0 on a left click; made to need a double-click, it ignores a single
//   click and sends 0.5 for a double-click with Ctrl held (the Command key elsewhere).
//   Images: normal, hover, pressed (until the release).
// - CSaveLoadButton: 0.5 for a plain right-click (no modifier, no other button), else
//   1.0; drawn pressed only while its listener runs (a file dialog, say). Keys do nothing.
// - CPSRockerSwitch: -1 for a press left of the centre, +1 at or right of it; wheel and
//   arrow keys as the kit's rocker. Images: normal, hover left, hover right, pressed left,
//   pressed right.
// - CPSOnOffButton: a toggle with a hover image: off, hover while off, on.
#include "platform/gui/CKickButton.h"
#include "platform/gui/COnOffButton.h"
#include "platform/gui/CRockerSwitch.h"

class CPSKickButton : public CKickButton {
public:
    CPSKickButton(const CRect& size, CControlListener* listener, int32_t tag, int heightOfOneImage,
                  CBitmap* background, const CPoint& offset, bool needsDoubleClick);

    // All operations: [ui thread].
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;

    bool isPressed() const { return pressed; }
    bool isHovered() const { return hover; }
    // Drawn released from now on, although the mouse button may still be down.
    void clearPressed() { pressed = false; }

private:
    bool hover = false;
    bool needsDoubleClick;
    bool pressed = false;
};

class CSaveLoadButton : public CKickButton {
public:
    CSaveLoadButton(const CRect& size, CControlListener* listener, int32_t tag, int heightOfOneImage,
                    CBitmap* background, const CPoint& offset);

    // All operations: [ui thread].
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;
    int32_t onKeyDown(VstKeyCode& key) override;
    int32_t onKeyUp(VstKeyCode& key) override;

    bool isHovered() const { return hover; }

private:
    bool hover = false;
};

class CPSRockerSwitch : public CRockerSwitch {
public:
    CPSRockerSwitch(const CRect& size, CControlListener* listener, int32_t tag, int heightOfOneImage,
                    CBitmap* background, const CPoint& offset, int32_t style);

    // All operations: [ui thread].
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;

    int getHoverSide() const { return hoverSide; }

private:
    int sideOf(const CPoint& where) const;

    int hoverSide = 0;  // -1 over the left half, +1 over the right half, 0 outside
};

class CPSOnOffButton : public COnOffButton {
public:
    CPSOnOffButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background);

    // All operations: [ui thread].
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;

private:
    bool hover = false;
};
