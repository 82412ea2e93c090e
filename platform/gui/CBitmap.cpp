/*
 * Decodes embedded PNG data into a cairo image surface, or makes an empty one, and paints it
 * through a draw context. A null surface is the one sign of failure: the size is then 0 and draw()
 * does nothing.
 */
#include "platform/gui/CBitmap.h"

#include <cstdio>
#include <cstring>

#include "platform/gui/CDrawContext.h"
#include "platform/gui/EmbeddedResources.h"

CResourceDescription::CResourceDescription(int32_t id) : id(id) {
    // Id 42 gives "bmp00042", the key the resource lookup uses.
    std::snprintf(name, sizeof name, "bmp%05d", static_cast<int>(id));
}

CResourceDescription::CResourceDescription(const char* text) {
    // Longer names are cut to 31 characters, and id stays -1.
    std::snprintf(name, sizeof name, "%s", text ? text : "");
}

namespace {
struct PngReader {
    const unsigned char* data;
    size_t size;
    size_t position;
};

cairo_status_t readPng(void* closure, unsigned char* out, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    // position never passes size, so the unsigned subtraction can't wrap. A short read fails as a
    // whole instead of copying part.
    if (reader->size - reader->position < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->data + reader->position, length);
    reader->position += length;
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace

CBitmap::CBitmap(const CResourceDescription& desc) : description(desc) {
    const EmbeddedResource* resource = findEmbeddedResource(desc.getName());
    if (!resource) return;
    PngReader reader{resource->data, resource->size, 0};
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(readPng, &reader);
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        surface = image;
    } else {
        // On failure cairo still returns a surface object, in an error state, which must be
        // released; the member stays null.
        cairo_surface_destroy(image);
    }
}

CBitmap::CBitmap(double width, double height) : description("") {
    // Fractions are cut off, so 10.9 gives 10 pixels, and a side below 1 makes no surface.
    if (width < 1 || height < 1) return;
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                         static_cast<int>(height));
}

CBitmap::~CBitmap() {
    if (surface) cairo_surface_destroy(surface);
}

double CBitmap::getWidth() const { return surface ? cairo_image_surface_get_width(surface) : 0; }
double CBitmap::getHeight() const { return surface ? cairo_image_surface_get_height(surface) : 0; }

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset, float alpha) {
    if (!surface || !context || rect.isEmpty()) return;
    cairo_t* cr = context->getCairo();
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.getWidth(), rect.getHeight());
    cairo_clip(cr);
    // Places the image's origin so that the pixel at offset lands on the rectangle's corner: with
    // left 100 and offset.x 30 the origin is at 70, and column 30 shows at 100.
    cairo_set_source_surface(cr, surface, rect.left - offset.x, rect.top - offset.y);
    alpha *= context->getGlobalAlpha();
    if (alpha >= 1.0f) cairo_paint(cr); else cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

bool CBitmap::isTypeOf(const char* name) const {
    return std::strcmp(name, "CBitmap") == 0 || CBaseObject::isTypeOf(name);
}
