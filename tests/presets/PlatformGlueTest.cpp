// The platform glue: path split, whole files, controller names.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CVSTGUITimer.h"
#include "presets/PlatformGlue.h"
#include "tests/os/OsTestSupport.h"

using namespace os_testing;

namespace {

TEST(PathSplit, SplitsAtTheLastSlashOrTakesNothing) {
    struct Case {
        std::string path;
        bool taken;
        std::string name, dir;
    };
    // Each buffer holds 256 characters and a NUL, and the slash counts towards the directory: 255
    // letters and the slash just fit, 256 and the slash do not. One part that is too long refuses
    // the whole split. Bytes that are not valid UTF-8 pass through unchanged.
    const Case cases[] = {
        {"/a/b/c.zyl", true, "c.zyl", "/a/b/"},
        {"/c.zyl", true, "c.zyl", "/"},
        {"/a/b/", true, "", "/a/b/"},
        {"c.zyl", false, "", ""},
        {"", false, "", ""},
        {"/" + std::string(256, 'n'), true, std::string(256, 'n'), "/"},
        {"/" + std::string(257, 'n'), false, "", ""},
        {std::string(255, 'd') + "/x", true, "x", std::string(255, 'd') + "/"},
        {std::string(256, 'd') + "/x", false, "", ""},
        {"/\xff\xfe/\xc3\xa9.zyl", true, "\xc3\xa9.zyl", "/\xff\xfe/"},
    };
    for (const Case& c : cases) {
        // Old contents in both buffers show that a refused path leaves them untouched, with no
        // half-written result.
        char name[257] = "old name";
        char dir[257] = "old dir/";
        EXPECT_EQ(XPlatGetFileNameAndDir(c.path.c_str(), name, dir), c.taken) << c.path;
        EXPECT_EQ(name, c.taken ? c.name : "old name") << c.path;
        EXPECT_EQ(dir, c.taken ? c.dir : "old dir/") << c.path;
    }
    char name[257], dir[257];
    EXPECT_FALSE(XPlatGetFileNameAndDir(nullptr, name, dir));
}

TEST(WholeFiles, ReadWriteAndReplace) {
    TempFolder temp;
    const std::string dir = temp.path() + "/";
    // A non-null start value, never dereferenced, shows that a failed open resets the handle to
    // null.
    void* file = reinterpret_cast<void*>(1);

    // Opening for reading returns the file's size, so 0 stands for a missing file as well as an
    // empty one; only the handle tells them apart.
    EXPECT_EQ(XPlatFileOpen("missing", dir.c_str(), &file, false), 0);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(XPlatFileRead(nullptr, nullptr, 4), 0);
    EXPECT_EQ(XPlatFileWrite(nullptr, "x", 1), 0);
    EXPECT_EQ(XPlatFileClose(nullptr), 0);

    writeWholeFile(temp / "empty", {});
    EXPECT_EQ(XPlatFileOpen("empty", dir.c_str(), &file, false), 0);
    ASSERT_NE(file, nullptr) << "an empty file opens";
    EXPECT_EQ(XPlatFileClose(file), 0);

    // Written whole on close, and only then.
    writeWholeFile(temp / "f", {'o', 'l', 'd'});
    // Opening for writing returns 0 although the old file has three bytes.
    ASSERT_EQ(XPlatFileOpen("f", dir.c_str(), &file, true), 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(XPlatFileWrite(file, "new text", 8), 8);
    EXPECT_EQ(readWholeFile(temp / "f"), (std::vector<unsigned char>{'o', 'l', 'd'}));
    EXPECT_EQ(XPlatFileClose(file), 0);
    EXPECT_EQ(readWholeFile(temp / "f"), (std::vector<unsigned char>{'n', 'e', 'w', ' ', 't', 'e', 'x', 't'}));

    // Read-only files read.
    ASSERT_EQ(::chmod((temp / "f").c_str(), 0444), 0);
    // A mode of 0444 makes an open that asks for write access fail for an ordinary user, so
    // reading must not request it.
    EXPECT_EQ(XPlatFileOpen("f", dir.c_str(), &file, false), 8);
    char buffer[16] = {};
    // The read asks for 16 bytes and gets the 8 there are; the zeroed buffer supplies the NUL for
    // the string comparison.
    EXPECT_EQ(XPlatFileRead(file, buffer, sizeof buffer), 8);
    EXPECT_STREQ(buffer, "new text");
    EXPECT_EQ(XPlatFileWrite(file, "x", 1), 0) << "a file opened for reading is not written";
    EXPECT_EQ(XPlatFileClose(file), 0);

    // A link to a file: the file it points at is replaced, the link stays.
    writeWholeFile(temp / "target", {'t'});
    std::filesystem::create_symlink(temp / "target", temp / "link");
    ASSERT_EQ(XPlatFileOpen("link", dir.c_str(), &file, true), 0);
    XPlatFileWrite(file, "linked", 6);
    EXPECT_EQ(XPlatFileClose(file), 0);
    // Renaming a new file over the link's own path would turn the link into a regular file, so it
    // has to be resolved first.
    EXPECT_TRUE(std::filesystem::is_symlink(temp / "link"));
    EXPECT_EQ(readWholeFile(temp / "target").size(), 6u);

    // Paths beyond the buffer are refused.
    const std::string longName(300, 'n'), longDir(300, 'd');
    EXPECT_EQ(XPlatFileOpen(longName.c_str(), longDir.c_str(), &file, false), 0);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(errno, ENAMETOOLONG);
}

// Time moves only when a test changes this variable, so nothing here waits or depends on the
// machine's speed.
CVSTGUITimer::Clock::time_point testNow;
CVSTGUITimer::Clock::time_point testClock() { return testNow; }

struct CountingEditor : AEffGUIEditor {
    CountingEditor() : AEffGUIEditor(nullptr) {}
    void idle() override { ++idles; }
    int idles = 0;
};

TEST(IdleTimer, CallsTheEditorsIdleWhenTheKitServicesItsTimers) {
    testNow = CVSTGUITimer::Clock::time_point{};
    // The clock is exchanged before the timer exists, so the timer's first interval is also
    // measured in test time.
    CVSTGUITimer::setClock(&testClock);
    CountingEditor editor;
    void* timer = createTimer(&editor, 50);
    ASSERT_NE(timer, nullptr);
    CVSTGUITimer::serviceTimers();
    EXPECT_EQ(editor.idles, 0) << "not before its interval";
    for (int i = 1; i <= 3; ++i) {
        // Each step is exactly one interval, so a timer that needed more than 50 ms to be due
        // would fall behind the count.
        testNow += std::chrono::milliseconds(50);
        CVSTGUITimer::serviceTimers();
        EXPECT_EQ(editor.idles, i);
    }
    destroyTimer(timer);
    // Ten intervals pass, so a timer still registered would certainly be due.
    testNow += std::chrono::milliseconds(500);
    EXPECT_EQ(CVSTGUITimer::serviceTimers(), 0);
    EXPECT_EQ(editor.idles, 3) << "a destroyed timer stays quiet";
    destroyTimer(nullptr);
    // The clock is shared by all timers, so it is set back before later tests run.
    CVSTGUITimer::setClock(nullptr);
}

TEST(ControllerNames, EveryValuePicksAName) {
    struct Case {
        float value;
        const char* name;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The value picks one of 130 slots by truncating v * 130: 102.5 / 130 gives 102, and 0.5 gives
    // 65. Slot 128 reads "not assigned", and 1.0 or more gives an empty name. Negative values and
    // NaN of either sign fall to slot 0, so none of them can index outside the names.
    const Case cases[] = {
        {0.0f, "bank sel MSB"},
        {0.5f, "porta on/off"},
        {1.0f, ""},
        {3.0f / 130, "control 3"},
        {102.5f / 130, "control 102"},
        {7.5f / 130, "main volume"},
        {127.5f / 130, "poly mode on"},
        {128.5f / 130, "not assigned"},
        {0.99999994f, ""},
        {-0.001f, "bank sel MSB"},
        {-1e30f, "bank sel MSB"},
        {-inf, "bank sel MSB"},
        {nan, "bank sel MSB"},
        {-nan, "bank sel MSB"},
        {1.5f, ""},
        {1e30f, ""},
        {inf, ""},
    };
    for (const Case& c : cases) {
        char text[32];
        std::memset(text, 'x', sizeof text);
        convertCC(c.value, text);
        EXPECT_STREQ(text, c.name) << c.value;
        // The longest name has 12 characters, so with its NUL it ends at text[12] and the next
        // byte must keep its 'x'.
        EXPECT_EQ(text[13], 'x') << "at most 13 bytes";
    }
    // Every controller without a short name is called by its number.
    int numbered = 0;
    for (int n = 0; n < 128; ++n) {
        char text[32];
        // Aiming at the middle of the slot keeps float rounding from landing in a neighbour.
        convertCC((n + 0.5f) / 130, text);
        EXPECT_LE(std::strlen(text), 12u);
        numbered += std::string(text) == "control " + std::to_string(n);
    }
    // 59 of the 128 controllers have a text of their own, which leaves 69 to match "control n".
    EXPECT_EQ(numbered, 128 - 59);
}

}  // namespace
