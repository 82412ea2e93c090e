/*
 * Runs a frame without a window: scripted pointer calls go through the same PointerInput
 * translation as real events, and painting ends in an image that can be read back. Pixels change
 * only when paint runs, so paint before reading them.
 */
#include "platform/gui/offscreen/OffscreenFrame.h"

#include <cstddef>

#include "platform/gui/CFrame.h"

OffscreenFrame::OffscreenFrame(IPlatformFrameCallback* frame, int width, int height)
    : BufferedPlatformFrame(frame, width, height), pointer(frame) {}

IPlatformFrame* OffscreenFrame::create(IPlatformFrameCallback* frame, const CRect& rect, void* parent) {
    // The parent is only tested for null. Sizes are truncated, so a width of 10.9 gives 10 pixels,
    // while 0.5 is refused.
    if (!parent || rect.getWidth() < 1 || rect.getHeight() < 1) return nullptr;
    return new OffscreenFrame(frame, static_cast<int>(rect.getWidth()), static_cast<int>(rect.getHeight()));
}

OffscreenFrame* OffscreenFrame::of(const CFrame* frame) {
    return frame ? dynamic_cast<OffscreenFrame*>(frame->getPlatformFrame()) : nullptr;
}

void OffscreenFrame::press(const CPoint& where, int button, long modifiers, uint32_t milliseconds) {
    pointer.press(where, button, modifiers, milliseconds);
}

void OffscreenFrame::release(const CPoint& where, int button, long modifiers) {
    pointer.release(where, button, modifiers);
}

void OffscreenFrame::move(const CPoint& where, long modifiers) { pointer.motion(where, modifiers); }

void OffscreenFrame::leave(const CPoint& where) { pointer.leave(where, 0); }

void OffscreenFrame::scroll(const CPoint& where, int wheelButton, long modifiers) {
    // Buttons 4 to 7 return before the time is used, so the zero does not disturb double-click
    // tracking.
    pointer.press(where, wheelButton, modifiers, 0);
}

uint32_t OffscreenFrame::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    cairo_surface_flush(backBuffer);
    const unsigned char* data = cairo_image_surface_get_data(backBuffer);
    const int stride = cairo_image_surface_get_stride(backBuffer);
    // The stride counts bytes, so the row is found before the cast to 32-bit pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    // The top byte is unused in this RGB24 image, so it is masked off.
    return row[x] & 0xffffffu;
}

bool OffscreenFrame::writePng(const char* path) const {
    return cairo_surface_write_to_png(backBuffer, path) == CAIRO_STATUS_SUCCESS;
}

void OffscreenFrame::present(const CRect& rect) {
    (void)rect;
    ++paints;
}
