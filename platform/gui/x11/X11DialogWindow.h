#pragma once
// The base of the kit's own dialog windows (the alert, the file chooser): a top-level X
// window on a connection of its own, painted with cairo, its keys read through the
// keyboard layout, run modally while the editor window that opened it keeps
// painting. Errors of its requests come back on its own connection and are dropped there.
#include <cairo.h>

#include <cstdint>
#include <string>

#include "platform/gui/CColor.h"
#include "platform/gui/CEvents.h"

class CFrame;

// What a key types, as UTF-8: empty for keys that type nothing (and with Ctrl or Alt).
std::string typedText(const VstKeyCode& key);

class X11DialogWindow {
public:
    X11DialogWindow();
    virtual ~X11DialogWindow();
    X11DialogWindow(const X11DialogWindow&) = delete;
    X11DialogWindow& operator=(const X11DialogWindow&) = delete;

    // Makes the window, `title` its name for the window manager, placed near the pointer.
    // False without a display.  [ui thread]
    bool create(int width, int height, const std::string& title);
    // Shows the window with the keyboard focus and returns once finish() has been called
    // (or the display went away); gives the focus back.  [ui thread]
    void runModal(CFrame* owner);
    void finish() { finished = true; }
    void redraw() { dirty = true; }

    int getWidth() const { return width; }
    int getHeight() const { return height; }

protected:
    virtual void draw(cairo_t* cr) = 0;
    // A key press, through the keyboard layout (as the editor window reads keys).
    virtual void onKey(const VstKeyCode& key) { (void)key; }
    // Buttons as X numbers them (1 left, 3 right, 4 and 5 the wheel).
    virtual void onPress(int x, int y, int button, bool doubleClick) {
        (void)x, (void)y, (void)button, (void)doubleClick;
    }
    virtual void onRelease(int x, int y, int button) { (void)x, (void)y, (void)button; }
    virtual void onMotion(int x, int y) { (void)x, (void)y; }
    // The window manager's close box.
    virtual void onCloseRequest() { finish(); }

    // One line of text in the dialogs' font: `text` (any bytes; what is not UTF-8 shows as
    // "?") in the box x, y, w, h, vertically centred; `align` -1 left, 0 centred, 1 right;
    // too long a line is cut with an ellipsis at `ellipsize` (-1 its start, 1 its end, 0
    // not cut).
    static void drawText(cairo_t* cr, const std::string& text, const CColor& color, double x, double y, double w,
                         double h, int align = -1, int ellipsize = 1, bool bold = false);
    // The x of the caret before byte `index` of `text`, in the dialogs' font.
    static double caretX(const std::string& text, size_t index);
    // Lines split at '\n', each wrapped at `maxWidth`: their size, and their drawing.
    static void measureParagraph(const std::string& text, double maxWidth, double& w, double& h);
    static void drawParagraph(cairo_t* cr, const std::string& text, const CColor& color, double x, double y,
                              double maxWidth);
    // A push button: face, frame and centred label; `focused` marks the default one.
    static void drawButton(cairo_t* cr, double x, double y, double w, double h, const std::string& label,
                           bool pressed, bool focused);

private:
    struct Impl;
    Impl* impl;
    int width = 0;
    int height = 0;
    bool finished = false;
    bool dirty = true;
};
