#pragma once
// Plays a user at the kit's own dialog windows from a second thread, through the XTest
// extension on a display connection of its own: finds the window by its title, then
// presses keys and clicks at points of the window.
#include <string>

class XTestDriver {
public:
    XTestDriver();
    ~XTestDriver();
    XTestDriver(const XTestDriver&) = delete;
    XTestDriver& operator=(const XTestDriver&) = delete;

    // False without a display or without XTest.
    bool usable() const { return display != nullptr; }
    // Waits (up to 10 s) for a shown top-level window named `title` that has the keyboard
    // focus; false when none comes.
    bool waitForWindow(const std::string& title);
    // Presses and releases the key of an X key symbol name ("Return", "Down", "x").
    void key(const char* name);
    // Types ASCII letters, digits and spaces.
    void type(const std::string& text);
    // Clicks the left button at (x, y) of the window; `times` 2 for a double click.
    void click(int x, int y, int times = 1);
    // Turns the wheel at (x, y): positive steps down.
    void wheel(int x, int y, int steps);
    // The window's width and height.
    void size(int& width, int& height);
    // A pretend host's window at (x, y) of the screen, shown; its X id.
    unsigned long createHostWindow(int x, int y, int width, int height);
    // Moves the pointer to (x, y) of the screen.
    void movePointer(int x, int y);
    // Clicks the left button at (x, y) of `other`, a window that is not the dialog.
    void clickIn(unsigned long other, int x, int y);
    // Waits (up to `seconds`) for the window to go; true when it went.
    bool waitUntilGone(double seconds = 5);
    // Closes a window the test left open with Escape, so a failing test cannot hang.
    void closeIfOpen();

private:
    void moveTo(int x, int y);
    void pause();

    void* display;  // Display*
    unsigned long window = 0;
};
