/*
 * Stands in for a window system: presses, releases, moves, wheel steps and keys go to the newest
 * open pop-up, shifted into its coordinates, or else to the frame itself. Painting fills back
 * buffers, which the pixel and PNG readers look at afterwards. An open window is in `windows`;
 * closing moves it to `closedWindows`, where it stays allocated until the next pumpEvents() or the
 * frame's destructor. A window can therefore be closed from inside one of its own handlers.
 */
#include "platform/gui/offscreen/OffscreenFrame.h"

#include <algorithm>
#include <cstddef>

#include "platform/gui/CFrame.h"

namespace {
uint32_t pixelOf(cairo_surface_t* image, int x, int y) {
    // A position outside the image reads as 0, which a test can't tell from black.
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(image) || y >= cairo_image_surface_get_height(image))
        return 0;
    // Cairo may still hold pending drawing; it has to be flushed before the pixels are read
    // directly.
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    // The stride counts bytes, not pixels, so the row is found on the byte pointer before the
    // cast.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    return row[x] & 0xffffffu;
}
}  // namespace

OffscreenFrame::OffscreenFrame(IPlatformFrameCallback* frame, int width, int height)
    : BufferedPlatformFrame(frame, width, height), pointer(frame) {}

IPlatformFrame* OffscreenFrame::create(IPlatformFrameCallback* frame, const CRect& rect, void* parent) {
    // Sizes are cut to whole pixels below, so anything under 1 would become an empty image: 0.9
    // would give 0.
    if (!parent || rect.getWidth() < 1 || rect.getHeight() < 1) return nullptr;
    return new OffscreenFrame(frame, static_cast<int>(rect.getWidth()), static_cast<int>(rect.getHeight()));
}

OffscreenFrame* OffscreenFrame::of(const CFrame* frame) {
    return frame ? dynamic_cast<OffscreenFrame*>(frame->getPlatformFrame()) : nullptr;
}

OffscreenFrame::~OffscreenFrame() {
    // Windows never outlive their frame.
    while (!windows.empty()) windows.back()->closeForFrame();
    // The loop above has moved each open window into this list through windowClosed(), so this
    // frees them together with those closed since the last pump.
    for (OffscreenWindow* w : closedWindows) delete w;
}

void OffscreenFrame::pumpEvents() {
    std::vector<OffscreenWindow*> gone;
    // Swapped out first, so that a window closed during the deletions joins the fresh list and not
    // the one being walked.
    gone.swap(closedWindows);
    for (OffscreenWindow* w : gone) delete w;
}

void OffscreenFrame::paint() {
    BufferedPlatformFrame::paint();
    // A copy, because painting may run code that opens or closes windows and so changes `windows`.
    const std::vector<OffscreenWindow*> open = windows;
    for (OffscreenWindow* w : open) w->paint();
}

IPlatformWindow* OffscreenFrame::createWindow(IPlatformWindowOwner* owner, const CRect& rect, PlatformWindowType type) {
    if (!owner || rect.getWidth() < 1 || rect.getHeight() < 1) return nullptr;
    // Kept on the pretend screen, as a window system would keep it.
    CRect r = rect;
    // Example with the origin at 100: a window from 1100 to 1300 lies at 1200 to 1400 on the
    // screen, is moved left by 120, and ends at 980 to 1180 in the frame.
    r.offset(screenOrigin.x, screenOrigin.y);
    if (r.right > kScreenWidth) r.offset(kScreenWidth - r.right, 0);
    if (r.bottom > kScreenHeight) r.offset(0, kScreenHeight - r.bottom);
    // Left and top are corrected last, so a window larger than the screen keeps its top-left
    // corner visible.
    if (r.left < 0) r.offset(-r.left, 0);
    if (r.top < 0) r.offset(0, -r.top);
    r.offset(-screenOrigin.x, -screenOrigin.y);
    auto* window = new OffscreenWindow(this, owner, r, type);
    windows.push_back(window);
    // Releases go to the pop-up from now on, so the frame would not see the release of a button
    // still held in it.
    if (type == PlatformWindowType::kPopup) pointer.cancelHeldButtons();
    return window;
}

// Only moves the pointer between the lists: the caller is a method of this very window and still
// running.
void OffscreenFrame::windowClosed(OffscreenWindow* window) {
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    closedWindows.push_back(window);
}

OffscreenWindow* OffscreenFrame::openPopup() const {
    // Searched from the newest, so a nested pop-up takes input before the one that opened it,
    // which gets it back afterwards.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->getType() == PlatformWindowType::kPopup) return *it;
    return nullptr;
}

namespace {
CPoint inWindow(const OffscreenWindow* window, const CPoint& where) {
    return CPoint(where.x - window->getRect().left, where.y - window->getRect().top);
}
}  // namespace

void OffscreenFrame::press(const CPoint& where, int button, long modifiers, uint32_t milliseconds) {
    if (OffscreenWindow* popup = openPopup()) return popup->press(inWindow(popup, where), button, modifiers, milliseconds);
    pointer.press(where, button, modifiers, milliseconds);
}

void OffscreenFrame::release(const CPoint& where, int button, long modifiers) {
    if (OffscreenWindow* popup = openPopup()) return popup->release(inWindow(popup, where), button, modifiers);
    pointer.release(where, button, modifiers);
}

void OffscreenFrame::move(const CPoint& where, long modifiers) {
    if (OffscreenWindow* popup = openPopup()) return popup->move(inWindow(popup, where), modifiers);
    pointer.motion(where, modifiers);
}

int32_t OffscreenFrame::keyDown(VstKeyCode key) {
    if (OffscreenWindow* popup = openPopup()) return popup->keyDown(key);
    return frame->platformOnKeyDown(key);
}

int32_t OffscreenFrame::keyUp(VstKeyCode key) {
    if (OffscreenWindow* popup = openPopup()) return popup->keyUp(key);
    return frame->platformOnKeyUp(key);
}

// Unlike the other gestures, this reaches the frame's own pointer even while a pop-up is open.
void OffscreenFrame::leave(const CPoint& where) { pointer.leave(where, 0); }

void OffscreenFrame::scroll(const CPoint& where, int wheelButton, long modifiers) {
    if (OffscreenWindow* popup = openPopup()) return popup->scroll(inWindow(popup, where), wheelButton, modifiers);
    // A wheel step is a press with no release to follow.
    pointer.press(where, wheelButton, modifiers, 0);
}

uint32_t OffscreenFrame::pixel(int x, int y) const { return pixelOf(backBuffer, x, y); }

bool OffscreenFrame::writePng(const char* path) const {
    return cairo_surface_write_to_png(backBuffer, path) == CAIRO_STATUS_SUCCESS;
}

// There is no screen to copy to; the call is only counted, for getPaintCount().
void OffscreenFrame::present(const CRect& rect) {
    (void)rect;
    ++paints;
}

OffscreenWindow::OffscreenWindow(OffscreenFrame* frame, IPlatformWindowOwner* owner, const CRect& rect,
                                 PlatformWindowType type)
    : BufferedPlatformFrame(owner, static_cast<int>(rect.getWidth()), static_cast<int>(rect.getHeight())),
      offscreenFrame(frame), owner(owner), rect(rect), type(type), pointer(owner) {}

void OffscreenWindow::close() {
    if (closed) return;
    // Set before the frame is told, and checked above, so a window enters `closedWindows` once and
    // is deleted once.
    closed = true;
    offscreenFrame->windowClosed(this);
}

void OffscreenWindow::closeForFrame() {
    if (closed) return;
    close();
    // Only this path tells the owner; a plain close() does not. The window already counts as
    // closed here, so an owner that answers with close() does nothing.
    owner->onPlatformWindowClosed();
}

void OffscreenWindow::press(const CPoint& where, int button, long modifiers, uint32_t milliseconds) {
    // A closed window lives on until the next pump, so late gestures are dropped here.
    if (!closed) pointer.press(where, button, modifiers, milliseconds);
}

void OffscreenWindow::release(const CPoint& where, int button, long modifiers) {
    if (!closed) pointer.release(where, button, modifiers);
}

void OffscreenWindow::move(const CPoint& where, long modifiers) {
    if (!closed) pointer.motion(where, modifiers);
}

void OffscreenWindow::scroll(const CPoint& where, int wheelButton, long modifiers) {
    if (!closed) pointer.press(where, wheelButton, modifiers, 0);
}

// A closed window answers -1 without asking its owner.
int32_t OffscreenWindow::keyDown(VstKeyCode key) { return closed ? -1 : owner->platformOnKeyDown(key); }

int32_t OffscreenWindow::keyUp(VstKeyCode key) { return closed ? -1 : owner->platformOnKeyUp(key); }

uint32_t OffscreenWindow::pixel(int x, int y) const { return pixelOf(backBuffer, x, y); }

bool OffscreenWindow::writePng(const char* path) const {
    return cairo_surface_write_to_png(backBuffer, path) == CAIRO_STATUS_SUCCESS;
}
