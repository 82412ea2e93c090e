// The X11 backend inside a pretend host's window: it paints, it takes pointer events, and
// nothing it does reaches the host's X error handler, also when the host destroys its
// window before the editor closes. Skipped without a display (failed where the run asks
// for one: tests/support/Display.h).
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/COnOffButton.h"
#include "platform/gui/COptionMenu.h"
#include "platform/gui/CTextEdit.h"
#include "platform/gui/PlatformWindow.h"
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
        // A server still busy with the last test's connections may refuse one for a moment.
        for (int attempt = 0; attempt < 20 && !display; ++attempt) {
            display = XOpenDisplay(nullptr);
            if (!display) usleep(50000);
        }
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
    // A button or key event as a window system sends it (XButtonEvent and XKeyEvent share
    // their layout, the button or keycode in one place).
    void sendInput(Window w, int type, unsigned int detail, int x, int y, unsigned int state) {
        XEvent e{};
        e.xkey.type = type;
        e.xkey.display = display;
        e.xkey.window = w;
        e.xkey.root = DefaultRootWindow(display);
        e.xkey.keycode = detail;
        e.xkey.x = x;
        e.xkey.y = y;
        e.xkey.state = state;
        e.xkey.same_screen = True;
        e.xkey.time = CurrentTime;
        const long masks[] = {KeyPressMask, KeyReleaseMask, ButtonPressMask, ButtonReleaseMask};
        XSendEvent(display, w, False, masks[type - KeyPress], &e);
        XSync(display, False);
    }
    void sendButton(Window w, int type, unsigned int button, int x, int y) { sendInput(w, type, button, x, y, 0); }
    void sendKey(Window w, int type, unsigned int keycode, unsigned int state = 0) {
        sendInput(w, type, keycode, 0, 0, state);
    }
    void tap(Window w, unsigned int keycode, unsigned int state = 0) {
        sendKey(w, KeyPress, keycode, state);
        sendKey(w, KeyRelease, keycode, state);
    }
    void click(Window w, int x, int y) {
        sendButton(w, ButtonPress, Button1, x, y);
        sendButton(w, ButtonRelease, Button1, x, y);
    }
    void idle(int times = 3) {
        for (int i = 0; i < times; ++i) {
            XSync(display, False);
            usleep(5000);
            frame->handleIdle();
        }
    }
    Window inputFocus() {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        return focus;
    }
    // Mapped override-redirect windows on the root: the kit's pop-ups.
    std::vector<Window> popups() {
        std::vector<Window> found;
        Window root, up, *children = nullptr;
        unsigned int count = 0;
        XQueryTree(display, DefaultRootWindow(display), &root, &up, &children, &count);
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display, children[i], &a) && a.override_redirect && a.map_state == IsViewable)
                found.push_back(children[i]);
        }
        if (children) XFree(children);
        return found;
    }
    // The rectangle of `w` in the coordinates of `of`.
    CRect rectIn(Window w, Window of) {
        XWindowAttributes a;
        XGetWindowAttributes(display, w, &a);
        int x = 0, y = 0;
        Window ignored;
        XTranslateCoordinates(display, w, of, 0, 0, &x, &y, &ignored);
        return CRect(x, y, x + a.width, y + a.height);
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

// Keycodes the server has no symbol on, given symbols of other scripts for a test, so
// that typing them shows the keys go through the server's own layout.
class X11KeyboardTest : public X11FrameTest {
protected:
    void SetUp() override {
        X11FrameTest::SetUp();
        if (!display) return;
        int min = 0, max = 0;
        XDisplayKeycodes(display, &min, &max);
        int perCode = 0;
        KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(min), max - min + 1, &perCode);
        for (int code = max; code >= min && spare.size() < 4; --code) {
            bool empty = true;
            for (int i = 0; i < perCode; ++i) empty = empty && map[(code - min) * perCode + i] == NoSymbol;
            if (empty) spare.push_back(static_cast<unsigned int>(code));
        }
        XFree(map);
        if (spare.size() < 4) GTEST_SKIP() << "no spare keycodes";
        const KeySym symbols[4][2] = {
            {0x6d6, 0x6f6},              // Cyrillic zhe, ZHE
            {0xf6, 0xd6},                // o and O with diaeresis
            {0x100263a, 0x100263a},      // a Unicode keysym beyond Latin-1
            {0xfe57, 0xfe57},            // dead diaeresis
        };
        for (int i = 0; i < 4; ++i)
            XChangeKeyboardMapping(display, static_cast<int>(spare[i]), 2, const_cast<KeySym*>(symbols[i]), 1);
        XSync(display, False);
    }
    void TearDown() override {
        if (display) {
            KeySym none[2] = {NoSymbol, NoSymbol};
            for (unsigned int code : spare) XChangeKeyboardMapping(display, static_cast<int>(code), 2, none, 1);
        }
        X11FrameTest::TearDown();
    }
    unsigned int code(KeySym sym) { return XKeysymToKeycode(display, sym); }
    // A frame with one field, clicked so that it edits; `w` is the frame's window.
    CTextEdit* editField(const char* text, CControlListener* listener = nullptr) {
        openFrame();
        auto* field = new CTextEdit(CRect(10, 10, 190, 30), listener, 35, text);
        frame->addView(field);
        idle();
        w = child();
        click(w, 180, 20);
        idle();
        return field;
    }

    std::vector<unsigned int> spare;
    Window w = 0;
};

TEST_F(X11KeyboardTest, TypingGoesThroughTheLayoutAndTheFieldHasTheInputFocusMeanwhile) {
    XSetInputFocus(display, parent, RevertToParent, CurrentTime);
    XSync(display, False);
    RecordingListener listener;
    CTextEdit* field = editField("N", &listener);
    ASSERT_TRUE(field->isTextEditing());
    EXPECT_EQ(inputFocus(), w);
    tap(w, spare[0]);
    tap(w, spare[0], ShiftMask);
    tap(w, spare[1]);
    tap(w, spare[1], ShiftMask);
    tap(w, spare[2]);
    tap(w, code(XStringToKeysym("a")), ShiftMask);
    tap(w, code(XStringToKeysym("space")));
    tap(w, code(XStringToKeysym("BackSpace")));
    tap(w, code(XStringToKeysym("Left")));
    tap(w, code(XStringToKeysym("Delete")));  // removes the A
    idle();
    EXPECT_STREQ(field->getText(), "N\xd0\xb6\xd0\x96\xc3\xb6\xc3\x96\xe2\x98\xba");
    EXPECT_TRUE(listener.log.empty());

    tap(w, code(XStringToKeysym("Return")));
    idle();
    EXPECT_FALSE(field->isTextEditing());
    EXPECT_EQ(listener.count("changed"), 1);
    EXPECT_EQ(inputFocus(), parent);  // handed back to the window that had it
}

TEST_F(X11KeyboardTest, ADeadKeyComposesWithTheNextKeyInTheUsersLocale) {
    const char* saved = std::getenv("LC_ALL");
    const std::string previous = saved ? saved : "";
    setenv("LC_ALL", "en_US.UTF-8", 1);
    CTextEdit* field = editField("");
    tap(w, spare[3]);
    tap(w, code(XStringToKeysym("u")));
    tap(w, spare[3]);
    tap(w, code(XStringToKeysym("a")), ShiftMask);
    idle();
    if (saved) setenv("LC_ALL", previous.c_str(), 1); else unsetenv("LC_ALL");
    EXPECT_STREQ(field->getText(), "\xc3\xbc\xc3\x84");  // ü Ä
}

TEST_F(X11KeyboardTest, KeysTheFieldDoesNotUseGoOnToTheHostsWindow) {
    XSelectInput(display, parent, KeyPressMask | KeyReleaseMask);
    CTextEdit* field = editField("");
    const unsigned int s = code(XStringToKeysym("s"));
    tap(w, s);                   // typed
    tap(w, s, ControlMask);      // the host's shortcut
    tap(w, code(XStringToKeysym("F5")));
    idle();
    EXPECT_STREQ(field->getText(), "s");
    std::vector<std::pair<int, unsigned int>> seen;
    XSync(display, False);
    while (XPending(display)) {
        XEvent e;
        XNextEvent(display, &e);
        if ((e.type == KeyPress || e.type == KeyRelease) && e.xkey.window == parent)
            seen.emplace_back(e.type, e.xkey.state & ControlMask);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, unsigned int>>{
                        {KeyPress, ControlMask}, {KeyRelease, ControlMask}, {KeyPress, 0}, {KeyRelease, 0}}));
}

TEST_F(X11KeyboardTest, EscapeRestoresAndAnotherWindowTakingTheKeyboardCommits) {
    RecordingListener listener;
    CTextEdit* field = editField("old", &listener);
    tap(w, spare[1]);
    tap(w, code(XStringToKeysym("Escape")));
    idle();
    EXPECT_STREQ(field->getText(), "old");
    EXPECT_FALSE(field->isTextEditing());
    EXPECT_TRUE(listener.log.empty());

    click(w, 170, 20);  // not on the last click's place: no double click
    idle();
    tap(w, spare[1]);
    idle();
    // The host's window takes the keyboard, as a click in it would.
    XSetInputFocus(display, parent, RevertToParent, CurrentTime);
    idle();
    EXPECT_FALSE(field->isTextEditing());
    EXPECT_STREQ(field->getText(), "old\xc3\xb6");
    EXPECT_EQ(listener.count("changed"), 1);
}

TEST_F(X11FrameTest, TheMenuListIsAWindowOfItsOwnOnTheCurrentEntry) {
    XResizeWindow(display, parent, 400, 300);
    XSync(display, False);
    frame = new CFrame(CRect(0, 0, 400, 300), reinterpret_cast<void*>(static_cast<uintptr_t>(parent)), nullptr);
    ASSERT_TRUE(frame->isOpen());
    RecordingListener listener;
    auto* menu = new COptionMenu(CRect(293, 246, 305, 260), &listener, 47, nullptr, nullptr,
                                 kPopupStyle | kCheckStyle | kNoTextStyle);
    menu->setNbItemsPerColumn(8);
    for (int i = 0; i < 16; ++i) menu->addEntry(("Preset " + std::to_string(i)).c_str(), i, 0);
    menu->setCurrent(10, false);
    frame->addView(menu);
    idle();
    const Window w = child();
    EXPECT_TRUE(popups().empty());

    click(w, 298, 252);
    idle();
    ASSERT_TRUE(menu->isListOpen());
    std::vector<Window> open = popups();
    ASSERT_EQ(open.size(), 1u);
    const CRect list = rectIn(open[0], w);
    EXPECT_EQ(list, menu->getListWindow()->getRect());
    // Two columns of eight: entry 10 is the third of the second column, centred on the button.
    const double entryHeight = list.getHeight() / 8;
    const double columnWidth = list.getWidth() / 2;
    EXPECT_NEAR(list.top + 2.5 * entryHeight, 253, 1);
    EXPECT_NEAR(list.left + columnWidth, 293, 1);
    EXPECT_GT(list.bottom, 300);  // beyond the plug-in's window

    // A press outside the list closes it with nothing chosen.
    sendButton(open[0], ButtonPress, Button1, -50, -50);
    idle();
    EXPECT_FALSE(menu->isListOpen());
    EXPECT_TRUE(popups().empty());
    EXPECT_TRUE(listener.log.empty());

    // Down twice and Return choose entry 12.
    click(w, 298, 252);
    idle();
    open = popups();
    ASSERT_EQ(open.size(), 1u);
    tap(open[0], XKeysymToKeycode(display, XStringToKeysym("Down")));
    tap(open[0], XKeysymToKeycode(display, XStringToKeysym("Down")));
    tap(open[0], XKeysymToKeycode(display, XStringToKeysym("Return")));
    idle();
    EXPECT_FALSE(menu->isListOpen());
    EXPECT_EQ(menu->getValue(), 12);

    // A click on entry 3 (first column, fourth row).
    click(w, 298, 252);
    idle();
    open = popups();
    ASSERT_EQ(open.size(), 1u);
    const CRect again = rectIn(open[0], w);
    const int x = static_cast<int>(columnWidth / 2);
    const int y = static_cast<int>(3.5 * again.getHeight() / 8);
    XEvent motion{};
    motion.xmotion.type = MotionNotify;
    motion.xmotion.window = open[0];
    motion.xmotion.x = x;
    motion.xmotion.y = y;
    motion.xmotion.same_screen = True;
    XSendEvent(display, open[0], False, PointerMotionMask, &motion);
    click(open[0], x, y);
    idle();
    EXPECT_EQ(menu->getValue(), 3);
    EXPECT_EQ(listener.count("changed"), 2);

    // The list goes with the frame.
    click(w, 298, 252);
    idle();
    EXPECT_EQ(popups().size(), 1u);
    frame->close();
    frame = nullptr;
    XSync(display, False);
    EXPECT_TRUE(popups().empty());
}

// A dialog window of the kit's own: a decorated top-level window over the host's window,
// painted with the frame, closed by the window manager's close request.
struct DialogOwner : IPlatformWindowOwner {
    int closedUnasked = 0;
    int presses = 0;
    void platformDrawRect(CDrawContext* context, const CRect& rect) override {
        context->setFillColor(MakeCColor(0x30, 0x60, 0x90));
        context->drawRect(rect, kDrawFilled);
    }
    CMouseEventResult platformOnMouseDown(CPoint&, const long&) override {
        ++presses;
        return kMouseEventHandled;
    }
    CMouseEventResult platformOnMouseUp(CPoint&, const long&) override { return kMouseEventHandled; }
    CMouseEventResult platformOnMouseMoved(CPoint&, const long&) override { return kMouseEventHandled; }
    CMouseEventResult platformOnMouseExited(CPoint&, const long&) override { return kMouseEventHandled; }
    bool platformOnMouseWheel(const CPoint&, const CMouseWheelAxis&, const float&, const long&) override { return true; }
    int32_t platformOnKeyDown(VstKeyCode&) override { return 1; }
    int32_t platformOnKeyUp(VstKeyCode&) override { return 1; }
    void onPlatformWindowClosed() override { ++closedUnasked; }
};

TEST_F(X11FrameTest, ADialogIsATransientTopLevelWindowThatTheWindowManagerMayClose) {
    openFrame();
    idle();
    DialogOwner owner;
    IPlatformWindow* dialog = frame->getPlatformFrame()->createWindow(&owner, CRect(20, 10, 180, 90), PlatformWindowType::kDialog);
    ASSERT_NE(dialog, nullptr);
    dialog->setTitle("Load preset");
    idle();
    // Find it among the root's children by its title.
    Window found = 0;
    Window root, up, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &up, &children, &count);
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::string(name) == "Load preset") found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    ASSERT_NE(found, 0u);
    XWindowAttributes a;
    XGetWindowAttributes(display, found, &a);
    EXPECT_FALSE(a.override_redirect);
    EXPECT_EQ(a.width, 160);
    Window transientFor = 0;
    EXPECT_TRUE(XGetTransientForHint(display, found, &transientFor));
    EXPECT_EQ(transientFor, parent);
    EXPECT_EQ(rectIn(found, child()), dialog->getRect());
    // It paints, and hears the pointer; the frame goes on hearing its own.
    bool painted = false;
    for (int i = 0; i < 50 && !painted; ++i) {
        idle(1);
        XImage* image = XGetImage(display, found, 5, 5, 1, 1, AllPlanes, ZPixmap);
        painted = image && (XGetPixel(image, 0, 0) & 0xffffff) == 0x306090;
        if (image) XDestroyImage(image);
    }
    EXPECT_TRUE(painted);
    click(found, 10, 10);
    idle();
    EXPECT_EQ(owner.presses, 1);

    // The window manager's close request: the window goes and the owner hears of it.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = found;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, found, False, 0, &e);
    idle();
    EXPECT_EQ(owner.closedUnasked, 1);

    // One the owner closes goes without a word; the frame closing closes the rest.
    DialogOwner second;
    frame->getPlatformFrame()->createWindow(&second, CRect(0, 0, 50, 50), PlatformWindowType::kDialog)->close();
    DialogOwner third;
    frame->getPlatformFrame()->createWindow(&third, CRect(0, 0, 50, 50), PlatformWindowType::kDialog);
    idle();
    frame->close();
    frame = nullptr;
    EXPECT_EQ(second.closedUnasked, 0);
    EXPECT_EQ(third.closedUnasked, 1);
}

}  // namespace
