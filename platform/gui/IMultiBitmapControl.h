#pragma once
// A control drawn from a film strip: the height of one image and the number of images.

class IMultiBitmapControl {
public:
    virtual ~IMultiBitmapControl() = default;
    virtual void setHeightOfOneImage(const double& height) { heightOfOneImage = height; }
    virtual void setNumSubPixmaps(long count) { subPixmaps = count; }
    double getHeightOfOneImage() const { return heightOfOneImage; }
    long getNumSubPixmaps() const { return subPixmaps; }

protected:
    double heightOfOneImage = 0;
    long subPixmaps = 0;
};
