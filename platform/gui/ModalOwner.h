#pragma once
// What a modal dialog does for the editor window it was opened from: while it runs, the
// window keeps painting (exposes, views that changed, its timers) but its input goes
// nowhere, so no second dialog can start from it.
class CFrame;
class CView;

class ModalOwner {
public:
    // `owner` may be null: service() then does nothing.  [ui thread]
    explicit ModalOwner(CFrame* owner);
    ~ModalOwner();
    ModalOwner(const ModalOwner&) = delete;
    ModalOwner& operator=(const ModalOwner&) = delete;

    // The owner's waiting window events, the thread's due timers, the changed views and
    // the paint.  [ui thread]
    void service();

private:
    CFrame* frame;   // holds a reference
    CView* blocker;  // the frame's modal view while the dialog runs; null when refused
};
