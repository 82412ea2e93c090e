#pragma once
// The base of everything in a window: a rectangle in its parent's coordinates, an optional
// background bitmap, a dirty mark, and the mouse, wheel and key operations.
#include "platform/gui/CBaseObject.h"
#include "platform/gui/CEvents.h"
#include "platform/gui/CGeometry.h"

class CBitmap;
class CDrawContext;
class CFrame;
class CViewContainer;

class CView : public CBaseObject {
public:
    explicit CView(const CRect& size);
    ~CView() override;  // releases the background

    // All operations: [ui thread].
    virtual void draw(CDrawContext* context);  // the background bitmap, if any
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);

    virtual CMouseEventResult onMouseDown(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseEntered(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseExited(CPoint& where, const long& buttons);
    // The vertical wheel; distance > 0 turns away from the user.
    virtual bool onWheel(const CPoint& where, const float& distance, const long& buttons);
    // Either axis; the horizontal one reaches the form above with its distance negated
    // unless Shift is held.
    virtual bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                         const long& buttons);
    // 1 handled, -1 not handled.
    virtual int32_t onKeyDown(VstKeyCode& key);
    virtual int32_t onKeyUp(VstKeyCode& key);

    virtual bool hitTest(const CPoint& where, const long& buttons = -1);

    virtual bool isDirty() const { return dirty; }
    virtual void setDirty(bool state = true) { dirty = state; }
    // Clears the dirty mark and asks the frame to repaint the view.
    virtual void invalid();
    virtual void invalidRect(const CRect& rect);

    virtual void setBackground(CBitmap* background);
    CBitmap* getBackground() const { return background; }

    const CRect& getViewSize() const { return size; }
    CRect& getViewSize(CRect& rect) const { return rect = size; }
    virtual void setViewSize(const CRect& rect, bool invalidate = true);
    const CRect& getMouseableArea() const { return mouseableArea; }
    void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
    bool getMouseEnabled() const { return mouseEnabled; }
    void setMouseEnabled(bool state) { mouseEnabled = state; }
    double getWidth() const { return size.getWidth(); }
    double getHeight() const { return size.getHeight(); }

    // The frame and container the view sits in; null while it sits in none.
    CFrame* getFrame() const { return frame; }
    CViewContainer* getParentView() const { return parent; }
    bool isAttached() const { return parent != nullptr; }
    virtual void attached(CViewContainer* container);
    virtual void removed(CViewContainer* container);
    // The frame the view now belongs to (null: none); the old frame hears that it left.
    virtual void setFrame(CFrame* newFrame);

    // Keyboard focus, for views that take typed text.
    virtual bool wantsFocus() const { return false; }
    virtual void takeFocus() {}
    virtual void looseFocus() {}

    bool isTypeOf(const char* name) const override;
    virtual CView* newCopy() const { return nullptr; }

    // Resizes the view to its content where it knows it; false where it does not.
    virtual bool sizeToFit() { return false; }
    // Marks a view through which its parent shows; the parent's background is drawn
    // under every view anyway, so drawing does not depend on it.
    void setTransparency(bool state) { transparent = state; }
    bool getTransparency() const { return transparent; }

protected:
    CRect size;
    CRect mouseableArea;
    CBitmap* background = nullptr;
    CViewContainer* parent = nullptr;
    CFrame* frame = nullptr;
    bool dirty = false;
    bool mouseEnabled = true;
    bool transparent = false;
};
