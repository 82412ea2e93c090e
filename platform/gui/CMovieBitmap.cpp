/*
 * Shows a value as one image of a film strip: draw asks getImageIndex for the number and moves
 * down the background by that many image heights. The image count is the one given to the
 * constructor and is not derived from the bitmap.
 */
#include "platform/gui/CMovieBitmap.h"

#include "platform/gui/CBitmap.h"

CMovieBitmap::CMovieBitmap(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                           double heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage), offset(offset) {
    setMouseEnabled(false);
}

int32_t CMovieBitmap::getImageIndex() const {
    if (subPixmaps < 1) return 0;
    // The product in single precision, the half added in double.
    const float product = static_cast<float>(subPixmaps - 1) * value;
    // With 5 images and a value of 0.3, 1.2 + 0.5 truncates to image 1.
    auto image = static_cast<int32_t>(product + 0.5);
    // Values outside 0 to 1 show the first or last image.
    if (image < 0) image = 0;
    if (image >= subPixmaps) image = subPixmaps - 1;
    return image;
}

void CMovieBitmap::draw(CDrawContext* context) {
    if (background)
        background->draw(context, size, CPoint(offset.x, offset.y + getImageIndex() * heightOfOneImage));
    setDirty(false);
}

bool CMovieBitmap::isTypeOf(const char* name) const {
    return std::strcmp(name, "CMovieBitmap") == 0 || CControl::isTypeOf(name);
}
