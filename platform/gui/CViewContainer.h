#pragma once
// A view that holds other views, each placed by its own rectangle in the container's
// coordinates. The container owns its views: addView takes over the caller's reference
// and removeView (with forget) releases it.
#include <vector>

#include "platform/gui/CView.h"

class CViewContainer : public CView {
public:
    explicit CViewContainer(const CRect& size, CBitmap* background = nullptr);
    ~CViewContainer() override;  // releases every view still held

    // All operations: [ui thread].
    // False (and nothing taken over) for a null view or one already in a container.
    virtual bool addView(CView* view);
    virtual bool removeView(CView* view, bool withForget = true);
    virtual bool removeAll(bool withForget = true);
    bool isChild(const CView* view) const;
    int getNbViews() const { return static_cast<int>(children.size()); }
    CView* getView(int index) const;
    // The topmost mouse-enabled view under `where` (container coordinates); with `deep`
    // it descends into nested containers.
    CView* getViewAt(const CPoint& where, bool deep = false) const;

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    // Repaints the container when it is dirty, otherwise each dirty view in it.
    virtual void invalidateDirtyViews();

    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const long& buttons) override;
    using CView::onWheel;

    // The view that took the last press and gets moves and the release; null when none.
    CView* getMouseDownView() const { return mouseDownView; }

    // A child asks for a repaint of `rect`, given in this container's coordinates.
    void invalidChildRect(const CRect& rect);
    // Where this container's coordinates start, in its parent's coordinates.
    virtual CPoint getChildOrigin() const { return size.getTopLeft(); }

    void setFrame(CFrame* frame) override;
    bool isTypeOf(const char* name) const override;

protected:
    // The press has reached `view`; keeps the capture only when the view asked for moves
    // and is still in this container after its own handler ran.
    CMouseEventResult dispatchMouseDown(CView* view, CPoint& where, const long& buttons);
    void setMouseDownView(CView* view);

    std::vector<CView*> children;
    CView* mouseDownView = nullptr;  // holds a reference
};
