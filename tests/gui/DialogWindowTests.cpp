// The kit's own dialog windows under X, driven like a user through XTest from a second
// thread: the alert closes on Return, Escape and a click on its button (and not on a
// click beside it); the own file chooser opens and saves by keys and by pointer, keeps
// names that are not UTF-8, and asks before it replaces a file. Without a display they are
// skipped, or fail where the run asked for one.
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "../os/StandInPrograms.h"
#include "KitTestSupport.h"
#include "XTestDriver.h"
#include "platform/gui/CAlertBox.h"
#include "platform/gui/CNewFileSelector.h"
#include "platform/gui/COnOffButton.h"
#include "platform/gui/x11/X11Frame.h"
#include "tests/support/Display.h"

namespace {

// The own chooser's layout, as a user sees it: rows of the list, and the buttons.
constexpr int kRowY0 = 47 + 11;
// A row's click point is kRowY0 + n * kRow. The 11 in kRowY0 is half a row, so clicks land
// mid-row: row 2 is at 58 + 44 = 102.
constexpr int kRow = 22;
// Button centres, counted in from the window's right and lower edges: 503 for the accepting button
// and 405 for Cancel, one button width of 90 and a gap of 8 further left.
constexpr int kAcceptX = 560 - 12 - 45;
constexpr int kCancelX = 560 - 12 - 90 - 8 - 45;
constexpr int kButtonY = 440 - 12 - 14;

class DialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) ZYL_NO_DISPLAY("no X display");
        if (!driver.usable()) ZYL_NO_DISPLAY("no XTest on the display " << std::getenv("DISPLAY"));
        previousFactory = setPlatformFrameFactory(&createX11PlatformFrame);
        // Makes the tests use the kit's own chooser whatever the desktop offers; a test that wants
        // another one overrides this, and TearDown clears it.
        setenv("ZYL_FILE_CHOOSER", "builtin", 1);
        // mkdtemp writes the final name over the X's, so this must be a writable array, and it
        // holds the real path afterwards.
        char pattern[] = "/tmp/zyl-dialog-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = std::string(pattern) + "/";
        // The rows that the pointer tests click depend on this set: the chooser is expected to
        // list the three visible preset files, one with its extension in capitals, and to leave
        // out the text file, the bank and the hidden file.
        for (const char* name : {"a.zyl", "b.ZYL", "\xff\xfe.zyl", "notes.txt", "bank.zyb", ".hidden.zyl"})
            StandInPrograms::writeFile(folder + name, "x");
        mkdir((folder + "sub").c_str(), 0755);
        StandInPrograms::writeFile(folder + "sub/inner.zyl", "x");
    }
    void TearDown() override {
        unsetenv("ZYL_FILE_CHOOSER");
        setPlatformFrameFactory(previousFactory);
        // googletest calls TearDown even when SetUp stopped early; folder is then still empty and
        // there is nothing to remove.
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    PlatformFrameFactory previousFactory = nullptr;

    // Runs `dialog` here while `user` plays at the window named `title`.
    void play(const std::string& title, const std::function<void()>& dialog, const std::function<void()>& user) {
        // The dialog blocks the calling thread in its modal loop, so the player thread has to be
        // started first. The flag is read only after the join, when the gestures are over.
        std::atomic<bool> found{false};
        std::thread player([&] {
            if (driver.waitForWindow(title)) {
                found = true;
                user();
                // If the gestures did not close the window, this does; otherwise dialog() would
                // never return and the whole run would hang instead of one test failing.
                driver.closeIfOpen();
            }
        });
        dialog();
        player.join();
        EXPECT_TRUE(found) << "no window " << title;
    }

    // Runs an own chooser with `user` playing at it; the chosen path, or "-" for none.
    std::string choose(CNewFileSelector::Style style, const std::function<void()>& user,
                       const char* saveName = "") {
        CNewFileSelector* s = CNewFileSelector::create(nullptr, style);
        // play finds the window by this title, so the title set on the chooser and the one waited
        // for must be the same string.
        const std::string title = style == CNewFileSelector::kSelectFile ? "Load preset" : "Save preset";
        s->setTitle(title.c_str());
        s->setInitialDirectory(folder.c_str());
        if (style == CNewFileSelector::kSelectFile) {
            s->addFileExtension(CFileExtension("Zyl Preset", "zyl"));
        } else {
            s->setDefaultSaveName(saveName);
            s->setDefaultExtension(CFileExtension("Zyl Preset", "zyl"));
        }
        bool chosen = false;
        play(title, [&] { chosen = s->runModal(); }, user);
        // The path is copied into a string before forget() gives up the chooser. Accepting with no
        // file or with several also yields "-", which the next check then reports because chosen
        // is true.
        std::string path = chosen && s->getNumSelectedFiles() == 1 ? s->getSelectedFile(0) : "-";
        EXPECT_EQ(chosen, path != "-");
        s->forget();
        return path;
    }

    XTestDriver driver;
    std::string folder;
};

TEST_F(DialogWindowTest, AlertClosesOnReturnEscapeAndAClickOnOk) {
    // The OK button: 88 x 28, centred, 20 above the foot of the window.
    auto okButton = [](XTestDriver& d, int& x, int& y) {
        // Yields the button's centre: half the width across, and 20 plus half of 28 above the
        // foot.
        int w, h;
        d.size(w, h);
        x = w / 2;
        y = h - 20 - 14;
    };
    const std::pair<const char*, std::function<void(XTestDriver&)>> cases[] = {
        {"Return", [](XTestDriver& d) { d.key("Return"); }},
        {"Escape", [](XTestDriver& d) { d.key("Escape"); }},
        {"keypad Enter", [](XTestDriver& d) { d.key("KP_Enter"); }},
        {"click on OK", [&](XTestDriver& d) {
             int x, y;
             okButton(d, x, y);
             // The button reaches 44 to each side of its centre, so 60 to the left misses it by
             // 16.
             d.click(x - 60, y);  // beside the button, and a key that is none of the three
             d.key("x");
             // The window has to outlive both the stray click and the stray key before the real
             // click follows; without this a dialog closing on anything would pass.
             EXPECT_FALSE(d.waitUntilGone(0.3));
             d.click(x, y);
         }},
    };
    for (const auto& [name, gesture] : cases) {
        SCOPED_TRACE(name);
        std::atomic<bool> closedByUser{false};
        // The gesture is captured by name with an initializer because, before C++20, a lambda
        // cannot capture a structured binding directly.
        play("Zyl", [] { showModalAlert(nullptr, "Could not open manual file:\n~/Documents/Zyl Manual.pdf"); },
             [&, gesture = gesture] {
                 gesture(driver);
                 // Waits here, before play's own closeIfOpen, so that a window closed by the
                 // helper does not count as closed by the user.
                 closedByUser = driver.waitUntilGone(2);
             });
        EXPECT_TRUE(closedByUser);
    }
}

TEST_F(DialogWindowTest, AlertWithoutADisplayGoesToStandardError) {
    // Copied into a string because unsetenv may invalidate the pointer getenv returned; the value
    // is needed to restore the display for later tests.
    const std::string display = std::getenv("DISPLAY");
    unsetenv("DISPLAY");
    testing::internal::CaptureStderr();
    showModalAlert(nullptr, "Could not save the bank:\nno space left");
    const std::string said = testing::internal::GetCapturedStderr();
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(said, "Could not save the bank:\nno space left\n");
}

TEST_F(DialogWindowTest, ADesktopChooserThatCannotRunGivesWayToTheOwnOne) {
    StandInPrograms programs;
    programs.add("zenity", "", 255);  // as when it finds no display of its own
    setenv("ZYL_FILE_CHOOSER", "zenity", 1);
    const std::string got = choose(CNewFileSelector::kSelectFile, [&] { driver.key("Return"); });
    EXPECT_TRUE(programs.ran("zenity"));
    EXPECT_EQ(got, folder + "a.zyl");
}

TEST_F(DialogWindowTest, AlertPresenterTakesThePlaceOfTheWindow) {
    // The presenter lambda captures nothing and reaches the vector only because it is static.
    // Being static it also survives a repeated run, hence the clear().
    static std::vector<std::string> texts;
    texts.clear();
    const AlertPresenter old = setAlertPresenter([](CFrame*, const char* text) { texts.push_back(text); });
    showModalAlert(nullptr, "one");
    // A null text must reach the presenter as an empty string; building a std::string from a null
    // pointer would be undefined.
    showModalAlert(nullptr, nullptr);
    setAlertPresenter(old);
    EXPECT_EQ(texts, (std::vector<std::string>{"one", ""}));
}

TEST_F(DialogWindowTest, OwnChooserOpensByKeys) {
    struct Case {
        const char* name;
        std::vector<const char*> keys;
        std::string expected;  // relative to the folder; "-" none
    };
    // The chooser starts on a.zyl, not on the folder above it. So Up, Return enters sub/ and a
    // second Return opens inner.zyl; after BackSpace the selection is back on sub/, and one Down
    // reaches a.zyl.
    const Case cases[] = {
        {"first file", {"Return"}, "a.zyl"},
        {"next file, either case", {"Down", "Return"}, "b.ZYL"},
        {"not UTF-8", {"End", "Return"}, "\xff\xfe.zyl"},
        {"into a folder", {"Up", "Return", "Return"}, "sub/inner.zyl"},
        {"out again", {"Up", "Return", "BackSpace", "Down", "Return"}, "a.zyl"},
        {"typed ahead", {"b", "Return"}, "b.ZYL"},
        {"cancelled", {"Down", "Escape"}, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string got = choose(CNewFileSelector::kSelectFile, [&] {
            for (const char* k : c.keys) driver.key(k);
        });
        EXPECT_EQ(got, c.expected == "-" ? "-" : folder + c.expected);
    }
}

TEST_F(DialogWindowTest, OwnChooserOpensByPointer) {
    // Rows: sub/, a.zyl, b.ZYL, the name that is not UTF-8.
    struct Case {
        const char* name;
        std::function<void(XTestDriver&)> user;
        std::string expected;
    };
    const Case cases[] = {
        {"double click", [](XTestDriver& d) { d.click(100, kRowY0 + 2 * kRow, 2); }, "b.ZYL"},
        {"select and Open", [](XTestDriver& d) {
             d.click(100, kRowY0 + 3 * kRow);
             d.click(kAcceptX, kButtonY);
         }, "\xff\xfe.zyl"},
        {"folder by double click", [](XTestDriver& d) {
             // The same spot serves twice: the first double click enters sub/, and then row 0 is
             // inner.zyl.
             d.click(100, kRowY0, 2);
             d.click(100, kRowY0, 2);
         }, "sub/inner.zyl"},
        {"Up button", [](XTestDriver& d) {
             d.click(100, kRowY0, 2);
             d.click(560 - 12 - 35, 24);
             d.click(100, kRowY0 + kRow, 2);
         }, "a.zyl"},
        {"wheel, then Open", [](XTestDriver& d) {
             // Nothing is clicked in the list, so Open must still give the file selected at the
             // start: the wheel does not move the selection.
             d.wheel(100, kRowY0, 3);
             d.click(kAcceptX, kButtonY);
         }, "a.zyl"},
        {"Cancel", [](XTestDriver& d) { d.click(kCancelX, kButtonY); }, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string got = choose(CNewFileSelector::kSelectFile, [&] { c.user(driver); });
        EXPECT_EQ(got, c.expected == "-" ? "-" : folder + c.expected);
    }
}

TEST_F(DialogWindowTest, OwnChooserSavesUnderTheTypedOrProposedName) {
    struct Case {
        const char* name;
        const char* proposed;
        std::function<void(XTestDriver&)> user;
        std::string expected;
    };
    // The extension is added only where it is missing: "My preset" becomes "My preset.zyl", while
    // "ac.zyl" edited to "abc.zyl" gets no second one.
    const Case cases[] = {
        {"proposed name", "My preset", [](XTestDriver& d) { d.key("Return"); }, "My preset.zyl"},
        {"typed name", "old", [](XTestDriver& d) {
             // One BackSpace for each letter of "old", which relies on the caret starting at the
             // end of the proposed name.
             for (int i = 0; i < 3; ++i) d.key("BackSpace");
             d.type("new one");
             d.key("Return");
         }, "new one.zyl"},
        {"edited in the middle", "ac.zyl", [](XTestDriver& d) {
             d.key("Home");
             d.key("Right");
             d.type("b");
             d.key("Return");
         }, "abc.zyl"},
        {"existing file takes a second Save", "a", [](XTestDriver& d) {
             // a.zyl exists, so the first Return may only ask and must leave the window open; the
             // second one confirms.
             d.key("Return");
             EXPECT_FALSE(d.waitUntilGone(0.3));
             d.key("Return");
         }, "a.zyl"},
        {"a file of the list by pointer", "", [](XTestDriver& d) {
             d.click(100, kRowY0 + kRow);  // a.zyl
             // Two clicks for the same reason as the two Returns above: the file taken from the
             // list already exists.
             d.click(kAcceptX, kButtonY);
             d.click(kAcceptX, kButtonY);
         }, "a.zyl"},
        {"into a folder by keys", "", [](XTestDriver& d) {
             d.key("Down");
             d.key("Return");
             d.type("x");
             d.key("Return");
         }, "sub/x.zyl"},
        {"Backspace on an empty name goes up", "", [](XTestDriver& d) {
             // Ending at y.zyl and not sub/y.zyl is what proves that BackSpace left the folder.
             d.click(100, kRowY0, 2);  // into sub/
             d.key("Tab");
             d.key("BackSpace");
             d.type("y");
             d.key("Return");
         }, "y.zyl"},
        {"cancelled", "z", [](XTestDriver& d) { d.key("Escape"); }, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string got = choose(CNewFileSelector::kSelectSaveFile, [&] { c.user(driver); }, c.proposed);
        EXPECT_EQ(got, c.expected == "-" ? "-" : folder + c.expected);
    }
}

TEST_F(DialogWindowTest, OwnChooserKeepsTheEditorWindowPainting) {
    // Has to be in place before the frame is created, since the parent handle 1 stands for no real
    // window.
    OffscreenPlatformScope offscreen;
    CFrame* frame = new CFrame(CRect(0, 0, 100, 100), reinterpret_cast<void*>(1), nullptr);
    OffscreenFrame* window = OffscreenFrame::of(frame);
    struct AlwaysChanging : CView {
        using CView::CView;
        // Marks itself dirty again while being drawn, so there is something to repaint in every
        // round and the paint count shows whether the frame is still served.
        void draw(CDrawContext*) override { setDirty(true); }
    };
    frame->addView(new AlwaysChanging(CRect(0, 0, 10, 10)));
    const int before = window->getPaintCount();
    CNewFileSelector* s = CNewFileSelector::create(frame, CNewFileSelector::kSelectFile);
    s->setTitle("Painting");
    play("Painting", [&] { s->runModal(); }, [&] {
        // The chooser stays open for 300 ms, and five paints in that time are enough, so a slow
        // machine does not fail the test.
        usleep(300000);
        driver.key("Escape");
    });
    s->forget();
    EXPECT_GE(window->getPaintCount() - before, 5);
    frame->close();
}

TEST_F(DialogWindowTest, EditorWindowTakesNoClickWhileADialogRuns) {
    const unsigned long host = driver.createHostWindow(900, 700, 300, 200);
    ASSERT_NE(host, 0u);
    CFrame* frame = new CFrame(CRect(0, 0, 200, 100), reinterpret_cast<void*>(static_cast<uintptr_t>(host)), nullptr);
    ASSERT_TRUE(frame->isOpen());
    RecordingListener listener;
    auto* button = new COnOffButton(CRect(10, 10, 60, 40), &listener, 4, nullptr);
    frame->addView(button);
    frame->handleIdle();
    driver.movePointer(300, 250);  // the dialog opens there, away from the host's window

    CNewFileSelector* s = CNewFileSelector::create(frame, CNewFileSelector::kSelectFile);
    s->setTitle("Blocked");
    play("Blocked", [&] { s->runModal(); }, [&] {
        // The point (20, 20) lies inside the button's rectangle, so only the running dialog can
        // keep this click from switching it.
        driver.clickIn(host, 20, 20);
        usleep(200000);  // several rounds of the dialog's loop
        driver.key("Escape");
    });
    s->forget();
    // Gives a click that was merely queued during the dialog the chance to arrive late and be
    // noticed.
    for (int i = 0; i < 5; ++i) frame->handleIdle();
    EXPECT_EQ(button->getValue(), 0.0f);
    EXPECT_EQ(listener.count("changed"), 0);

    driver.clickIn(host, 20, 20);  // and the same click reaches it once the dialog is gone
    // Allows up to 20 rounds of 10 ms for the X event to arrive, and stops at the first change.
    for (int i = 0; i < 20 && listener.count("changed") == 0; ++i) {
        frame->handleIdle();
        usleep(10000);
    }
    // Also confirms the earlier zero: the same click does hit the button when nothing blocks it.
    EXPECT_EQ(button->getValue(), 1.0f);
    frame->close();
}

}  // namespace
