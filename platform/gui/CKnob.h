#pragma once
// Knobs: CKnob turns by a vertical or horizontal drag, by the wheel and to its default on
// Ctrl-click; CAnimKnob draws itself from a vertical film strip, one image per step.
#include "platform/gui/CControl.h"

class CKnob : public CControl {
public:
    CKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background);

    // All operations: [ui thread].
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    using CControl::onWheel;
    int32_t onKeyDown(VstKeyCode& key) override;

    // Pointer travel in pixels over the full range (Shift: ten times as far).
    void setZoomFactor(float pixels) { zoomPixels = pixels; }
    bool isTypeOf(const char* name) const override;

protected:
    CPoint dragStart;
    float dragStartValue = 0;
    long dragButtons = 0;
    float zoomPixels = 200;
};

class CAnimKnob : public CKnob {
public:
    // `subPixmaps` images of `heightOfOneImage` pixels each; when the bitmap's height is
    // known the number of images is taken from it.
    CAnimKnob(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
              double heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;  // [ui thread]
    void setBackground(CBitmap* background) override;

    int32_t getNumSubPixmaps() const { return subPixmaps; }
    double getHeightOfOneImage() const { return heightOfOneImage; }
    bool isTypeOf(const char* name) const override;

protected:
    void countSubPixmaps();

    int32_t subPixmaps;
    double heightOfOneImage;
    CPoint offset;
};
