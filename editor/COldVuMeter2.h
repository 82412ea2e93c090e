#pragma once
// A needle level meter: a face image, a needle turning about a pivot with the needle
// input (0 points at 135 degrees, up and to the left; -1.1 at 36, 0.05 at 139.5), an
// overlay image over the needle, a second input with a peak hold, a third input and
// two display values. The control value only marks changes for the kit (a sum of the
// inputs, within 0..1). This window does not use it.
#include "platform/gui/CControl.h"

class COldVuMeter2 : public CControl {
public:
    // The three images each get a reference of the meter's own (a null one is skipped).
    // needleInner and needleOuter are the needle's radii plus 1; c and d are kept only.
    // Positions are in the coordinates the meter draws in, as its view rectangle is.
    COldVuMeter2(CRect& size, CControlListener* listener, int tag, CBitmap* face, CBitmap* overlay, CRect& peakArea,
                 CPoint overlayPosition, CBitmap* peak, CPoint needlePivot, float needleInner, float needleOuter,
                 float c, float d, CRect& r2, CRect& r3);
    ~COldVuMeter2() override;

    // All operations: [ui thread].
    void setValue1(float v);  // needle: min(v, 4) from 1e-8 on, else 1e-9
    void setValue2(float v);  // with the peak hold: falling from 0.5 or more below it holds (-1)
    void setValue3(float v);
    void setPeakTextValue(float v);
    void setVUTextValue(float v);
    void setValues(float x1, float x2, float x3, float peakText, float vuText);  // x1 unclamped
    bool getHold() const { return value2 < -0.5f; }
    void resetHold();
    void resetAll();

    float getValue1() const { return value1; }
    float getValue2() const { return value2; }
    float getValue3() const { return value3; }
    double getPeakTextValue() const { return peakTextValue; }
    double getVUTextValue() const { return vuTextValue; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CView* newCopy() const override;
    bool isTypeOf(const char* name) const override;

private:
    COldVuMeter2(const COldVuMeter2& other);
    static float limitInput(float v);  // the rule of the needle and the third input
    void setKitValue(double sum) { CControl::setValue(static_cast<float>(sum)); }

    float value3 = 1e-8f;
    CBitmap* faceBitmap;
    CBitmap* overlayBitmap;
    CPoint overlayPosition;
    float needleInnerRadius, needleOuterRadius;
    float spareC, spareD;  // kept, not read
    CRect faceRect;
    CPoint needlePivot;
    CRect spareR2, spareR3;  // kept, not read
    double peakTextValue = 0;
    double vuTextValue = 0;
    CBitmap* peakBitmap;
    CPoint peakOffsets[3];  // the peak image's three strips; nothing draws them yet
    CRect peakRect;
    float value2 = 1e-8f;
    float value1 = 1e-8f;
};
