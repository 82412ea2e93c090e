/*
 * Puts an optional modal view in front of the frame's normal event and drawing paths. Mouse down,
 * up, move and wheel go to that view instead of CFrame while it is set, and drawRect() paints it
 * after the ordinary children. The pointer is borrowed, so whoever calls makeModal() must keep the
 * view alive until it is taken out again.
 */
#include "editor/MyFrame.h"

#include "platform/gui/CDrawContext.h"

MyFrame::MyFrame(const CRect& size, void* parent, VSTGUIEditorInterface* editor) : CFrame(size, parent, editor) {}

MyFrame::~MyFrame() = default;

void MyFrame::closeModal() {
    // The view is not released here; the repaint uncovers what it hid.
    modal = nullptr;
    CFrame::invalid();
}

CMouseEventResult MyFrame::onMouseDown(CPoint& where, const long& buttons) {
    if (modal) return modal->onMouseDown(where, buttons);
    return CFrame::onMouseDown(where, buttons);
}

CMouseEventResult MyFrame::onMouseUp(CPoint& where, const long& buttons) {
    if (modal) return modal->onMouseUp(where, buttons);
    return CFrame::onMouseUp(where, buttons);
}

CMouseEventResult MyFrame::onMouseMoved(CPoint& where, const long& buttons) {
    if (modal) return modal->onMouseMoved(where, buttons);
    return CFrame::onMouseMoved(where, buttons);
}

bool MyFrame::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                      const long& buttons) {
    if (modal) return modal->onWheel(where, axis, distance, buttons);
    return CFrame::onWheel(where, axis, distance, buttons);
}

CMouseEventResult MyFrame::platformOnMouseDown(CPoint& where, const long& buttons) {
    return CFrame::platformOnMouseDown(where, buttons);
}

void MyFrame::idle() {
    // Set before the dirty views are collected, so this same idle already asks for the repaint.
    if (modal) setDirty(true);
    invalidateDirtyViews();
}

void MyFrame::drawRect(CDrawContext* context, const CRect& updateRect) {
    if (!(updateRect.getWidth() > 0 && updateRect.getHeight() > 0) || !context) return;
    context->remember();
    CRect oldClip;
    context->getClipRect(oldClip);
    CRect newClip = updateRect;
    // Intersecting with the old clip means drawing can shrink the caller's area but not leave it.
    newClip.bound(oldClip);
    context->setClipRect(newClip);
    CViewContainer::drawRect(context, updateRect);
    if (modal) {
        const CRect& r = modal->getViewSize();
        // Touching edges count as overlap.
        if (updateRect.right >= r.left && updateRect.left <= r.right && updateRect.bottom >= r.top &&
            updateRect.top <= r.bottom)
            modal->drawRect(context, updateRect);
    }
    context->setClipRect(oldClip);
    context->forget();
}
