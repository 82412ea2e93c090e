/*
 * Paints a level meter as face image, needle line and overlay image, in that order, from values
 * fed in by the setters. Each setter stores its own input and then hands a sum of inputs to the
 * control value, which draw does not read: the needle follows value1 alone. The second input
 * doubles as the hold flag, where -1 means held. Both constructors take a reference to each bitmap
 * and the destructor gives them back.
 */
#include "editor/COldVuMeter2.h"

#include <cmath>
#include <cstring>

#include "editor/ZylControls.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"

namespace {

// Returns its argument so that a member can be set and referenced within the initializer list.
// Each call needs its matching release in the destructor.
CBitmap* keep(CBitmap* b) {
    if (b) b->remember();
    return b;
}

void release(CBitmap* b) {
    if (b) b->forget();
}

double widthOf(const CBitmap* b) { return b ? b->getWidth() : 0.0; }
double heightOf(const CBitmap* b) { return b ? b->getHeight() : 0.0; }

}  // namespace

// The base class gets no background image, because draw paints the face itself.
COldVuMeter2::COldVuMeter2(CRect& size, CControlListener* listener, int tag, CBitmap* face, CBitmap* overlay,
                           CRect& peakArea, CPoint overlayPos, CBitmap* peak, CPoint pivot, float needleInner,
                           float needleOuter, float c, float d, CRect& r2, CRect& r3)
    : CControl(size, listener, tag, nullptr), faceBitmap(keep(face)), overlayBitmap(keep(overlay)),
      overlayPosition(overlayPos), needleInnerRadius(needleInner - 1.0f), needleOuterRadius(needleOuter - 1.0f),
      spareC(c - 1.0f), spareD(d - 1.0f), needlePivot(pivot), spareR2(r2), spareR3(r3), peakBitmap(keep(peak)) {
    // Image positions drop their fraction, so a left edge of 10.7 draws from 10.
    const double left = std::trunc(size.left), top = std::trunc(size.top);
    faceRect = CRect(left, top, left + widthOf(face), top + heightOf(face));
    const double h = heightOf(peak);
    // The strips are equal thirds: an image 90 high gives source offsets 0, 30 and 60, and
    // peakRect is one strip, 30, high.
    peakOffsets[0] = CPoint(0, 0);
    peakOffsets[1] = CPoint(0, h / 3);
    peakOffsets[2] = CPoint(0, 2 * h / 3);
    const double peakLeft = std::trunc(peakArea.left), peakTop = std::trunc(peakArea.top);
    peakRect = CRect(peakLeft, peakTop, peakLeft + widthOf(peak), peakTop + h / 3);
    CControl::setValue(0.0f);
}

// The destructor releases all three bitmaps, so a copy has to take references of its own. The base
// constructor call carries only size, listener and tag; the remaining control fields are copied by
// hand in the body, and a new one must be added there.
COldVuMeter2::COldVuMeter2(const COldVuMeter2& o)
    : CControl(o.size, o.listener, o.tag, nullptr), value3(o.value3), faceBitmap(keep(o.faceBitmap)),
      overlayBitmap(keep(o.overlayBitmap)), overlayPosition(o.overlayPosition),
      needleInnerRadius(o.needleInnerRadius), needleOuterRadius(o.needleOuterRadius), spareC(o.spareC),
      spareD(o.spareD), faceRect(o.faceRect), needlePivot(o.needlePivot), spareR2(o.spareR2), spareR3(o.spareR3),
      peakTextValue(o.peakTextValue), vuTextValue(o.vuTextValue), peakBitmap(keep(o.peakBitmap)),
      peakOffsets{o.peakOffsets[0], o.peakOffsets[1], o.peakOffsets[2]}, peakRect(o.peakRect), value2(o.value2),
      value1(o.value1) {
    vmin = o.vmin;
    vmax = o.vmax;
    value = o.value;
    oldValue = o.oldValue;
    defaultValue = o.defaultValue;
    wheelInc = o.wheelInc;
    mouseableArea = o.mouseableArea;
    transparent = o.transparent;
}

COldVuMeter2::~COldVuMeter2() {
    release(faceBitmap);
    release(overlayBitmap);
    release(peakBitmap);
}

float COldVuMeter2::limitInput(float v) {
    // The comparison is negated because NaN fails every ordering test and so ends up here along
    // with zero and negative input.
    if (!(static_cast<double>(v) >= 1e-8)) return 1e-9f;  // NaN too
    return v < 4.0f ? v : 4.0f;
}

void COldVuMeter2::setValue1(float v) {
    value1 = limitInput(v);
    setKitValue(value1);
}

void COldVuMeter2::setValue2(float v) {
    float w = 1e-9f;
    // Unlike limitInput, this keeps negative input, down to -4; NaN fails the test and leaves
    // 1e-9.
    if (std::fabs(static_cast<double>(v)) >= 1e-8) w = v < -4.0f ? -4.0f : v > 4.0f ? 4.0f : v;
    // Inputs 0.8, 0.3, 0.2, 0.6 store 0.8, -1, -1, 0.6: the drop below 0.5 sets the hold, 0.2
    // matches neither branch and leaves it, and 0.6 ends it.
    if (value2 >= 0.5f && w < 0.5f) value2 = -1.0f;             // the hold turns on
    else if (value2 > -0.5f || w >= 0.5f) value2 = w;           // no hold, or the end of it
    setKitValue(value2 + value1);
}

void COldVuMeter2::setValue3(float v) {
    value3 = limitInput(v);
    setKitValue(value2 + value1 + value3);
}

void COldVuMeter2::setPeakTextValue(float v) {
    peakTextValue = v;
    setKitValue(static_cast<double>(value2) + value1 + value3 + peakTextValue);
}

void COldVuMeter2::setVUTextValue(float v) {
    vuTextValue = v;
    setKitValue(static_cast<double>(value2) + value1 + value3 + vuTextValue);
}

void COldVuMeter2::setValues(float x1, float x2, float x3, float peakText, float vuText) {
    value1 = x1;
    // Goes through the setter so that the hold rule still applies. The control value set by these
    // two calls is intermediate; the sum at the end replaces it.
    setValue2(x2);
    setValue3(x3);
    peakTextValue = peakText;
    vuTextValue = vuText;
    setKitValue(static_cast<double>(value1) + value2 + peakTextValue + value3 + vuTextValue);
}

void COldVuMeter2::resetHold() {
    // Written directly, since setValue2 would ignore so small an input while the hold is on.
    value2 = 1e-7f;
    setKitValue(value2 + value1);
}

void COldVuMeter2::resetAll() {
    value1 = 1.1e-7f;
    value2 = 1e-7f;
    value3 = 9e-8f;
    peakTextValue = 8.7e-8;
    vuTextValue = 8.5e-8;
    CControl::setValue(2.1e-7f);
}

void COldVuMeter2::draw(CDrawContext* context) {
    context->setDrawMode(kAntiAliasing);
    context->setLineStyle(kLineSolid);
    context->setLineWidth(2);

    // The limits are written back to the member, so after a draw getValue1 returns the limited
    // value.
    if (!(value1 >= -1.1f)) value1 = -1.1f;  // NaN too
    if (value1 > 0.05f) value1 = 0.05f;
    const double pi = 3.14159265358979323846;
    // One unit of input is a quarter turn: -0.5 gives 135 - 45 = 90 degrees, a needle pointing
    // straight up.
    const double angle = static_cast<double>(value1) * pi / 2 + 3 * pi / 4;
    const double px = needlePivot.x + 0.5, py = needlePivot.y + 0.5;
    const double dx = std::cos(angle), dy = -std::sin(angle);  // screen y grows downwards
    const CPoint inner(px + needleInnerRadius * dx, py + needleInnerRadius * dy);
    const CPoint outer(px + needleOuterRadius * dx, py + needleOuterRadius * dy);

    if (faceBitmap) faceBitmap->draw(context, faceRect, CPoint(0, 0), 1.0f);
    context->setFrameColor(kBlackNeedleCColor);
    context->moveTo(inner);
    context->lineTo(outer);
    setTransparency(true);
    if (overlayBitmap) {
        const CRect r(overlayPosition.x, overlayPosition.y, overlayPosition.x + overlayBitmap->getWidth(),
                      overlayPosition.y + overlayBitmap->getHeight());
        overlayBitmap->draw(context, r, CPoint(0, 0), 1.0f);
    }
    setDirty(false);
}

CMouseEventResult COldVuMeter2::onMouseDown(CPoint&, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    // A click changes no value; it only tells the listener that the meter was hit.
    if (listener) listener->valueChanged(this);
    return kMouseEventHandled;
}

CView* COldVuMeter2::newCopy() const { return new COldVuMeter2(*this); }

bool COldVuMeter2::isTypeOf(const char* name) const {
    return std::strcmp(name, "COldVuMeter2") == 0 || CControl::isTypeOf(name);
}
