#pragma once
// Where everything sits in the plug-in window and how its images are cut: the one table
// the artwork generator draws the panel labels from and the editor places its controls by.
// Coordinates are frame pixels, the left and top of each control.

namespace zyl::layout {

// Bitmap resource ids.
enum ImageId : int {
    kBackground = 12100,
    kFeedButton = 12110,
    kSelectButton = 12112,
    kBigKnob = 12171,
    kLed = 12174,
    kTypeKnob = 12176,
    kSmallKnob = 12177,
    kPanBalButton = 12180,
    kMonoStereoButton = 12181,
    kQualityButton = 12182,
    kBackPanel = 12200,
    kBackFeed = 12201,
    kBackMonoStereo = 12202,
    kBackSprings = 12203,
    kBackPanBal = 12204,
};

struct ImageSize {
    int id;
    int width;        // of the whole bitmap
    int frameHeight;  // of one image of the strip
    int frames;
};

// Every image the generator draws, by the size of one frame.
constexpr ImageSize kImages[] = {
    {kBackground, 880, 270, 1},
    {kFeedButton, 24, 40, 2},
    {kSelectButton, 44, 26, 2},
    {kBigKnob, 64, 64, 101},
    {kLed, 16, 16, 12},
    {kTypeKnob, 56, 56, 4},
    {kSmallKnob, 56, 56, 101},
    {kPanBalButton, 48, 18, 2},
    {kMonoStereoButton, 76, 18, 2},
    {kQualityButton, 108, 16, 2},
    {kBackPanel, 880, 270, 1},
    {kBackFeed, 36, 32, 2},
    {kBackMonoStereo, 56, 32, 2},
    {kBackSprings, 270, 40, 4},
    {kBackPanBal, 56, 32, 2},
};

constexpr const ImageSize& imageSize(int id) {
    for (const ImageSize& s : kImages)
        if (s.id == id) return s;
    return kImages[0];
}

enum class Kind { button, led, knob };

struct Place {
    Kind kind;
    int tag;  // the parameter index, 32 for the LEDs
    double left;
    double top;
    int image;
    const char* label;  // printed on the panel; null for none
};

constexpr int kLedTag = 32;
constexpr int kBackPanelTag = 34;

// In creation order.
constexpr Place kPlaces[] = {
    {Kind::button, 0, 512, 155, kFeedButton, "Feed IO"},
    {Kind::button, 1, 219, 106, kSelectButton, "Select"},
    {Kind::button, 18, 797, 8, kPanBalButton, "Pan/Bal"},
    {Kind::button, 2, 490, 2, kMonoStereoButton, "Mo/St"},
    {Kind::button, 24, 496, 244, kQualityButton, "Quality"},
    {Kind::led, kLedTag, 187, 116, kLed, "A"},
    {Kind::led, kLedTag, 282, 116, kLed, "B"},
    {Kind::led, kLedTag, 578, 180, kLed, nullptr},
    {Kind::led, kLedTag, 721, 116, kLed, nullptr},
    {Kind::led, kLedTag, 822, 116, kLed, nullptr},
    {Kind::knob, 12, 333, 32, kSmallKnob, "PresenB"},
    {Kind::knob, 11, 257, 32, kSmallKnob, "HpfB"},
    {Kind::knob, 6, 87, 32, kSmallKnob, "PresenA"},
    {Kind::knob, 16, 652, 32, kSmallKnob, "Diffus"},
    {Kind::knob, 17, 726, 32, kSmallKnob, "Spread"},
    {Kind::knob, 19, 799, 32, kSmallKnob, "PanKnob"},
    {Kind::knob, 5, 13, 32, kSmallKnob, "HpfA"},
    {Kind::knob, 4, 15, 135, kBigKnob, "TimeA"},
    {Kind::knob, 7, 161, 32, kSmallKnob, "DampA"},
    {Kind::knob, 3, 512, 24, kTypeKnob, "Type"},
    {Kind::knob, 8, 116, 135, kBigKnob, "TrimA"},
    {Kind::knob, 14, 389, 135, kBigKnob, "TrimB"},
    {Kind::knob, 10, 288, 135, kBigKnob, "TimeB"},
    {Kind::knob, 13, 406, 32, kSmallKnob, "DampB"},
    {Kind::knob, 22, 653, 135, kBigKnob, "Dry"},
    {Kind::knob, 23, 754, 135, kBigKnob, "Wet"},
};

// The back-panel hot zone and the pop-up it opens.
constexpr double kHotZone[4] = {480, 140, 650, 155};
struct BackPlace {
    int image;
    double left;
    double top;
};
constexpr BackPlace kBackFeedPlace{kBackFeed, 54, 59};
constexpr BackPlace kBackMonoStereoPlace{kBackMonoStereo, 96, 56};
constexpr BackPlace kBackSpringsPlace{kBackSprings, 162, 52};
constexpr BackPlace kBackPanBalPlace{kBackPanBal, 441, 49};
constexpr double kVersionTextAnchor[2] = {797, 71};
constexpr double kVersionTextSize[2] = {80, 15};

}  // namespace zyl::layout
