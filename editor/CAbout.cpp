#include "editor/CAbout.h"

#include "editor/ZylControls.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"

namespace {
// Holds `next` in `slot` with a reference of its own, releasing what was there.
void hold(CBitmap*& slot, CBitmap* next) {
    if (slot) slot->forget();
    slot = next;
    if (slot) slot->remember();
}

void release(CBitmap*& slot) {
    if (slot) slot->forget();
    slot = nullptr;
}

constexpr const char* kVersionText = "v.1.0.0";
}  // namespace

CAbout::CAbout(CRect& size, CControlListener* listener, long tag, CBitmap* background, CRect& displayArea,
               CPoint& offset, CPoint& versionTextAnchor)
    : CSplashScreen(size, listener, static_cast<int32_t>(tag), background, displayArea, offset),
      versionTextAnchor(versionTextAnchor) {}

CAbout::~CAbout() {
    release(feedBitmap);
    release(monoStereoBitmap);
    release(springsBitmap);
    release(panBalBitmap);
}

void CAbout::setBitmaps(const CRect& feedR, CBitmap* feed, const CRect& monoStereoR, CBitmap* monoStereo,
                        const CRect& springsR, CBitmap* springs, const CRect& panBalR, CBitmap* panBal) {
    hold(feedBitmap, feed);
    hold(monoStereoBitmap, monoStereo);
    hold(springsBitmap, springs);
    hold(panBalBitmap, panBal);
    feedRect = feedR;
    monoStereoRect = monoStereoR;
    springsRect = springsR;
    panBalRect = panBalR;
    feedState = monoStereoState = springsState = panBalState = 0;
}

CMouseEventResult CAbout::onMouseDown(CPoint&, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (value != 0) {
        value = 0;
        return kMouseEventHandled;
    }
    value = 1;
    auto* view = new CSplashScreenMyView(displayArea, this, versionTextAnchor);
    view->setBitmaps(feedRect, feedBitmap, monoStereoRect, monoStereoBitmap, springsRect, springsBitmap, panBalRect,
                     panBalBitmap);
    // The pop-up shows the switches as they are now.
    view->feedState = feedState;
    view->monoStereoState = monoStereoState;
    view->springsState = springsState;
    view->panBalState = panBalState;
    if (!frame || !frame->setModalView(view)) {
        // Nothing shown: nothing kept, and the zone stays closed so the meters go on.
        view->forget();
        value = 0;
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    invalid();
    return kMouseEventHandled;
}

CSplashScreenMyView::CSplashScreenMyView(const CRect& size, CSplashScreen* owner, const CPoint& versionTextAnchor)
    : CControl(size, nullptr, 0, owner ? owner->getBackground() : nullptr), owner(owner),
      versionTextAnchor(versionTextAnchor) {}

CSplashScreenMyView::~CSplashScreenMyView() {
    release(feedBitmap);
    release(monoStereoBitmap);
    release(springsBitmap);
    release(panBalBitmap);
}

void CSplashScreenMyView::setBitmaps(const CRect& feedR, CBitmap* feed, const CRect& monoStereoR,
                                     CBitmap* monoStereo, const CRect& springsR, CBitmap* springs,
                                     const CRect& panBalR, CBitmap* panBal) {
    hold(feedBitmap, feed);
    hold(monoStereoBitmap, monoStereo);
    hold(springsBitmap, springs);
    hold(panBalBitmap, panBal);
    feedRect = feedR;
    monoStereoRect = monoStereoR;
    springsRect = springsR;
    panBalRect = panBalR;
    feedState = monoStereoState = springsState = panBalState = 0;
}

bool CSplashScreenMyView::isTypeOf(const char* name) const {
    return std::strcmp(name, "CSplashScreenMyView") == 0 || std::strcmp(name, "CControl") == 0 ||
           std::strcmp(name, "CView") == 0 || std::strcmp(name, "CBaseObject") == 0;
}

CView* CSplashScreenMyView::newCopy() const {
    auto* copy = new CSplashScreenMyView(size, owner, versionTextAnchor);
    copy->setValue(value);
    copy->setMin(vmin);
    copy->setMax(vmax);
    copy->setDefaultValue(defaultValue);
    copy->setBitmaps(feedRect, feedBitmap, monoStereoRect, monoStereoBitmap, springsRect, springsBitmap, panBalRect,
                     panBalBitmap);
    copy->feedState = feedState;
    copy->monoStereoState = monoStereoState;
    copy->springsState = springsState;
    copy->panBalState = panBalState;
    return copy;
}

void CSplashScreenMyView::draw(CDrawContext* context) {
    if (background) background->draw(context, size, CPoint(0, 0), 1.0f);
    const struct {
        CBitmap* bitmap;
        const CRect& rect;
        int state;
    } parts[] = {{feedBitmap, feedRect, feedState},
                 {monoStereoBitmap, monoStereoRect, monoStereoState},
                 {springsBitmap, springsRect, springsState},
                 {panBalBitmap, panBalRect, panBalState}};
    for (const auto& part : parts)
        if (part.bitmap)
            part.bitmap->draw(context, part.rect, CPoint(0, part.state * (part.rect.bottom - part.rect.top)), 1.0f);
    const double left = size.left + versionTextAnchor.x, top = size.top + versionTextAnchor.y;
    context->setFontColor(kBackTextCColor);
    context->setFont(kNormalFontBig, 11, -1);
    context->drawString(kVersionText, CRect(left, top, left + 80, top + 15), kLeftText, true);
    setDirty(false);
}

CMouseEventResult CSplashScreenMyView::onMouseDown(CPoint&, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (owner) owner->unSplash();
    CFrame* f = frame;
    if (f) {
        f->setDirty(true);
        f->setModalView(nullptr);
    }
    // The frame's reference came back with the removal; the frame's dispatch keeps the
    // view alive until this handler has returned.
    forget();
    return kMouseEventHandled;
}
