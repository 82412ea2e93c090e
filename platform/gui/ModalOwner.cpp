#include "platform/gui/ModalOwner.h"

#include "platform/gui/CFrame.h"
#include "platform/gui/CVSTGUITimer.h"

namespace {
// Covers the whole frame as its modal view and takes every press and wheel turn there.
class InputBlocker : public CView {
public:
    explicit InputBlocker(const CRect& size) : CView(size) {}
    void draw(CDrawContext*) override { setDirty(false); }
    void drawRect(CDrawContext*, const CRect&) override { setDirty(false); }
    CMouseEventResult onMouseDown(CPoint&, const long&) override {
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    bool onWheel(const CPoint&, const CMouseWheelAxis&, const float&, const long&) override { return true; }
};
}  // namespace

ModalOwner::ModalOwner(CFrame* owner) : frame(owner), blocker(nullptr) {
    if (!frame) return;
    frame->remember();
    blocker = new InputBlocker(frame->getViewSize());
    // A frame that shows a modal view of its own already takes no other press.
    if (frame->setModalView(blocker)) {
        blocker->remember();  // ours, so a frame closed meanwhile cannot leave it dangling
    } else {
        blocker->forget();
        blocker = nullptr;
    }
}

ModalOwner::~ModalOwner() {
    if (!frame) return;
    if (blocker) {
        if (frame->getModalView() == blocker) {
            frame->setModalView(nullptr);
            blocker->forget();  // the frame's reference, handed back
        }
        blocker->forget();
    }
    frame->forget();
}

void ModalOwner::service() {
    if (!frame) return;
    IPlatformFrame* platform = frame->getPlatformFrame();
    if (!platform) return;
    platform->pumpEvents();
    if (!frame->getPlatformFrame()) return;
    // As the host's idle would: a rocker springs back, a caret blinks.
    CVSTGUITimer::serviceTimers();
    if (!frame->getPlatformFrame()) return;
    frame->idle();
    if (IPlatformFrame* still = frame->getPlatformFrame()) still->paint();
}
