#include "platform/gui/CSplashScreen.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CFrame.h"

namespace {
// The view the kit's splash screen shows: the bitmap, closed by a left click.
class CSplashScreenView : public CControl {
public:
    CSplashScreenView(const CRect& size, CControlListener* owner, CBitmap* bitmap, const CPoint& offset)
        : CControl(size, owner, 0, bitmap), offset(offset) {}

    void draw(CDrawContext* context) override {
        if (background) background->draw(context, size, offset);
        setDirty(false);
    }
    CMouseEventResult onMouseDown(CPoint&, const long& buttons) override {
        if (!(buttons & kLButton)) return kMouseEventNotHandled;
        valueChanged();  // the owner closes and releases this view
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }

private:
    CPoint offset;
};
}  // namespace

CSplashScreen::CSplashScreen(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                             const CRect& displayArea, const CPoint& offset)
    : CControl(size, listener, tag, background), displayArea(displayArea), offset(offset) {}

CSplashScreen::~CSplashScreen() {
    // The frame releases a view that is still shown; only forget about it here.
    splashView = nullptr;
}

void CSplashScreen::draw(CDrawContext*) { setDirty(false); }

CMouseEventResult CSplashScreen::onMouseDown(CPoint&, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (value != vmin || splashView) {
        unSplash();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    auto* view = new CSplashScreenView(displayArea, this, background, offset);
    if (!frame || !frame->setModalView(view)) {
        view->forget();  // nothing shown: nothing kept, the value stays at its minimum
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    splashView = view;
    value = vmax;
    valueChanged();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CSplashScreen::unSplash() {
    value = vmin;
    if (CControl* view = splashView) {
        splashView = nullptr;
        CFrame* f = view->getFrame();
        if (f && f->getModalView() == view) {
            f->setDirty(true);
            f->setModalView(nullptr);  // hands the frame's reference back
            view->forget();
        }
    }
}

void CSplashScreen::valueChanged(CControl* control) {
    if (control == splashView) {
        unSplash();
        valueChanged();
    }
}

bool CSplashScreen::isTypeOf(const char* name) const {
    return std::strcmp(name, "CSplashScreen") == 0 || CControl::isTypeOf(name);
}
