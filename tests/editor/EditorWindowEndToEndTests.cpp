// The plug-in's window as a host sees it, through the built .so and the host tool under
// X: the editor opens in the tool's window, shows the panel, takes the tool's scripted
// mouse gestures, and closes without an X error reaching the host, also when the host
// destroys its window first. Skipped without a display (failed where the run asks for
// one: tests/support/Display.h).
#include <cairo.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Display.h"

extern char** environ;

namespace {

struct HostRun {
    int status = -1;
    std::string output;
};

// Runs the host tool with `arguments` and what it prints on standard output.
HostRun runHost(const std::vector<std::string>& arguments) {
    // One file per test: ctest runs the tests side by side.
    const std::string out = ::testing::TempDir() + "zyl-host-" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    std::vector<std::string> all = {ZYL_HOST_TOOL, ZYL_PLUGIN};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    HostRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream f(out);
    std::stringstream text;
    text << f.rdbuf();
    run.output = text.str();
    return run;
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

}  // namespace
