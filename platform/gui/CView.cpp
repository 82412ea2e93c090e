/*
 * Gives a view its default behaviour: it paints a background, declines mouse, wheel and key input,
 * and hands repaint requests to its parent. The attached and removed calls set and clear the
 * parent and frame together. Without a parent, a repaint request is dropped.
 */
#include "platform/gui/CView.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/CViewContainer.h"

CView::CView(const CRect& size) : size(size), mouseableArea(size) {}

CView::~CView() {
    // Balances the reference taken in setBackground.
    if (background) background->forget();
}

void CView::draw(CDrawContext* context) {
    if (background) background->draw(context, size);
    setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect& updateRect) {
    (void)updateRect;
    draw(context);
}

CMouseEventResult CView::onMouseDown(CPoint&, const long&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseUp(CPoint&, const long&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseMoved(CPoint&, const long&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseEntered(CPoint&, const long&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseExited(CPoint&, const long&) { return kMouseEventNotImplemented; }

bool CView::onWheel(const CPoint&, const float&, const long&) { return false; }

bool CView::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                    const long& buttons) {
    if (axis == kMouseWheelAxisX) {
        const float d = (buttons & kShift) ? distance : -distance;
        return onWheel(where, d, buttons);
    }
    return onWheel(where, distance, buttons);
}

int32_t CView::onKeyDown(VstKeyCode&) { return -1; }
int32_t CView::onKeyUp(VstKeyCode&) { return -1; }

bool CView::hitTest(const CPoint& where, const long&) { return mouseableArea.pointInside(where); }

void CView::invalid() {
    setDirty(false);
    invalidRect(size);
}

void CView::invalidRect(const CRect& rect) {
    if (parent) parent->invalidChildRect(rect);
}

void CView::setBackground(CBitmap* bitmap) {
    if (bitmap == background) return;
    // The new bitmap is retained before the old one is released, and the early return above leaves
    // the count alone when nothing changes.
    if (bitmap) bitmap->remember();
    if (background) background->forget();
    background = bitmap;
    setDirty(true);
}

void CView::setViewSize(const CRect& rect, bool invalidate) {
    // The old area is marked before the size changes; otherwise a view moved from x 0-10 to x
    // 20-30 would leave its old image at 0-10.
    if (invalidate) invalidRect(size);
    size = rect;
    // A separately set mouseable area is lost here, so set it again after a resize.
    mouseableArea = rect;
    if (invalidate) invalid();
}

void CView::attached(CViewContainer* container) {
    parent = container;
    setFrame(container ? container->getFrame() : nullptr);
}

void CView::removed(CViewContainer* container) {
    (void)container;
    // The frame goes first, so the old frame's onViewRemoved still sees the parent.
    setFrame(nullptr);
    parent = nullptr;
}

void CView::setFrame(CFrame* newFrame) {
    if (frame == newFrame) return;
    CFrame* old = frame;
    // Updated before the old frame is told, so getFrame already gives the new frame during that
    // call.
    frame = newFrame;
    if (old) old->onViewRemoved(this);
}

bool CView::isTypeOf(const char* name) const {
    return std::strcmp(name, "CView") == 0 || CBaseObject::isTypeOf(name);
}
