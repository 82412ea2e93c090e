/*
 * Carries window events to the views and their changes back to the screen. The backend calls the
 * platform operations, which hold the frame and pass on to the handlers that pick a view;
 * handleIdle runs waiting events, timers, idle() and the paint in that order. These paths share
 * the modal, focus and pointer views, which onViewRemoved clears when a view goes. After close the
 * backend pointer is null and requests to redraw do nothing.
 */
#include "platform/gui/CFrame.h"

#include "platform/gui/CDrawContext.h"
#include "platform/gui/CVSTGUITimer.h"

namespace {
// True when `view` is `ancestor` or sits somewhere inside it.
bool isWithin(const CView* view, const CView* ancestor) {
    for (const CView* v = view; v; v = v->getParentView())
        if (v == ancestor) return true;
    return false;
}
}  // namespace

CFrame::CFrame(const CRect& rect, void* parent, VSTGUIEditorInterface* editor)
    : CViewContainer(CRect(0, 0, rect.getWidth(), rect.getHeight())), editor(editor) {
    // Set by hand, because setFrame does nothing on a frame.
    frame = this;
    const PlatformFrameFactory factory = getPlatformFrameFactory();
    // The window gets `rect` as given, while the frame's own size starts at zero: (10, 20, 110,
    // 70) becomes (0, 0, 100, 50).
    if (factory && parent && !rect.isEmpty()) platformFrame = factory(this, rect, parent);
}

CFrame::~CFrame() {
    modalView = nullptr;
    focusView = nullptr;
    if (mouseOverView) mouseOverView->forget();
    mouseOverView = nullptr;
    removeAll(true);
    delete platformFrame;
    delete closedPlatformFrame;
}

void CFrame::close() {
    ZYL_ASSERT_UI_THREAD(uiThread);
    // Set first, so that views which lose the focus or leave below already see isClosing() as
    // true.
    closing = true;
    modalView = nullptr;
    setFocusView(nullptr);
    CPoint nowhere;
    setMouseOverView(nullptr, nowhere, 0);
    removeAll(true);
    if (pumping) {
        // pumpEvents of this window is still on the stack, so the window is only parked here and
        // handleIdle deletes it once that call returns.
        closedPlatformFrame = platformFrame;
    } else {
        delete platformFrame;
    }
    platformFrame = nullptr;
    // Comes last, since it may destroy the frame.
    forget();
}

bool CFrame::setModalView(CView* view) {
    if (view) {
        if (modalView || view->isAttached()) return false;
        if (!addView(view)) return false;
        modalView = view;
        return true;
    }
    CView* old = modalView;
    // Cleared before the removal, so the old view is no longer modal while removeView runs. With
    // none set the answer is still true.
    modalView = nullptr;
    if (old) removeView(old, false);
    return true;
}

void CFrame::idle() { invalidateDirtyViews(); }

void CFrame::handleIdle() {
    ZYL_ASSERT_UI_THREAD(uiThread);
    if (!platformFrame) return;
    // A handler run from here may close the frame, which drops its own reference; the guard keeps
    // the members readable until the return.
    CBaseObjectGuard guard(this);
    pumping = true;
    platformFrame->pumpEvents();
    pumping = false;
    if (closedPlatformFrame) {
        delete closedPlatformFrame;
        closedPlatformFrame = nullptr;
    }
    // An event may have closed the window, as may a timer or idle() below, hence a check after
    // each step.
    if (!platformFrame) return;
    // Timers fire here, on the thread of the host's idle calls, between the events and the paint.
    CVSTGUITimer::serviceTimers();
    if (!platformFrame) return;
    idle();
    if (platformFrame) platformFrame->paint();
}

void CFrame::invalid() {
    setDirty(false);
    invalidRect(size);
}

void CFrame::invalidRect(const CRect& rect) {
    if (platformFrame) platformFrame->invalidRect(rect);
}

void CFrame::beginEdit(int32_t index) {
    if (editor) editor->beginEdit(index);
}

void CFrame::endEdit(int32_t index) {
    if (editor) editor->endEdit(index);
}

void CFrame::setFocusView(CView* view) {
    if (view == focusView) return;
    CView* old = focusView;
    focusView = view;
    if (old) old->looseFocus();
    if (view) view->takeFocus();
}

// Drops the pointers without calling looseFocus or onMouseExited; only the pointer view has a
// reference to give back.
void CFrame::onViewRemoved(CView* view) {
    if (view == modalView) modalView = nullptr;
    if (view == focusView) focusView = nullptr;
    if (view == mouseOverView) {
        mouseOverView = nullptr;
        view->forget();
    }
}

// Subtracts the child origin of each container between the view and the frame: with origins (30,
// 10) and (5, 5), the point (50, 25) becomes (15, 10). A direct child gets the point unchanged.
CPoint CFrame::toParentCoordinates(const CView* view, const CPoint& where) const {
    CPoint p = where;
    for (const CViewContainer* c = view->getParentView(); c && c != this; c = c->getParentView())
        p = p - c->getChildOrigin();
    return p;
}

void CFrame::setMouseOverView(CView* view, const CPoint& where, const long& buttons) {
    if (view == mouseOverView) return;
    CView* old = mouseOverView;
    // Cleared before the exit handler: should that remove the old view, onViewRemoved finds no
    // match and does not release it a second time.
    mouseOverView = nullptr;
    if (old) {
        // forget() may drop the last reference, so the guard must be taken first.
        CBaseObjectGuard guard(old);
        old->forget();
        CPoint p = toParentCoordinates(old, where);
        if (old->getFrame() == this) old->onMouseExited(p, buttons);
    }
    // An exit handler may have removed the new view as well.
    if (view && view->getFrame() == this) {
        // Reference and pointer are in place before the enter handler, so a removal inside it is
        // balanced by onViewRemoved.
        view->remember();
        mouseOverView = view;
        CBaseObjectGuard guard(view);
        CPoint p = toParentCoordinates(view, where);
        view->onMouseEntered(p, buttons);
    }
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const long& buttons) {
    CView* target = getViewAt(where, true);
    if (modalView && !isWithin(target, modalView)) target = nullptr;
    // Focus moves before the press is delivered, so the old view hears of its loss first. A press
    // on a view that wants no focus, or outside the modal view, clears it.
    setFocusView(target && target->wantsFocus() ? target : nullptr);
    if (modalView) {
        if (!modalView->getMouseEnabled() || !modalView->hitTest(where, buttons)) return kMouseEventNotHandled;
        return dispatchMouseDown(modalView, where, buttons);
    }
    return CViewContainer::onMouseDown(where, buttons);
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const long& buttons) {
    const CMouseEventResult result = CViewContainer::onMouseUp(where, buttons);
    // The pointer view stood still during the capture, so it is brought up to date after the
    // release.
    CView* over = getViewAt(where, true);
    if (modalView && !isWithin(over, modalView)) over = nullptr;
    setMouseOverView(over, where, buttons);
    return result;
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const long& buttons) {
    if (mouseDownView) return CViewContainer::onMouseMoved(where, buttons);
    CView* over = getViewAt(where, true);
    if (modalView && !isWithin(over, modalView)) over = nullptr;
    setMouseOverView(over, where, buttons);
    // Read again, as the exit and enter handlers may have removed `over`.
    if (!mouseOverView) return kMouseEventNotHandled;
    CView* view = mouseOverView;
    CBaseObjectGuard guard(view);
    CPoint p = toParentCoordinates(view, where);
    return view->onMouseMoved(p, buttons);
}

CMouseEventResult CFrame::onMouseExited(CPoint& where, const long& buttons) {
    if (!mouseDownView) setMouseOverView(nullptr, where, buttons);
    return kMouseEventHandled;
}

bool CFrame::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                     const long& buttons) {
    if (modalView) {
        if (!modalView->getMouseEnabled() || !modalView->hitTest(where, buttons)) return false;
        CBaseObjectGuard guard(modalView);
        return modalView->onWheel(where, axis, distance, buttons);
    }
    return CViewContainer::onWheel(where, axis, distance, buttons);
}

int32_t CFrame::onKeyDown(VstKeyCode& key) {
    if (!focusView) return -1;
    CBaseObjectGuard guard(focusView);
    return focusView->onKeyDown(key);
}

int32_t CFrame::onKeyUp(VstKeyCode& key) {
    if (!focusView) return -1;
    CBaseObjectGuard guard(focusView);
    return focusView->onKeyUp(key);
}

void CFrame::platformDrawRect(CDrawContext* context, const CRect& rect) {
    ZYL_ASSERT_UI_THREAD(uiThread);
    // A handler may call close(), whose forget() could otherwise destroy the frame under this
    // call; the other platform operations take the guard for the same reason.
    CBaseObjectGuard guard(this);
    drawRect(context, rect);
}

CMouseEventResult CFrame::platformOnMouseDown(CPoint& where, const long& buttons) {
    ZYL_ASSERT_UI_THREAD(uiThread);
    CBaseObjectGuard guard(this);
    return onMouseDown(where, buttons);
}

CMouseEventResult CFrame::platformOnMouseUp(CPoint& where, const long& buttons) {
    ZYL_ASSERT_UI_THREAD(uiThread);
    CBaseObjectGuard guard(this);
    return onMouseUp(where, buttons);
}

CMouseEventResult CFrame::platformOnMouseMoved(CPoint& where, const long& buttons) {
    ZYL_ASSERT_UI_THREAD(uiThread);
    CBaseObjectGuard guard(this);
    return onMouseMoved(where, buttons);
}

CMouseEventResult CFrame::platformOnMouseExited(CPoint& where, const long& buttons) {
    ZYL_ASSERT_UI_THREAD(uiThread);
    CBaseObjectGuard guard(this);
    return onMouseExited(where, buttons);
}

bool CFrame::platformOnMouseWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                                  const long& buttons) {
    ZYL_ASSERT_UI_THREAD(uiThread);
    CBaseObjectGuard guard(this);
    return onWheel(where, axis, distance, buttons);
}

int32_t CFrame::platformOnKeyDown(VstKeyCode& key) {
    ZYL_ASSERT_UI_THREAD(uiThread);
    CBaseObjectGuard guard(this);
    return onKeyDown(key);
}

int32_t CFrame::platformOnKeyUp(VstKeyCode& key) {
    ZYL_ASSERT_UI_THREAD(uiThread);
    CBaseObjectGuard guard(this);
    return onKeyUp(key);
}

void CFrame::platformOnKeyboardFocusLost() {
    CBaseObjectGuard guard(this);
    setFocusView(nullptr);  // an edit commits as on a click elsewhere
}

bool CFrame::isTypeOf(const char* name) const {
    return std::strcmp(name, "CFrame") == 0 || CViewContainer::isTypeOf(name);
}
