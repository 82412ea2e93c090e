#pragma once
// The window's top view: the kit frame with a modal-view slot of its own. While a view
// stands in that slot it gets every mouse and wheel event, is drawn over everything and
// the whole frame repaints at each idle. Nothing in the window uses the slot; the
// back-panel pop-up goes through the kit's own modal view.
#include "platform/gui/CFrame.h"

class MyFrame : public CFrame {
public:
    MyFrame(const CRect& size, void* parent, VSTGUIEditorInterface* editor);  // [ui thread]
    ~MyFrame() override;

    // All operations: [ui thread].
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const long& buttons) override;
    using CFrame::onWheel;
    void idle() override;
    CMouseEventResult platformOnMouseDown(CPoint& where, const long& buttons) override;

    virtual CView* getModal() const { return modal; }
    void makeModal(CView* view) { modal = view; }
    void closeModal();
    void setGetsFocus(bool state) { getsFocus = state; }

private:
    CView* modal = nullptr;  // not owned
    bool getsFocus = true;
};
