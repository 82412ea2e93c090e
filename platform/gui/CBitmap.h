#pragma once
// An image by resource id (id N is the embedded resource "bmp%05d"), decoded from PNG
// once at creation. A missing or unreadable resource gives a bitmap of size 0.
#include <cairo.h>

#include "platform/gui/CBaseObject.h"
#include "platform/gui/CGeometry.h"

class CDrawContext;

class CResourceDescription {
public:
    explicit CResourceDescription(int32_t id);
    explicit CResourceDescription(const char* name);
    const char* getName() const { return name; }
    int32_t getId() const { return id; }

private:
    char name[32];
    int32_t id = -1;
};

class CBitmap : public CBaseObject {
public:
    explicit CBitmap(const CResourceDescription& description);  // [ui thread]
    // A transparent image of that size, to draw into (tests, generated images).
    CBitmap(double width, double height);
    ~CBitmap() override;

    double getWidth() const;
    double getHeight() const;
    bool isLoaded() const { return surface != nullptr; }
    const CResourceDescription& getResourceDescription() const { return description; }

    // Draws the part of the image that starts at `offset` into `rect`, clipped to it.
    void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0),
              float alpha = 1.0f);

    cairo_surface_t* getSurface() const { return surface; }
    bool isTypeOf(const char* name) const override;

private:
    CResourceDescription description;
    cairo_surface_t* surface = nullptr;
};
