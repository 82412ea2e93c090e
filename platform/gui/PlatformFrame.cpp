/*
 * Chooses the backend factory for new frames and provides the back buffer drawing that backends
 * build on. A chosen factory outranks the default one. Marked rectangles gather in one invalid
 * area; paint() has the frame draw that area into the image, then passes it to the backend's
 * present().
 */
#include "platform/gui/PlatformFrame.h"

#include <atomic>
#include <cmath>

#include "platform/gui/CDrawContext.h"

namespace {
// Atomic: instances of the plug-in may hand in the default from threads of their own.
std::atomic<PlatformFrameFactory> defaultFactory{nullptr};
std::atomic<PlatformFrameFactory> chosenFactory{nullptr};
}  // namespace

void setDefaultPlatformFrameFactory(PlatformFrameFactory factory) {
    defaultFactory.store(factory, std::memory_order_relaxed);
}

PlatformFrameFactory setPlatformFrameFactory(PlatformFrameFactory factory) {
    return chosenFactory.exchange(factory, std::memory_order_relaxed);
}

PlatformFrameFactory getPlatformFrameFactory() {
    const PlatformFrameFactory chosen = chosenFactory.load(std::memory_order_relaxed);
    return chosen ? chosen : defaultFactory.load(std::memory_order_relaxed);
}

// The whole area starts out marked, so the first paint draws everything.
BufferedPlatformFrame::BufferedPlatformFrame(IPlatformFrameCallback* frame, int width, int height)
    : frame(frame), width(width), height(height),
      backBuffer(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
      context(new CDrawContext(backBuffer)), invalid(0, 0, width, height) {}

BufferedPlatformFrame::~BufferedPlatformFrame() {
    context->forget();
    cairo_surface_destroy(backBuffer);
}

void BufferedPlatformFrame::invalidRect(const CRect& rect) {
    CRect r = rect;
    // Whole pixels: a fractional edge would leave half-painted seams.
    r = CRect(std::floor(r.left), std::floor(r.top), std::ceil(r.right), std::ceil(r.bottom));
    r.bound(CRect(0, 0, width, height));
    invalid.unite(r);
}

void BufferedPlatformFrame::paint() {
    if (invalid.isEmpty()) return;
    const CRect rect = invalid;
    // Cleared before drawing, so that an area marked while the frame draws is kept for the next
    // paint.
    invalid = CRect();
    context->setOffset(CPoint(0, 0));
    context->setClipRect(rect);
    frame->platformDrawRect(context, rect);
    // Cairo may hold back drawing; the flush completes it before present() reads the pixels.
    cairo_surface_flush(backBuffer);
    present(rect);
}
