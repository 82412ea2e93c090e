// The plug-in's window as a host sees it, through the built .so and the host tool under
// X: the editor opens in the tool's window, shows the panel, takes the tool's scripted
// mouse gestures, and closes without an X error reaching the host, also when the host
// destroys its window first. Skipped without a display (failed where the run asks for
// one: tests/support/Display.h).
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Display.h"
#include "tests/support/HostToolRun.h"

namespace {

using HostRun = hosttool::Run;

// Runs the host tool with `arguments` (and `environment` entries NAME=VALUE over ours).
HostRun runHost(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
    hosttool::RunOptions options;
    options.environment = environment;
    return hosttool::run(ZYL_HOST_TOOL, ZYL_PLUGIN, arguments, options);
}

class EditorWindowEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) ZYL_NO_DISPLAY("no X display");
    }
};

TEST_F(EditorWindowEndToEnd, ScreenshotOfTheOpenWindowShowsThePanel) {
    const std::string png = ::testing::TempDir() + "zyl-editor-screenshot.png";
    std::remove(png.c_str());
    const HostRun run = runHost({"editor", "--idles", "8", "--audio", "--screenshot", png});
    ASSERT_EQ(run.status, 0) << run.output;
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    EXPECT_EQ(width, 880);
    EXPECT_EQ(height, 270);
    // Not blank: the brightness varies over the window, and the knob caps are light.
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    double sum = 0, sum2 = 0;
    int light = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            const double b = (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff)) / 3.0;
            sum += b;
            sum2 += b * b;
            light += b > 180;
        }
    const double n = static_cast<double>(width) * height, mean = sum / n;
    EXPECT_GT(std::sqrt(sum2 / n - mean * mean), 15.0);
    EXPECT_GT(light, 2000);
    cairo_surface_destroy(image);
}

TEST_F(EditorWindowEndToEnd, MouseGesturesInTheWindowChangeParameters) {
    // A click on Select, a drag up on HpfA, a wheel step on Dry.
    const HostRun run = runHost({"editor", "--idles", "2", "--param", "Select=0", "--param", "HpfA=0", "--param", "Dry=0.5",
                             "--gestures", "click 240 118; press 41 60; move 41 35; release 41 35; wheel 685 167 4",
                             "--print-params"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("1     Select   B "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("0.100000"), std::string::npos) << run.output;  // HpfA: 25 px of 250
    EXPECT_NE(run.output.find("0.528571"), std::string::npos) << run.output;  // Dry: one wheel unit
}

TEST_F(EditorWindowEndToEnd, HostDestroyingItsWindowFirstAndClosingTwiceSeesNoXError) {
    // The tool's own X error handler would make it answer 3.
    const HostRun run = runHost({"editor", "--idles", "3", "--gestures", "click 565 147", "--destroy-first"});
    EXPECT_EQ(run.status, 0) << run.output;
}

// The host's program name after a run with --print-programs.
std::string programName(const HostRun& run) {
    const std::string mark = "host program: 0 \"";
    const size_t at = run.output.find(mark);
    if (at == std::string::npos) return "(none)";
    const size_t from = at + mark.size();
    return run.output.substr(from, run.output.find("\"\n", from) - from);
}

std::string repeat(const std::string& gesture, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += gesture + "; ";
    return out;
}

// A chunk of the factory bank with the presets named P00 to P15, so that the preset
// shown tells which one it is.
std::string numberedChunk() {
    const std::string path = ::testing::TempDir() + "zyl-numbered-" + std::to_string(getpid()) + ".chunk";
    const HostRun saved = runHost({"save-chunk", "--out", path});
    EXPECT_EQ(saved.status, 0) << saved.output;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto get32 = [&](size_t at) {
        int32_t v = 0;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    // The chunk header (8 bytes), the image header (41), then blocks of type, size and
    // preset before their payload; a name block (type 0) starts with its 24 name bytes.
    const int32_t blocks = get32(8 + 13);
    size_t pos = 8 + 41;
    for (int32_t k = 0; k < blocks && pos + 12 <= b.size(); ++k) {
        const int32_t type = get32(pos), size = get32(pos + 4), preset = get32(pos + 8);
        if (type == 0) {
            char name[24] = {};
            std::snprintf(name, sizeof name, "P%02d", preset);
            std::memcpy(b.data() + pos + 12, name, sizeof name);
        }
        pos += 12 + static_cast<size_t>(size);
    }
    std::ofstream(path, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
    return path;
}

// Where the strip's controls are: the name field, the menu, the rocker's halves, the
// manual button.
constexpr const char* kNameField = "233 252";
constexpr const char* kMenu = "299 253";
constexpr const char* kRockerLeft = "318 253";
constexpr const char* kRockerRight = "339 253";
constexpr const char* kManual = "843 253";
constexpr const char* kStoreA = "358 253";
constexpr const char* kRecallA = "380 253";
constexpr const char* kStoreB = "401 253";
constexpr const char* kRecallB = "423 253";

TEST_F(EditorWindowEndToEnd, ANameTypedInTheStripBecomesTheHostsProgramName) {
    struct Case {
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"Warm Room", "Warm Room"},
        {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvw"},  // 23 of 30 kept
        {"Ça — hall ü", "Ça — hall ü"},                     // UTF-8, whole
        {"abcdefghijklmnopqrstuvéz", "abcdefghijklmnopqrstuv"},  // no half character
    };
    for (const Case& c : cases) {
        // The field holds "Default": its end, then the old text away, then the new one.
        const std::string gestures = std::string("click ") + kNameField + "; key End; " + repeat("key BackSpace", 8) +
                                     "type " + c.typed + "; key Return";
        const HostRun run = runHost({"editor", "--idles", "2", "--gestures", gestures, "--print-programs"});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(programName(run), c.expected) << c.typed;
    }
    // Keys a host forwards through the dispatcher reach the field the same way; with no
    // field editing they are not the window's, so the host keeps its shortcuts.
    const HostRun forwarded = runHost({"editor", "--idles", "2", "--gestures",
                                       std::string("editkey Left; click ") + kNameField + "; editkey End; " +
                                           repeat("editkey BackSpace", 8) + "edittype Via host; editkey Return; editkey Left",
                                       "--print-programs"});
    ASSERT_EQ(forwarded.status, 0) << forwarded.output;
    EXPECT_EQ(programName(forwarded), "Via host");
    EXPECT_NE(forwarded.output.find("editkey Return: 1"), std::string::npos) << forwarded.output;
    const size_t firstLeft = forwarded.output.find("editkey Left: 0");
    ASSERT_NE(firstLeft, std::string::npos) << forwarded.output;
    EXPECT_NE(forwarded.output.find("editkey Left: 0", firstLeft + 1), std::string::npos) << forwarded.output;

    // Escape gives the old name back.
    const HostRun escaped = runHost({"editor", "--idles", "2", "--gestures",
                                     std::string("click ") + kNameField + "; type xyz; key Escape", "--print-programs"});
    EXPECT_EQ(programName(escaped), "Default");
}

TEST_F(EditorWindowEndToEnd, TheRockerStepsAndStopsAtBothEnds) {
    const std::string chunk = numberedChunk();
    const std::string left = std::string("click ") + kRockerLeft, right = std::string("click ") + kRockerRight;
    struct Case {
        const char* preset;
        std::string gestures;
        const char* expected;
    };
    const Case cases[] = {
        {"15", right, "P15"},
        {"0", left, "P00"},
        {"5", right, "P06"},
        {"5", left, "P04"},
        {"5", "wheel 330 253 4", "P04"},  // a turn away steps back
        {"5", "wheel 330 253 5; idle 20; wheel 330 253 5", "P07"},
        {"0", "wheel 330 253 4", "P00"},
        // The arrow keys a host forwards, once the rocker has the focus from a click.
        {"5", right + "; editkey Left; idle 20; editkey Left; idle 20; editkey Left", "P03"},
        {"14", right + "; editkey Right; idle 20; editkey Right", "P15"},
    };
    for (const Case& c : cases) {
        const HostRun run = runHost({"editor", "--idles", "20", "--chunk", chunk, "--preset", c.preset, "--gestures",
                                     c.gestures, "--print-programs"});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(programName(run), c.expected) << c.preset << ": " << c.gestures;
    }
}

TEST_F(EditorWindowEndToEnd, AChoiceInThePresetMenuSelectsThatPreset) {
    const std::string chunk = numberedChunk();
    struct Case {
        const char* keys;
        const char* expected;
    };
    // The list opens on the current preset, 2, in columns of 8.
    const Case cases[] = {
        {"key Down; key Down; key Down; key Return", "P05"},
        {"key Right; key Return", "P10"},
        {"key Down; key Escape", "P02"},
    };
    for (const Case& c : cases) {
        const HostRun run = runHost({"editor", "--idles", "2", "--chunk", chunk, "--preset", "2", "--gestures",
                                     std::string("click ") + kMenu + "; idle 2; " + c.keys, "--print-programs"});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(programName(run), c.expected) << c.keys;
    }
}

TEST_F(EditorWindowEndToEnd, MemoButtonsStoreAndRecallTheCurrentPreset) {
    const std::string config = ::testing::TempDir() + "zyl-strip-memos-" + std::to_string(getpid());
    mkdir(config.c_str(), 0755);
    const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + config};
    auto click = [](const char* where) { return std::string("click ") + where + "; "; };
    struct Case {
        const char* what;
        std::string gestures;
        const char* expected;  // the host's program name at the end
    };
    const Case cases[] = {
        {"memo A: store on preset 2, step on, recall", click(kStoreA) + click(kRockerRight) + click(kRecallA),
         "Classic III"},
        {"memo B likewise", click(kStoreB) + click(kRockerRight) + click(kRecallB), "Classic III"},
        {"memo A, stored by the last run, in a new process on preset 4", click(kRockerRight) + click(kRockerRight) +
                                                                             click(kRecallA),
         "Classic III"},
    };
    for (const Case& c : cases) {
        const HostRun run =
            runHost({"editor", "--idles", "2", "--preset", "2", "--gestures", c.gestures, "--print-programs"}, env);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(programName(run), c.expected) << c.what;
        EXPECT_NE(run.output.find(" 2 Classic III\n"), std::string::npos) << c.what;  // the source stays
    }
}

TEST_F(EditorWindowEndToEnd, TheManualButtonWithoutAManualShowsTheAlert) {
    const std::string home = ::testing::TempDir() + "zyl-no-manual-" + std::to_string(getpid());
    mkdir(home.c_str(), 0755);
    const std::string shot = home + "/alert";
    const HostRun run = runHost({"editor", "--idles", "2", "--gestures", std::string("click ") + kManual, "--dialogs",
                                 "key Return", "--dialog-screenshot", shot},
                                {"HOME=" + home});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("dialog 1: \"Zyl\""), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("dialog 2:"), std::string::npos) << run.output;
    // The alert's window: a light face with dark text and its button.
    cairo_surface_t* image = cairo_image_surface_create_from_png((shot + "1.png").c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_GT(cairo_image_surface_get_width(image), 200);
    cairo_surface_destroy(image);
}

TEST_F(EditorWindowEndToEnd, TheStripIsDrawnWhereItsControlsAre) {
    const std::string png = ::testing::TempDir() + "zyl-strip-screenshot.png";
    const HostRun run = runHost({"editor", "--idles", "3", "--screenshot", png});
    ASSERT_EQ(run.status, 0) << run.output;
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    auto brightness = [&](int x, int y) {
        const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
        return (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff)) / 3;
    };
    // The name display is light from x 175 to 292; the strip beside it is dark.
    for (int x : {178, 200, 289}) EXPECT_GT(brightness(x, 256), 180) << x;
    for (int x : {171, 309}) EXPECT_LT(brightness(x, 256), 90) << x;
    cairo_surface_destroy(image);
}

}  // namespace
