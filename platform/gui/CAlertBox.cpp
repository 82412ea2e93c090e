/*
 * Shows a text and blocks until it is dismissed, by one of three routes: an installed presenter, a
 * modal window, or standard error. The window sizes itself from the measured text, and its
 * handlers track the pointer in two flags that draw() reads to show the button pressed.
 */
#include "platform/gui/CAlertBox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gui/x11/X11DialogWindow.h"

namespace {

AlertPresenter currentPresenter = nullptr;

constexpr double kMargin = 20;
constexpr double kTextWidth = 380;
constexpr double kButtonWidth = 88;
constexpr double kButtonHeight = 28;

class AlertWindow : public X11DialogWindow {
public:
    explicit AlertWindow(const char* text) : text(text) {}

    bool create() {
        double w = 0, h = 0;
        measureParagraph(text, kTextWidth, w, h);
        // At least 240 wide inside the margins. The three margins in the height lie above the
        // text, between text and button, and below the button: a text 100 by 16 gives a window of
        // 280 by 104.
        const int width = static_cast<int>(std::max(w, 240.0) + 2 * kMargin);
        const int height = static_cast<int>(h + 3 * kMargin + kButtonHeight);
        return X11DialogWindow::create(width, height, "Zyl");
    }

protected:
    void draw(cairo_t* cr) override {
        cairo_set_source_rgb(cr, 0.96, 0.96, 0.95);
        cairo_paint(cr);
        drawParagraph(cr, text, MakeCColor(26, 26, 26), kMargin, kMargin, getWidth() - 2 * kMargin);
        double x, y;
        buttonAt(x, y);
        drawButton(cr, x, y, kButtonWidth, kButtonHeight, "OK", pressed && over, true);
    }
    void onKey(const VstKeyCode& key) override {
        // Return, keypad Enter, Escape, and Space on the one button.
        if (key.virt == VKEY_RETURN || key.virt == VKEY_ENTER || key.virt == VKEY_ESCAPE || key.virt == VKEY_SPACE)
            finish();
    }
    void onPress(int x, int y, int button, bool) override {
        if (button != 1) return;
        pressed = true;
        over = inButton(x, y);
        redraw();
    }
    void onMotion(int x, int y) override {
        if (!pressed) return;
        // Redraws only when the pointer crosses the button's edge, not on each motion event.
        const bool now = inButton(x, y);
        if (now != over) {
            over = now;
            redraw();
        }
    }
    void onRelease(int x, int y, int button) override {
        if (button != 1 || !pressed) return;
        pressed = false;
        // The flag is cleared first so that the button is drawn released; letting go outside it
        // leaves the alert open.
        redraw();
        if (inButton(x, y)) finish();
    }

private:
    // Drawing and hit testing both take the position from here, so they can't disagree. In a 280
    // by 104 window the button starts at (96, 56).
    void buttonAt(double& x, double& y) const {
        x = (getWidth() - kButtonWidth) / 2;
        y = getHeight() - kMargin - kButtonHeight;
    }
    bool inButton(int px, int py) const {
        double x, y;
        buttonAt(x, y);
        return px >= x && px < x + kButtonWidth && py >= y && py < y + kButtonHeight;
    }

    std::string text;
    bool pressed = false;
    bool over = false;
};

}  // namespace

AlertPresenter setAlertPresenter(AlertPresenter presenter) {
    AlertPresenter old = currentPresenter;
    currentPresenter = presenter;
    return old;
}

void showModalAlert(CFrame* owner, const char* text) {
    // Done before either route, since the presenter gets this pointer and std::string can't be
    // built from null.
    if (!text) text = "";
    if (currentPresenter) {
        currentPresenter(owner, text);
        return;
    }
    AlertWindow window(text);
    // The display is checked first, so no window is tried without one; a failed create also ends
    // at standard error.
    if (!std::getenv("DISPLAY") || !window.create()) {
        std::fprintf(stderr, "%s\n", text);
        return;
    }
    window.runModal(owner);
}
