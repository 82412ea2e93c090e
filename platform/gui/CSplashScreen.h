#pragma once
// An invisible control that, clicked, shows its background bitmap as a modal view over
// the display area of the frame; a click on that view closes it. The value is 1 while
// the view is shown.
#include "platform/gui/CControl.h"

class CSplashScreen : public CControl, public CControlListener {
public:
    // `displayArea`: where the view appears, in frame coordinates; `offset`: the part of
    // the background it shows.
    CSplashScreen(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                  const CRect& displayArea, const CPoint& offset = CPoint(0, 0));
    ~CSplashScreen() override;

    // All operations: [ui thread].
    void draw(CDrawContext* context) override;  // nothing: the zone is invisible
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    // Sets the value to its minimum and closes the view this control showed, if any.
    virtual void unSplash();
    // The shown view reports its closing click here.
    void valueChanged(CControl* control) override;
    using CControl::valueChanged;

    const CRect& getDisplayArea() const { return displayArea; }
    bool isTypeOf(const char* name) const override;

protected:
    CRect displayArea;
    CPoint offset;
    CControl* splashView = nullptr;  // the view this control shows; the frame owns it
};
