#pragma once
// The top view of a window: it sits in the host's parent window through a platform
// backend, routes mouse, wheel and key events to its views, keeps the mouse capture, the
// view under the pointer, the focus and one modal view, and repaints what changed.
#include "platform/gui/CViewContainer.h"
#include "platform/gui/PlatformFrame.h"
#include "platform/gui/UiThread.h"

// What the frame asks of the editor that made it.
class VSTGUIEditorInterface {
public:
    virtual ~VSTGUIEditorInterface() = default;
    // A user gesture on parameter `index` starts or ends.  [ui thread]
    virtual void beginEdit(int32_t index) { (void)index; }
    virtual void endEdit(int32_t index) { (void)index; }
    virtual int32_t getKnobMode() const { return 0; }
};

class CFrame : public CViewContainer, public IPlatformFrameCallback {
public:
    // `size` places the frame in `parent`, the host's window (on Linux an X11 window id);
    // the frame's own coordinates start at (0, 0). Without a parent or a backend, or when
    // the backend cannot make a window, the frame is not open and shows nothing. The
    // thread that makes the frame is its user-interface thread: idle, close and the
    // backend's events assert that they come on it.  [ui thread]
    CFrame(const CRect& size, void* parent, VSTGUIEditorInterface* editor);
    ~CFrame() override;

    // All operations: [ui thread].
    bool isOpen() const { return platformFrame != nullptr; }
    // True from the start of close(): views leaving now tell no listener of anything.
    bool isClosing() const { return closing; }
    // Removes and releases every view (a modal view too), closes the window and releases
    // the frame's own reference.
    virtual void close();

    // One modal view takes every mouse-down inside its rectangle; the others are ignored.
    // The frame holds it as a child. Refused (false) while another is set or when the
    // view sits in a container already. Null removes the modal view without releasing it.
    virtual bool setModalView(CView* view);
    CView* getModalView() const { return modalView; }

    // The frame's part of an idle call: repaint the views that changed.
    virtual void idle();
    // What the editor's idle calls: the window's waiting events, the due timers of the
    // thread, idle(), then the paint.
    void handleIdle();

    void invalid() override;
    void invalidRect(const CRect& rect) override;

    void beginEdit(int32_t index);
    void endEdit(int32_t index);
    VSTGUIEditorInterface* getEditor() const { return editor; }

    CView* getFocusView() const { return focusView; }
    void setFocusView(CView* view);
    CView* getMouseOverView() const { return mouseOverView; }
    IPlatformFrame* getPlatformFrame() const { return platformFrame; }

    // A view left the frame: it gets no further event from it.
    void onViewRemoved(CView* view);
    // `where` in frame coordinates, moved into the coordinates `view` is placed in.
    CPoint toParentCoordinates(const CView* view, const CPoint& where) const;

    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const long& buttons) override;
    using CViewContainer::onWheel;
    int32_t onKeyDown(VstKeyCode& key) override;
    int32_t onKeyUp(VstKeyCode& key) override;

    void platformDrawRect(CDrawContext* context, const CRect& rect) override;
    CMouseEventResult platformOnMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult platformOnMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult platformOnMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult platformOnMouseExited(CPoint& where, const long& buttons) override;
    bool platformOnMouseWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                              const long& buttons) override;
    int32_t platformOnKeyDown(VstKeyCode& key) override;
    int32_t platformOnKeyUp(VstKeyCode& key) override;
    void platformOnKeyboardFocusLost() override;

    CPoint getChildOrigin() const override { return CPoint(0, 0); }
    void setFrame(CFrame* newFrame) override { (void)newFrame; }
    bool isTypeOf(const char* name) const override;

private:
    void setMouseOverView(CView* view, const CPoint& where, const long& buttons);

    VSTGUIEditorInterface* editor;
    UiThread uiThread;
    IPlatformFrame* platformFrame = nullptr;
    IPlatformFrame* closedPlatformFrame = nullptr;  // closed while its own events ran
    bool pumping = false;
    bool closing = false;
    CView* modalView = nullptr;
    CView* focusView = nullptr;
    CView* mouseOverView = nullptr;  // holds a reference
};
