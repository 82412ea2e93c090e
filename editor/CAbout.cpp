/*
 * Opens, draws and closes the back-panel pop-up. A left click on the zone sets its value to 1,
 * copies the switch images and their states into a new view and hands that view to the frame as
 * modal. A left click on the view calls the owner's unSplash(), takes the view off the frame and
 * gives back the reference it was created with. Bitmaps are reference counted, and a copied image
 * set holds references of its own, so the pop-up does not lean on the zone's.
 */
#include "editor/CAbout.h"

#include "editor/ZylControls.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"

namespace {
constexpr const char* kVersionText = "v.1.0.0";
}  // namespace

BackPanelImages& BackPanelImages::operator=(const BackPanelImages& other) {
    if (this == &other) return *this;
    for (int i = 0; i < kParts; ++i) {
        // Remember first, so that assigning an image to itself keeps it alive.
        if (other.parts[i].bitmap) other.parts[i].bitmap->remember();
        if (parts[i].bitmap) parts[i].bitmap->forget();
        parts[i] = other.parts[i];
    }
    return *this;
}

BackPanelImages::~BackPanelImages() {
    for (Image& image : parts)
        if (image.bitmap) image.bitmap->forget();
}

// Builds the new set aside and assigns it whole. The references taken on `next` go back when it is
// destroyed, while the assignment takes one more per image for this object, so the caller's own
// references stay untouched.
void BackPanelImages::set(const CRect& feedRect, CBitmap* feed, const CRect& monoStereoRect, CBitmap* monoStereo,
                          const CRect& springsRect, CBitmap* springs, const CRect& panBalRect, CBitmap* panBal) {
    BackPanelImages next;
    next.parts[kFeed] = {feed, feedRect, 0};
    next.parts[kMonoStereo] = {monoStereo, monoStereoRect, 0};
    next.parts[kSprings] = {springs, springsRect, 0};
    next.parts[kPanBal] = {panBal, panBalRect, 0};
    for (Image& image : next.parts)
        if (image.bitmap) image.bitmap->remember();
    *this = next;
}

void BackPanelImages::draw(CDrawContext* context) const {
    // The state picks the image by vertical offset: with a rectangle 20 high, state 2 draws from y
    // = 40 of the strip. A missing bitmap is skipped.
    for (const Image& part : parts)
        if (part.bitmap)
            part.bitmap->draw(context, part.rect, CPoint(0, part.state * (part.rect.bottom - part.rect.top)), 1.0f);
}

CAbout::CAbout(CRect& size, CControlListener* listener, long tag, CBitmap* background, CRect& displayArea,
               CPoint& offset, CPoint& versionTextAnchor)
    : CSplashScreen(size, listener, static_cast<int32_t>(tag), background, displayArea, offset),
      versionTextAnchor(versionTextAnchor) {}

CAbout::~CAbout() = default;

CMouseEventResult CAbout::onMouseDown(CPoint&, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    // A click that arrives while the value is still 1 just resets the zone and opens nothing.
    if (value != 0) {
        value = 0;
        return kMouseEventHandled;
    }
    value = 1;
    // The reference from new stays with the view after a successful opening; the view's own
    // onMouseDown() gives it back.
    auto* view = new CSplashScreenMyView(displayArea, this, versionTextAnchor);
    // The pop-up shows the switches as they are now.
    view->images = images;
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

CSplashScreenMyView::~CSplashScreenMyView() = default;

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
    // The copy holds its own bitmap references but points to the same owner.
    copy->images = images;
    return copy;
}

void CSplashScreenMyView::draw(CDrawContext* context) {
    if (background) background->draw(context, size, CPoint(0, 0), 1.0f);
    images.draw(context);
    // The anchor counts from the view's top left corner, not the frame's.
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
