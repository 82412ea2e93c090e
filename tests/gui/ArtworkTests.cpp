// The embedded artwork: every image the window uses is there at the size its film strip
// needs, and the strips change where they should (knob pointers, LED light, switch states).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gui/CBitmap.h"
#include "resources/WindowLayout.h"

namespace {
using namespace zyl::layout;

// Mean brightness (0..255) and a pixel-by-pixel difference of frames of a strip.
struct Strip {
    // Borrowed: the test that created the bitmap releases it, and the strip must not be used after
    // that.
    CBitmap* bitmap;
    int frameHeight;
    // The stride is in bytes and may exceed four times the width, so the row is found on the byte
    // pointer before the cast. y counts from the top of the whole strip.
    const uint32_t* pixel(int x, int y) const {
        cairo_surface_t* s = bitmap->getSurface();
        const unsigned char* data = cairo_image_surface_get_data(s);
        return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s)) + x;
    }
    // Frames are stacked vertically, so frame f starts at row f * frameHeight. Alpha is ignored:
    // 0x00ff8000 counts as (255 + 128 + 0) / 3, about 127.7.
    double brightness(int frame) const {
        double sum = 0;
        const int w = static_cast<int>(bitmap->getWidth());
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t v = *pixel(x, frame * frameHeight + y);
                sum += (((v >> 16) & 0xff) + ((v >> 8) & 0xff) + (v & 0xff)) / 3.0;
            }
        return sum / (w * frameHeight);
    }
    // Compares whole 32-bit pixels, so a change in alpha alone counts too.
    int differingPixels(int a, int b) const {
        int n = 0;
        const int w = static_cast<int>(bitmap->getWidth());
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < w; ++x) n += *pixel(x, a * frameHeight + y) != *pixel(x, b * frameHeight + y);
        return n;
    }
};

TEST(Artwork, EveryImageIsEmbeddedAtTheSizeOfItsStrip) {
    for (const ImageSize& image : kImages) {
        auto* bitmap = new CBitmap(CResourceDescription(image.id));
        EXPECT_TRUE(bitmap->isLoaded()) << image.id;
        EXPECT_EQ(bitmap->getWidth(), image.width) << image.id;
        EXPECT_EQ(bitmap->getHeight(), image.frameHeight * image.frames) << image.id;
        // Releases the reference held since new. The EXPECT checks above do not leave the test
        // when they fail, so this line is still reached.
        bitmap->forget();
    }
}

TEST(Artwork, UnknownIdGivesAnEmptyBitmap) {
    auto* bitmap = new CBitmap(CResourceDescription(12345));
    EXPECT_FALSE(bitmap->isLoaded());
    EXPECT_EQ(bitmap->getWidth(), 0);
    EXPECT_EQ(bitmap->getHeight(), 0);
    // The name is built from the number even though no image was found for it.
    EXPECT_STREQ(bitmap->getResourceDescription().getName(), "bmp12345");
    bitmap->forget();
}

TEST(Artwork, EveryFrameOfEveryStripIsItsOwnPicture) {
    for (const ImageSize& image : kImages) {
        // A single frame has no neighbour to compare with. For the rest, each frame is compared
        // only with the one before it.
        if (image.frames < 2) continue;
        auto* bitmap = new CBitmap(CResourceDescription(image.id));
        Strip strip{bitmap, image.frameHeight};
        for (int f = 1; f < image.frames; ++f)
            EXPECT_GT(strip.differingPixels(f - 1, f), 0) << image.id << " frame " << f;
        bitmap->forget();
    }
}

TEST(Artwork, KnobPointersSweepAndTheLedLightsUp) {
    for (int id : {kSmallKnob, kBigKnob}) {
        auto* bitmap = new CBitmap(CResourceDescription(id));
        Strip strip{bitmap, imageSize(id).frameHeight};
        // A pointer a reader can follow: the ends of the travel differ over a visible area.
        EXPECT_GT(strip.differingPixels(0, 100), 60) << id;
        // The middle of the travel must differ from the start as well, which a strip that only
        // changes near its end would fail. Both knob strips need at least 101 frames for these
        // reads.
        EXPECT_GT(strip.differingPixels(0, 50), 60) << id;
        bitmap->forget();
    }
    auto* led = new CBitmap(CResourceDescription(kLed));
    Strip strip{led, imageSize(kLed).frameHeight};
    for (int f = 1; f < 12; ++f) EXPECT_GT(strip.brightness(f), strip.brightness(f - 1)) << f;
    // The loop above accepts the smallest rise per frame; this asks for a clear difference between
    // the first and the last of the twelve.
    EXPECT_GT(strip.brightness(11), 2 * strip.brightness(0));
    led->forget();
}

TEST(Artwork, PanelsAreOpaqueAndNotBlank) {
    for (int id : {kBackground, kBackPanel}) {
        auto* bitmap = new CBitmap(CResourceDescription(id));
        // The whole picture is treated as one frame, so y is simply the image row.
        Strip strip{bitmap, static_cast<int>(bitmap->getHeight())};
        const int w = static_cast<int>(bitmap->getWidth()), h = static_cast<int>(bitmap->getHeight());
        double sum = 0, sum2 = 0;
        int transparent = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t v = *strip.pixel(x, y);
                transparent += (v >> 24) != 0xff;
                const double b = (((v >> 16) & 0xff) + ((v >> 8) & 0xff) + (v & 0xff)) / 3.0;
                sum += b;
                sum2 += b * b;
            }
        const double mean = sum / (w * h);
        EXPECT_EQ(transparent, 0) << id;
        // Standard deviation of the brightness, from the mean of the squares minus the square of
        // the mean. A flat panel gives 0; half the pixels at 0 and half at 20 give sqrt(200 - 100)
        // = 10, which passes.
        EXPECT_GT(std::sqrt(sum2 / (w * h) - mean * mean), 8.0) << id;
        bitmap->forget();
    }
}

}  // namespace
