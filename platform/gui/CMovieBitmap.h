#pragma once
// A display of a value as one image of a vertical film strip: image
// trunc((n - 1) x value + 0.5) of its n images. It takes no mouse input.
#include "platform/gui/CControl.h"

class CMovieBitmap : public CControl {
public:
    CMovieBitmap(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                 double heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;  // [ui thread]
    // The image the current value shows.
    int32_t getImageIndex() const;

    int32_t getNumSubPixmaps() const { return subPixmaps; }
    double getHeightOfOneImage() const { return heightOfOneImage; }
    bool isTypeOf(const char* name) const override;

protected:
    int32_t subPixmaps;
    double heightOfOneImage;
    CPoint offset;
};
