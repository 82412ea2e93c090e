/*
 * Keeps an ordered list of child views and translates between their coordinates and its parent's:
 * drawing, presses and wheel turns go down with the origin subtracted, repaint requests go up with
 * it added. List order is stacking order, so painting runs forwards and hit testing backwards. A
 * press that a child fully handles captures the mouse, and later moves and the release go to that
 * child until the capture ends.
 */
#include "platform/gui/CViewContainer.h"

#include <algorithm>

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"

CViewContainer::CViewContainer(const CRect& size, CBitmap* bitmap) : CView(size) {
    if (bitmap) setBackground(bitmap);
}

CViewContainer::~CViewContainer() { removeAll(true); }

bool CViewContainer::addView(CView* view) {
    if (!view || view->isAttached() || view == this) return false;
    children.push_back(view);
    view->attached(this);
    invalidChildRect(view->getViewSize());
    return true;
}

bool CViewContainer::removeView(CView* view, bool withForget) {
    auto it = std::find(children.begin(), children.end(), view);
    if (it == children.end()) return false;
    // The view leaves the list before its removed call runs, so isChild already answers false
    // there.
    children.erase(it);
    if (view == mouseDownView) setMouseDownView(nullptr);
    invalidChildRect(view->getViewSize());
    view->removed(this);
    if (withForget) view->forget();
    return true;
}

bool CViewContainer::removeAll(bool withForget) {
    setMouseDownView(nullptr);
    // Testing the list afresh on each pass keeps the loop valid even if a removed call changes it.
    while (!children.empty()) {
        CView* view = children.back();
        children.pop_back();
        view->removed(this);
        if (withForget) view->forget();
    }
    return true;
}

bool CViewContainer::isChild(const CView* view) const {
    return std::find(children.begin(), children.end(), view) != children.end();
}

CView* CViewContainer::getView(int index) const {
    if (index < 0 || index >= getNbViews()) return nullptr;
    return children[static_cast<size_t>(index)];
}

CView* CViewContainer::getViewAt(const CPoint& where, bool deep) const {
    const CPoint origin = getChildOrigin();
    // For a container at (10, 20), the point (15, 50) becomes (5, 30), the space in which the
    // children's rectangles are given.
    const CPoint local = where - origin;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* view = *it;
        if (!view->getMouseEnabled() || !view->hitTest(local)) continue;
        if (deep && view->isTypeOf("CViewContainer")) {
            // The nested container subtracts its own origin, so it gets the point in this
            // container's space. If nothing inside is hit, the nested container itself is the
            // answer.
            if (CView* inner = static_cast<CViewContainer*>(view)->getViewAt(local, true)) return inner;
        }
        return view;
    }
    return nullptr;
}

void CViewContainer::draw(CDrawContext* context) { drawRect(context, size); }

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
    const CPoint origin = getChildOrigin();
    const CPoint savedOffset = context->getOffset();
    CRect savedClip;
    context->getClipRect(savedClip);

    CRect local = updateRect;
    // The update area arrives in the parent's coordinates. For a container at (10, 20), an area
    // from (0, 0) to (40, 40) is cut to start at (10, 20) and then shifted to run from (0, 0) to
    // (30, 20).
    local.bound(savedClip).bound(size).offset(-origin.x, -origin.y);
    context->setOffset(savedOffset + origin);
    context->setClipRect(local);
    if (background) background->draw(context, CRect(0, 0, size.getWidth(), size.getHeight()));
    for (size_t i = 0; i < children.size(); ++i) {
        CView* view = children[i];
        if (!view->getViewSize().rectOverlap(local)) continue;
        CRect clip = view->getViewSize();
        clip.bound(local);
        context->setClipRect(clip);
        view->drawRect(context, clip);
    }
    // The caller goes on to draw siblings with the same context, so its offset and clip must be
    // put back.
    context->setOffset(savedOffset);
    context->setClipRect(savedClip);
    setDirty(false);
}

void CViewContainer::invalidateDirtyViews() {
    if (isDirty()) {
        invalid();
        return;
    }
    for (size_t i = 0; i < children.size(); ++i) {
        CView* view = children[i];
        if (view->isTypeOf("CViewContainer")) {
            // Entered even when its own mark is clear, because a child's setDirty marks only that
            // child.
            static_cast<CViewContainer*>(view)->invalidateDirtyViews();
        } else if (view->isDirty()) {
            view->invalid();
        }
    }
}

void CViewContainer::setMouseDownView(CView* view) {
    if (view == mouseDownView) return;
    if (view) view->remember();
    CView* old = mouseDownView;
    // The field changes before the old reference is dropped, since forget may destroy that view.
    mouseDownView = view;
    if (old) old->forget();
}

CMouseEventResult CViewContainer::dispatchMouseDown(CView* view, CPoint& where, const long& buttons) {
    // The handler may take the view out of this container, so the guard keeps it for the check
    // that follows.
    CBaseObjectGuard guard(view);
    const CMouseEventResult result = view->onMouseDown(where, buttons);
    // A button that answers that it needs no moves or release takes no capture here.
    if (result == kMouseEventHandled && isChild(view)) setMouseDownView(view);
    return result;
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const long& buttons) {
    const CPoint origin = getChildOrigin();
    CPoint local = where - origin;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* view = *it;
        if (!view->getMouseEnabled() || !view->hitTest(local, buttons)) continue;
        // The topmost hit decides: even if it declines the press, views beneath are not tried.
        return dispatchMouseDown(view, local, buttons);
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const long& buttons) {
    if (!mouseDownView) return kMouseEventNotHandled;
    // There is no hit test, so a drag continues when the pointer leaves the view's rectangle.
    CView* view = mouseDownView;
    CBaseObjectGuard guard(view);
    CPoint local = where - getChildOrigin();
    return view->onMouseMoved(local, buttons);
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const long& buttons) {
    if (!mouseDownView) return kMouseEventNotHandled;
    CView* view = mouseDownView;
    CBaseObjectGuard guard(view);
    // Capture ends before the handler runs, so a new one can be taken from within it; the guard
    // stands in for the reference dropped here.
    setMouseDownView(nullptr);
    CPoint local = where - getChildOrigin();
    return view->onMouseUp(local, buttons);
}

bool CViewContainer::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                             const long& buttons) {
    const CPoint local = where - getChildOrigin();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* view = *it;
        if (!view->getMouseEnabled() || !view->hitTest(local, buttons)) continue;
        CBaseObjectGuard guard(view);
        return view->onWheel(local, axis, distance, buttons);
    }
    return false;
}

void CViewContainer::invalidChildRect(const CRect& rect) {
    CRect r = rect;
    const CPoint origin = getChildOrigin();
    // The reverse of the mouse conversion: in a container at (10, 20), a rectangle starting at (5,
    // 5) starts at (15, 25) for the parent.
    r.offset(origin.x, origin.y);
    invalidRect(r);
}

void CViewContainer::setFrame(CFrame* f) {
    // Children change frame first, so they have left the old frame before it hears that the
    // container has.
    for (CView* view : children) view->setFrame(f);
    CView::setFrame(f);
}

bool CViewContainer::isTypeOf(const char* name) const {
    return std::strcmp(name, "CViewContainer") == 0 || CView::isTypeOf(name);
}
