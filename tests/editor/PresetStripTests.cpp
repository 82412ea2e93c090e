// The preset strip in the window (offscreen): where its controls sit, renaming through the
// name field, the rocker at both ends, a menu choice through the open list, the manual
// button with and without a manual, renames from the host on other threads, and the
// strip's own controls under the mouse.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "EditorTestSupport.h"
#include "platform/gui/CAlertBox.h"
#include "platform/gui/COptionMenu.h"
#include "platform/gui/CTextEdit.h"
#include "presets/PresetStripControls.h"
#include "resources/WindowLayout.h"
#include "tests/os/OsTestSupport.h"
#include "tests/os/StandInPrograms.h"

namespace editor_test {
namespace {

using namespace zyl::layout;

// Holds the alert texts between recordAlert, which as a plain function has no object to write to,
// and the tests that read them. The list lives as long as the process, so SetUp empties it;
// otherwise texts from one test would count in the next.
std::vector<std::string>& alerts() {
    static std::vector<std::string> texts;
    return texts;
}
// Takes the place of the alert box through setAlertPresenter. It copies the text and returns at
// once, so a test goes on without anyone having to dismiss a box.
void recordAlert(CFrame*, const char* text) { alerts().push_back(text); }

class StripTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Installed before the window opens, so that an alert raised during opening is recorded
        // too. The presenter it replaces is kept for TearDown.
        previousPresenter = setAlertPresenter(&recordAlert);
        alerts().clear();
        openWindow();
    }
    void TearDown() override {
        // The presenter outlasts the fixture object, so it has to be put back here or later tests
        // in the same process would go on recording into this list.
        setAlertPresenter(previousPresenter);
        EditorTest::TearDown();
    }
    // Computed from the control's rectangle: tag 37 at {70, 246, 82, 260} gives (76, 253). The
    // window must be open, because getStripControl returns null once the editor is closed.
    CPoint centre(int tag) const {
        const CRect& r = editor->getStripControl(tag)->getViewSize();
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void click(const CPoint& p, int button = 1, long modifiers = 0) {
        // The press carries a time stamp. Moving it on by 1000 first keeps this click well apart
        // from the one before, so two clicks in a row are not taken for a double-click.
        clock += 1000;
        screen()->press(p, button, modifiers, clock);
        screen()->release(p, button, modifiers);
        // Changes reach the strip during idle, so the helpers end with it and a test can check the
        // result straight after the call.
        editor->idle();
    }
    void doubleClick(const CPoint& p, long modifiers = 0) {
        clock += 1000;
        screen()->press(p, 1, modifiers, clock);
        screen()->release(p, 1, modifiers);
        screen()->press(p, 1, modifiers, clock + 100);
        screen()->release(p, 1, modifiers);
        editor->idle();
    }
    // Types `text` (UTF-8) into the empty name field and commits it with Return.
    void typeName(const std::string& text) {
        // Emptied first, so the typed characters do not join the old name. With an empty `text`
        // the loop below does nothing and Return commits the empty field.
        editor->getPresetNameEdit()->setText("");
        click(centre(kNameFieldTag));
        for (size_t i = 0; i < text.size();) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            // The lead byte gives the length n of the UTF-8 sequence, and the mask keeps its
            // payload bits. For é (C3 A9) n is 2, C3 & 1F is 3, and (3 << 6) | 29 gives E9. The
            // text must be valid UTF-8, as the continuation bytes are read without a check.
            const int n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
            uint32_t cp = n == 1 ? c : c & (0x7f >> n);
            for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
            VstKeyCode key;
            // A printable character travels as its code point in `character`; Return below has no
            // character and travels in `virt` instead.
            key.character = static_cast<int32_t>(cp);
            screen()->keyDown(key);
            screen()->keyUp(key);
            i += static_cast<size_t>(n);
        }
        VstKeyCode enter;
        enter.virt = VKEY_RETURN;
        screen()->keyDown(enter);
        screen()->keyUp(enter);
        editor->idle();
    }
    // Asks for the name the way a host does, which gives the current preset's name. storedName
    // reads the preset array and so reaches the other presets as well.
    std::string programName() {
        char text[256] = {};
        fx->getProgramName(text);
        return text;
    }
    // Selects preset n through the menu, as a choice in its list does.
    void select(int n) {
        editor->getPresetMenu()->setCurrent(n, true);
        editor->idle();
        // A failed ASSERT returns from this helper alone; the test that called it runs on, with
        // the wrong preset current.
        ASSERT_EQ(fx->getPresetNo(), n);
    }
    std::string fieldText() const { return editor->getPresetNameEdit()->getText(); }
    // The index k counts entries from 0 and matches the preset number, since the menu holds one
    // entry for each of the 16 presets in order.
    std::string menuTitle(int k) const { return editor->getPresetMenu()->getEntry(k)->getTitle(); }
    std::string storedName(int k) {
        char text[25];
        zyl::readNameText(fx->getPresets()[k], text);
        return text;
    }

    AlertPresenter previousPresenter = nullptr;
    // Time of the latest press. It only moves forward within a test, and it starts afresh for each
    // one because every TEST_F gets its own fixture object.
    uint32_t clock = 100000;
};

TEST_F(StripTest, ControlsSitWhereTheStripTableSays) {
    struct Row {
        int tag;
        CRect rect;
    };
    // Tags and rectangles are written out as numbers, so a changed layout constant shows up here.
    // The row order matters too: the loop below matches it against the order of the frame's views.
    // Edges at .5 are exact in binary, so they can be compared for equality.
    const Row rows[] = {
        {35, {175, 244.5, 292, 259.5}}, {47, {293, 246, 305, 260}}, {36, {313, 246, 344, 260}},
        {37, {70, 246, 82, 260}},       {38, {20, 246, 32, 260}},   {48, {32, 248, 69, 258}},
        {39, {150, 246, 162, 260}},     {40, {91, 246, 103, 260}},  {49, {103, 248, 150, 258}},
        {52, {374, 246, 386, 260}},     {50, {352, 246, 364, 260}}, {53, {417, 246, 429, 260}},
        {51, {395, 246, 407, 260}},     {54, {835, 246, 851, 260}},
    };
    CFrame* frame = editor->getFrame();
    // The strip adds one view per row, 14 in all, behind the window's own 27. A new control needs
    // a row here and a higher count; the ASSERT stops the test before getView is asked for views
    // that are not there.
    ASSERT_EQ(frame->getNbViews(), 27 + 14);
    int k = 27;  // the strip follows the window's own views, in the table's order
    for (const Row& row : rows) {
        CControl* control = editor->getStripControl(row.tag);
        ASSERT_NE(control, nullptr) << row.tag;
        // Compares pointers: the control found by its tag must be the very object at this place in
        // the frame, not just one with the same rectangle.
        EXPECT_EQ(frame->getView(k++), control) << row.tag;
        EXPECT_EQ(control->getTag(), row.tag);
        const CRect& r = control->getViewSize();
        EXPECT_EQ(r.left, row.rect.left) << row.tag;
        EXPECT_EQ(r.top, row.rect.top) << row.tag;
        EXPECT_EQ(r.right, row.rect.right) << row.tag;
        EXPECT_EQ(r.bottom, row.rect.bottom) << row.tag;
    }
    // A dynamic_cast yields null for a control of another class, so these lines pin the class
    // behind each tag. Other tests rely on it when they use a control through its own type.
    EXPECT_NE(dynamic_cast<CTextEdit*>(editor->getStripControl(35)), nullptr);
    EXPECT_NE(dynamic_cast<COptionMenu*>(editor->getStripControl(47)), nullptr);
    EXPECT_NE(dynamic_cast<CPSRockerSwitch*>(editor->getStripControl(36)), nullptr);
    for (int tag : {37, 38, 39, 40}) EXPECT_NE(dynamic_cast<CSaveLoadButton*>(editor->getStripControl(tag)), nullptr);
    for (int tag : {48, 49, 50, 51, 52, 53, 54})
        EXPECT_NE(dynamic_cast<CPSKickButton*>(editor->getStripControl(tag)), nullptr) << tag;

    // The menu holds the 16 names, on the current preset; the field shows its name.
    COptionMenu* menu = editor->getPresetMenu();
    // An ASSERT, because the loop after it asks for 16 titles by index.
    ASSERT_EQ(menu->getNbEntries(), 16);
    for (int p = 0; p < 16; ++p) EXPECT_EQ(menuTitle(p), storedName(p));
    EXPECT_EQ(menu->getCurrentIndex(), fx->getPresetNo());
    EXPECT_EQ(fieldText(), storedName(static_cast<int>(fx->getPresetNo())));

    // Closing drops the controls: each tag then gives null, and a pointer or rectangle reference
    // taken earlier must not be used any more.
    editor->close();
    for (const Row& row : rows) EXPECT_EQ(editor->getStripControl(row.tag), nullptr);
}

TEST_F(StripTest, ATypedNameRenamesTheCurrentPreset) {
    // At 22 bytes it puts the two bytes of a following é at 23 and 24. The field takes 24 bytes,
    // so é still fits there and a further z does not; the store takes 23, so é would be cut in
    // half and is left out whole.
    const std::string a22 = "abcdefghijklmnopqrstuv";  // 22 bytes
    struct Case {
        const char* what;
        std::string typed, shown, stored;
    };
    // The limits count bytes, not characters: "Ça — hall ü" has 11 characters in 15 bytes. With an
    // x in between, é needs bytes 24 and 25, so it passes the field's limit as well.
    const Case cases[] = {
        {"plain", "Warm Room", "Warm Room", "Warm Room"},
        {"30 characters: 24 shown, 23 stored", "abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwx",
         "abcdefghijklmnopqrstuvw"},
        {"UTF-8 kept whole", "Ça — hall ü", "Ça — hall ü", "Ça — hall ü"},
        {"a character across byte 23 stays in the field, not in the store", a22 + "é" + "z", a22 + "é", a22},
        {"a character across byte 24 leaves both", a22 + "x" + "é", a22 + "x", a22 + "x"},
        {"empty", "", "", ""},
    };
    // All the cases rename this same preset, one after the other, so each must replace the name
    // the previous one left.
    select(3);
    for (const Case& c : cases) {
        typeName(c.typed);
        EXPECT_EQ(fieldText(), c.shown) << c.what;
        // The menu takes the text as the field shows it, up to 24 bytes, while the store and the
        // host have the shorter one. The two therefore differ after the 30-character case.
        EXPECT_EQ(menuTitle(3), c.shown) << c.what;
        EXPECT_EQ(storedName(3), c.stored) << c.what;
        EXPECT_EQ(programName(), c.stored) << c.what;
        // Renaming must leave the selection alone.
        EXPECT_EQ(fx->getPresetNo(), 3) << c.what;
    }
}

TEST_F(StripTest, RockerStepsAndStopsAtBothEnds) {
    // A reference into the control, valid while the window stays open. For the rectangle {313,
    // 246, 344, 260} mid is 328.5 and y is 253.
    const CRect& r = editor->getStripControl(kRockerTag)->getViewSize();
    const double mid = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    struct Case {
        int from;
        double x;
        int expected;
    };
    // Starting at 15 or 0 and pressing outwards must stay there instead of wrapping round to the
    // other end. The last two rows press one unit inside the outer edges, at x 343 and 314, so the
    // whole half counts and not just its middle.
    const Case cases[] = {
        {15, mid + 5, 15}, {0, mid - 5, 0}, {5, mid + 5, 6}, {5, mid - 5, 4}, {7, mid, 8},  // the centre counts right
        {14, r.right - 1, 15}, {1, r.left + 1, 0},
    };
    for (const Case& c : cases) {
        fx->setPresetNo(c.from);
        editor->idle();
        // Cleared after the starting preset is set and idle has run, so the count below covers the
        // click alone.
        HostRecord::get().clear();
        clock += 1000;
        screen()->press(CPoint(c.x, y), 1, 0, clock);
        // Pressed on its side until the release.
        EXPECT_EQ(editor->getPresetRocker()->getValue(), c.x >= mid ? 1.0f : -1.0f) << c.from;
        screen()->release(CPoint(c.x, y));
        editor->idle();
        // The rocker springs back to 0 on release. The release is not a second step: from 5 a
        // click on the right ends at 6, not 7.
        EXPECT_EQ(editor->getPresetRocker()->getValue(), 0.0f);
        EXPECT_EQ(fx->getPresetNo(), c.expected) << c.from << " at " << c.x;
        EXPECT_EQ(editor->getPresetMenu()->getCurrentIndex(), c.expected);
        EXPECT_EQ(fieldText(), storedName(c.expected));
        // The preset is applied, at an end again: 50 automation messages.
        EXPECT_EQ(HostRecord::get().count(kAutomate), 50) << c.from;
    }
}

TEST_F(StripTest, ChoosingAMenuEntrySelectsItsPreset) {
    struct Case {
        int from, downs, expected;
    };
    // The list opens on the current preset, so the target is the start plus the number of Downs: 5
    // and ten Downs give 15. {15, 0, 15} presses Return straight away and chooses the current
    // preset again.
    for (const Case& c : {Case{0, 5, 5}, Case{5, 10, 15}, Case{15, 0, 15}, Case{9, 1, 10}}) {
        select(c.from);
        HostRecord::get().clear();
        // The press opens the list, which then has the pointer and the keys.
        clock += 1000;
        screen()->press(centre(kMenuTag), 1, 0, clock);
        // Without an open list the keys below would go elsewhere, so the test stops here.
        ASSERT_TRUE(editor->getPresetMenu()->isListOpen());
        VstKeyCode down;
        down.virt = VKEY_DOWN;
        for (int i = 0; i < c.downs; ++i) {
            screen()->keyDown(down);
            screen()->keyUp(down);
        }
        VstKeyCode enter;
        enter.virt = VKEY_RETURN;
        screen()->keyDown(enter);
        // The mouse button has been down since the press that opened the list. Its release comes
        // after Return has made the choice and must not alter it.
        screen()->release(centre(kMenuTag));
        editor->idle();
        EXPECT_FALSE(editor->getPresetMenu()->isListOpen());
        EXPECT_EQ(fx->getPresetNo(), c.expected) << c.from << "+" << c.downs;
        EXPECT_EQ(editor->getPresetMenu()->getCurrentIndex(), c.expected);
        EXPECT_EQ(fieldText(), menuTitle(c.expected));
        EXPECT_EQ(storedName(c.expected), menuTitle(c.expected));
        // The count is the same for {15, 0, 15}: choosing the preset that is already current
        // applies it once more.
        EXPECT_EQ(HostRecord::get().count(kAutomate), 50);
    }
}

TEST_F(StripTest, ManualButtonOpensTheManualOrSaysItCannot) {
    // Locals are destroyed in reverse order, so the folder outlasts homeScope, which points HOME
    // at it.
    os_testing::TempFolder home;
    // mkdir creates one level at a time, so the parent has to come first.
    mkdir((home / "Documents").c_str(), 0755);
    mkdir((home / "Documents/Zyl Dunlace").c_str(), 0755);
    os_testing::ScopedEnv homeScope("HOME", home.path());
    StandInPrograms programs;
    const std::string manual = home / CPresetSystemEditor::manualPath();
    // The alert writes "~/" and not the real home folder, so the expected text does not depend on
    // the temporary path.
    const std::string alert = std::string("Could not open manual file:\n~/") + CPresetSystemEditor::manualPath();
    // The two strings above are built from manualPath() and would agree with whatever it returned;
    // this line fixes the path itself.
    EXPECT_EQ(std::string(CPresetSystemEditor::manualPath()), "Documents/Zyl Dunlace/Zyl Dunlace Manual.pdf");

    struct Case {
        const char* what;
        bool manualThere;
        int viewerStatus;
        bool alertShown;
    };
    // A missing file and a viewer that exits with a non-zero status end in the same alert. In the
    // first row the viewer would succeed, so its alert comes from the missing file alone, and the
    // argument check confirms that the viewer was not started.
    const Case cases[] = {
        {"no manual", false, 0, true},
        {"the viewer opens it", true, 0, false},
        {"the viewer fails", true, 4, true},
    };
    for (const Case& c : cases) {
        // Removes what the previous case left, so that its manual or recorded arguments are not
        // taken for this one's. In the first case there is nothing to remove, and the failed call
        // does no harm.
        std::remove(manual.c_str());
        std::remove(programs.argumentsOf("xdg-open").c_str());
        if (c.manualThere) StandInPrograms::writeFile(manual, "%PDF-1.4\n");
        programs.add("xdg-open", "", c.viewerStatus);
        alerts().clear();
        clock += 1000;
        screen()->press(centre(kManualTag), 1, 0, clock);
        // Drawn released at once, although the mouse button is still down.
        EXPECT_FALSE(editor->getManualButton()->isPressed()) << c.what;
        screen()->release(centre(kManualTag));
        editor->idle();
        // Must hold before alerts()[0] is read below.
        ASSERT_EQ(alerts().size(), c.alertShown ? 1u : 0u) << c.what;
        if (c.alertShown) {
            EXPECT_EQ(alerts()[0], alert);
        }
        // The path reaches the viewer as one argument, spaces and all.
        EXPECT_EQ(programs.arguments("xdg-open"),
                  c.manualThere ? std::vector<std::string>{manual} : std::vector<std::string>{})
            << c.what;
    }
}

TEST_F(StripTest, HostRenamesFromOtherThreadsShowAtTheNextIdle) {
    select(2);
    std::thread host([&] {
        char name[] = "From the host";
        fx->setProgramName(name);
    });
    // Joined before the checks, so the rename is complete and the test reads nothing while the
    // other thread still writes. The store has the new name at once; the window waits for idle.
    host.join();
    EXPECT_EQ(storedName(2), "From the host");
    // Views change on the window's thread only.
    EXPECT_NE(fieldText(), "From the host");
    editor->idle();
    EXPECT_EQ(fieldText(), "From the host");
    EXPECT_EQ(menuTitle(2), "From the host");

    // A chunk read on another thread: the names and the stored current preset follow.
    fx->setPresetNo(9);
    char renamed[] = "Nine";
    fx->setProgramName(renamed);
    void* data = nullptr;
    std::vector<char> chunk;
    const VstInt32 size = fx->getChunk(&data, false);
    // Copied out because the memory behind `data` belongs to the effect, which is changed by the
    // calls that follow.
    chunk.assign(static_cast<char*>(data), static_cast<char*>(data) + size);
    // Moves the effect away from the saved state, to preset 0 with another name, so the restore
    // has something visible to undo. The idle after it lets the strip show this state first.
    fx->setPresetNo(0);
    char other[] = "Zero";
    fx->setProgramName(other);
    editor->idle();
    std::thread restore([&] { fx->setChunk(chunk.data(), static_cast<VstInt32>(chunk.size()), false); });
    restore.join();
    editor->idle();
    EXPECT_EQ(fx->getPresetNo(), 9);
    EXPECT_EQ(editor->getPresetMenu()->getCurrentIndex(), 9);
    EXPECT_EQ(fieldText(), "Nine");
    // Also covers preset 0, whose entry must lose the "Zero" it showed before the restore.
    for (int p = 0; p < 16; ++p) EXPECT_EQ(menuTitle(p), storedName(p)) << p;

    // With the window closed a rename changes the store only, and the next window shows it.
    editor->close();
    char closed[] = "While closed";
    fx->setProgramName(closed);
    // A second rename, now from another thread and still without a window. The last one must win
    // when the window opens again.
    std::thread late([&] {
        char again[] = "Closed, elsewhere";
        fx->setProgramName(again);
    });
    late.join();
    openWindow();
    editor->idle();
    EXPECT_EQ(fieldText(), "Closed, elsewhere");
}

TEST_F(StripTest, AChangeOnTheWindowsThreadSupersedesWhatOthersRecordedBefore) {
    // Returns the whole bank with `preset` stored as current. It also leaves the effect on that
    // preset, so after the two calls below preset 4 is current.
    auto chunkOn = [&](int preset) {
        fx->setPresetNo(preset);
        void* data = nullptr;
        const VstInt32 size = fx->getChunk(&data, false);
        return std::vector<char>(static_cast<char*>(data), static_cast<char*>(data) + size);
    };
    std::vector<char> nine = chunkOn(9), four = chunkOn(4);
    editor->close();
    // Another thread restores preset 9 while the window is closed: recorded for the strip...
    std::thread([&] { fx->setChunk(nine.data(), static_cast<VstInt32>(nine.size()), false); }).join();
    // ...and the window's thread restores preset 4 after it, also while closed.
    fx->setChunk(four.data(), static_cast<VstInt32>(four.size()), false);
    openWindow();
    // This idle takes up what other threads have recorded. The record of preset 9 is older than
    // the restore of 4, and following it would put the strip, or even the effect, back on 9.
    editor->idle();
    EXPECT_EQ(fx->getPresetNo(), 4);
    EXPECT_EQ(editor->getPresetMenu()->getCurrentIndex(), 4);
    EXPECT_EQ(fieldText(), storedName(4));
}

// The strip's controls by themselves, with a listener that records the values it hears.
class Recorder : public CControlListener {
public:
    // Takes the value during the call. These controls fall back to 0 afterwards, so a later read
    // would miss what was sent.
    void valueChanged(CControl* control) override { values.push_back(control->getValue()); }
    std::vector<float> values;
};

TEST(StripControls, KickSaveLoadAndRockerValuesByButtonWord) {
    // Declared before the controls are made, which keep a pointer to it.
    Recorder heard;
    const CRect r(0, 0, 30, 14);
    CPoint left(5, 7), right(25, 7), centre(15, 7);
    struct Case {
        const char* what;
        int control;  // 0 kick, 1 kick needing a double-click, 2 save/load, 3 rocker
        long buttons;
        CPoint* where;
        // The full sequence the listener must hear, in order; empty means the control stays
        // silent.
        std::vector<float> sent;
        CMouseEventResult result;
    };
    // The value tells the listener which gesture was made: 1.0 for the main action, 0.5 for Ctrl
    // with a double-click or for a plain right click on save/load, and the sign for the rocker's
    // side. At width 30 the rocker's centre is x = 15, which counts as right. The result says
    // whether the control still wants the move and release events.
    const Case cases[] = {
        {"kick: left click", 0, kLButton, &left, {1.0f}, kMouseEventHandled},
        {"kick: Ctrl makes no difference", 0, kLButton | kControl, &left, {1.0f}, kMouseEventHandled},
        {"kick: right click", 0, kRButton, &left, {}, kMouseDownEventHandledButDontNeedMovedOrUpEvents},
        {"double kick: single click", 1, kLButton, &left, {}, kMouseDownEventHandledButDontNeedMovedOrUpEvents},
        {"double kick: double click", 1, kLButton | kDoubleClick, &left, {1.0f}, kMouseEventHandled},
        {"double kick: Ctrl double click", 1, kLButton | kDoubleClick | kControl, &left, {0.5f}, kMouseEventHandled},
        {"save/load: left", 2, kLButton, &left, {1.0f}, kMouseDownEventHandledButDontNeedMovedOrUpEvents},
        {"save/load: plain right", 2, kRButton, &left, {0.5f}, kMouseDownEventHandledButDontNeedMovedOrUpEvents},
        {"save/load: right with Shift", 2, kRButton | kShift, &left, {1.0f},
         kMouseDownEventHandledButDontNeedMovedOrUpEvents},
        {"save/load: middle", 2, kMButton, &left, {}, kMouseEventNotHandled},
        {"rocker: left half", 3, kLButton, &left, {-1.0f}, kMouseEventHandled},
        {"rocker: right half", 3, kLButton, &right, {1.0f}, kMouseEventHandled},
        {"rocker: the centre line", 3, kLButton, &centre, {1.0f}, kMouseEventHandled},
        {"rocker: right button", 3, kRButton, &left, {}, kMouseEventNotHandled},
    };
    for (const Case& c : cases) {
        heard.values.clear();
        CControl* control = nullptr;
        // A fresh control for each case, so no pressed state carries over. The events are passed
        // in directly, without a frame. The last argument of the kick button decides whether it
        // needs a double-click.
        switch (c.control) {
            case 0: control = new CPSKickButton(r, &heard, 50, 14, nullptr, CPoint(0, 0), false); break;
            case 1: control = new CPSKickButton(r, &heard, 48, 10, nullptr, CPoint(0, 0), true); break;
            case 2: control = new CSaveLoadButton(r, &heard, 37, 14, nullptr, CPoint(0, 0)); break;
            default: control = new CPSRockerSwitch(r, &heard, 36, 14, nullptr, CPoint(0, 0), kHorizontal); break;
        }
        EXPECT_EQ(control->onMouseDown(*c.where, c.buttons), c.result) << c.what;
        EXPECT_EQ(heard.values, c.sent) << c.what;
        // The release, when asked for, sends nothing more; the value is at rest.
        if (c.result == kMouseEventHandled) control->onMouseUp(*c.where, c.buttons);
        EXPECT_EQ(heard.values, c.sent) << c.what;
        EXPECT_EQ(control->getValue(), 0.0f) << c.what;
        // Controls are reference-counted; forget gives up the reference that `new` returned, in
        // place of delete.
        control->forget();
    }
}

TEST(StripControls, SaveLoadButtonIsPressedOnlyWhileItsListenerRuns) {
    struct Watcher : CControlListener {
        void valueChanged(CControl* control) override { during = control->getValue(); }
        // Starts at a value the button does not send, so the check for 1.0 also proves that the
        // listener was called.
        float during = -1;
    } watcher;
    auto* button = new CSaveLoadButton(CRect(0, 0, 12, 14), &watcher, 39, 14, nullptr, CPoint(0, 0));
    CPoint p(5, 5);
    button->onMouseDown(p, kLButton);
    EXPECT_EQ(watcher.during, 1.0f);
    // No onMouseUp has been sent: the button returns to 0 within onMouseDown, once the listener is
    // done.
    EXPECT_EQ(button->getValue(), 0.0f);
    VstKeyCode enter;
    enter.virt = VKEY_RETURN;
    // -1 reports the key as not used, so it stays available to others.
    EXPECT_EQ(button->onKeyDown(enter), -1);  // Return starts no load or save
    EXPECT_EQ(button->onKeyUp(enter), -1);
    button->forget();
}

TEST_F(StripTest, HoverAndPressImagesFollowThePointer) {
    auto* rocker = editor->getPresetRocker();
    const CRect& r = rocker->getViewSize();
    const double y = (r.top + r.bottom) / 2;
    // The side is -1 for the left half, 1 for the right and 0 when the pointer is outside the
    // rocker. With its left edge at 313 and its right at 344, the three moves go to x 315, 342 and
    // 293.
    screen()->move(CPoint(r.left + 2, y));
    EXPECT_EQ(rocker->getHoverSide(), -1);
    screen()->move(CPoint(r.right - 2, y));
    EXPECT_EQ(rocker->getHoverSide(), 1);
    screen()->move(CPoint(r.left - 20, y));
    EXPECT_EQ(rocker->getHoverSide(), 0);

    // static_cast does no check at run time, so kStoreATag must belong to a kick button.
    auto* storeA = static_cast<CPSKickButton*>(editor->getStripControl(kStoreATag));
    screen()->move(centre(kStoreATag));
    EXPECT_TRUE(storeA->isHovered());
    clock += 1000;
    screen()->press(centre(kStoreATag), 1, 0, clock);
    EXPECT_TRUE(storeA->isPressed());
    screen()->release(centre(kStoreATag));
    EXPECT_FALSE(storeA->isPressed());
    // Well above the strip, whose controls start at y 244.5. Until this move the pointer has
    // stayed on the button, so the release ended the press but not the hover.
    screen()->move(CPoint(600, 100));
    EXPECT_FALSE(storeA->isHovered());
}

}  // namespace
}  // namespace editor_test
