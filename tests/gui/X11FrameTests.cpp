// The X11 backend inside a pretend host's window: it paints, it takes pointer events, and
// nothing it does reaches the host's X error handler, also when the host destroys its
// window before the editor closes. Skipped without a display (failed where the run asks
// for one: tests/support/Display.h).
#include <unistd.h>

#include <cstdlib>

#include "KitTestSupport.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/COnOffButton.h"
#include "platform/gui/x11/X11Frame.h"
#include "tests/support/Display.h"

// Xlib last: its macros would break the test framework's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

int hostErrors = 0;
int hostHandler(Display*, XErrorEvent*) {
    ++hostErrors;
    return 0;
}

struct Swatch : CView {
    explicit Swatch(const CRect& r) : CView(r) {}
    void draw(CDrawContext* context) override {
        context->setFillColor(MakeCColor(0x20, 0xc0, 0x60));
        context->drawRect(size, kDrawFilled);
        setDirty(false);
    }
};

class X11FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) ZYL_NO_DISPLAY("no X display");
        display = XOpenDisplay(nullptr);
        if (!display) ZYL_NO_DISPLAY("cannot open the X display " << std::getenv("DISPLAY"));
        previousFactory = setPlatformFrameFactory(&createX11PlatformFrame);
        hostErrors = 0;
        previousHandler = XSetErrorHandler(hostHandler);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 300, 200, 0, 0, 0x000000);
        XMapWindow(display, parent);
        XSync(display, False);
    }
    void TearDown() override {
        if (!display) return;
        if (frame) frame->close();
        if (parentAlive) XDestroyWindow(display, parent);
        XSync(display, False);
        // The host's handler is still the one in place.
        EXPECT_EQ(XSetErrorHandler(previousHandler), &hostHandler);
        EXPECT_EQ(hostErrors, 0);
        XCloseDisplay(display);
        setPlatformFrameFactory(previousFactory);
    }
    void openFrame() {
        frame = new CFrame(CRect(0, 0, 200, 100), reinterpret_cast<void*>(static_cast<uintptr_t>(parent)), nullptr);
        ASSERT_TRUE(frame->isOpen());
    }
    // Idles until the child window shows `colour` at (x, y) of the parent, or gives up.
    bool shows(int x, int y, unsigned long colour) {
        for (int i = 0; i < 100; ++i) {
            frame->handleIdle();
            XSync(display, False);
            XImage* image = XGetImage(display, parent, x, y, 1, 1, AllPlanes, ZPixmap);
            const unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
            if (image) XDestroyImage(image);
            if ((pixel & 0xffffff) == colour) return true;
            usleep(10000);
        }
        return false;
    }
    Window child() {
        Window root, up, *children = nullptr;
        unsigned int count = 0;
        XQueryTree(display, parent, &root, &up, &children, &count);
        const Window w = count ? children[0] : 0;
        if (children) XFree(children);
        return w;
    }
    void sendButton(Window w, int type, unsigned int button, int x, int y) {
        XEvent e{};
        e.xbutton.type = type;
        e.xbutton.display = display;
        e.xbutton.window = w;
        e.xbutton.root = DefaultRootWindow(display);
        e.xbutton.button = button;
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.same_screen = True;
        e.xbutton.time = CurrentTime;
        XSendEvent(display, w, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
        XSync(display, False);
    }

    Display* display = nullptr;
    XErrorHandler previousHandler = nullptr;
    PlatformFrameFactory previousFactory = nullptr;
    Window parent = 0;
    bool parentAlive = true;
    CFrame* frame = nullptr;
};

TEST_F(X11FrameTest, ChildWindowShowsWhatTheFramePaints) {
    openFrame();
    frame->addView(new Swatch(CRect(0, 0, 200, 100)));
    EXPECT_TRUE(shows(50, 50, 0x20c060));
    EXPECT_NE(child(), 0u);
}

TEST_F(X11FrameTest, PointerEventsOfTheWindowReachTheControls) {
    openFrame();
    RecordingListener listener;
    auto* button = new COnOffButton(CRect(10, 10, 60, 40), &listener, 4, nullptr);
    frame->addView(button);
    frame->handleIdle();
    const Window w = child();
    ASSERT_NE(w, 0u);
    sendButton(w, ButtonPress, Button1, 20, 20);
    sendButton(w, ButtonRelease, Button1, 20, 20);
    frame->handleIdle();
    EXPECT_EQ(button->getValue(), 1.0f);
    EXPECT_EQ(listener.count("changed"), 1);
    sendButton(w, ButtonPress, Button3, 20, 20);  // a right click is not the button's
    sendButton(w, ButtonRelease, Button3, 20, 20);
    frame->handleIdle();
    EXPECT_EQ(button->getValue(), 1.0f);
}

TEST_F(X11FrameTest, HostDestroyingItsWindowBeforeCloseRaisesNoErrorInTheHost) {
    openFrame();
    frame->addView(new Swatch(CRect(0, 0, 200, 100)));
    ASSERT_TRUE(shows(50, 50, 0x20c060));
    XDestroyWindow(display, parent);
    parentAlive = false;
    XSync(display, False);
    // Idle and paint after the window is gone, then close.
    frame->setDirty(true);
    frame->handleIdle();
    frame->invalid();
    frame->handleIdle();
    frame->close();
    frame = nullptr;
    XSync(display, False);
    EXPECT_EQ(hostErrors, 0);
}

TEST_F(X11FrameTest, HostDestroyingItsWindowRightBeforeCloseRaisesNoErrorInTheHost) {
    openFrame();
    frame->addView(new Swatch(CRect(0, 0, 200, 100)));
    ASSERT_TRUE(shows(50, 50, 0x20c060));
    // No idle between: the backend does not know yet and asks to destroy a window that
    // is gone; the error comes back on its own connection only.
    XDestroyWindow(display, parent);
    parentAlive = false;
    XSync(display, False);
    frame->close();
    frame = nullptr;
    XSync(display, False);
    EXPECT_EQ(hostErrors, 0);
}

TEST_F(X11FrameTest, ParentThatDoesNotExistLeavesTheFrameClosed) {
    Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);
    auto* f = new CFrame(CRect(0, 0, 200, 100), reinterpret_cast<void*>(static_cast<uintptr_t>(gone)), nullptr);
    EXPECT_FALSE(f->isOpen());
    f->handleIdle();
    f->close();
    XSync(display, False);
    EXPECT_EQ(hostErrors, 0);
}

}  // namespace
