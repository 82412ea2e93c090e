#pragma once
// Where everything sits in the plug-in window and how its images are cut: the one table
// the artwork generator draws the panel labels from and the editor places its controls by.
// Coordinates are frame pixels, the left and top of each control. What each control
// shows, and the caption printed by it, is the parameter table's (plugin/Parameters.h).
#include "plugin/Parameters.h"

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
};

constexpr int kLedTag = 32;
constexpr int kBackPanelTag = 34;

// In creation order.
constexpr Place kPlaces[] = {
    {Kind::button, kFeedIO, 512, 155, kFeedButton},
    {Kind::button, kSelect, 219, 106, kSelectButton},
    {Kind::button, kPanBal, 797, 8, kPanBalButton},
    {Kind::button, kMonoStereo, 490, 2, kMonoStereoButton},
    {Kind::button, kQuality, 496, 244, kQualityButton},
    {Kind::led, kLedTag, 187, 116, kLed},
    {Kind::led, kLedTag, 282, 116, kLed},
    {Kind::led, kLedTag, 578, 180, kLed},
    {Kind::led, kLedTag, 721, 116, kLed},
    {Kind::led, kLedTag, 822, 116, kLed},
    {Kind::knob, kPresenB, 333, 32, kSmallKnob},
    {Kind::knob, kHpfB, 257, 32, kSmallKnob},
    {Kind::knob, kPresenA, 87, 32, kSmallKnob},
    {Kind::knob, kDiffus, 652, 32, kSmallKnob},
    {Kind::knob, kSpread, 726, 32, kSmallKnob},
    {Kind::knob, kPanKnob, 799, 32, kSmallKnob},
    {Kind::knob, kHpfA, 13, 32, kSmallKnob},
    {Kind::knob, kTimeA, 15, 135, kBigKnob},
    {Kind::knob, kDampA, 161, 32, kSmallKnob},
    {Kind::knob, kType, 512, 24, kTypeKnob},
    {Kind::knob, kTrimA, 116, 135, kBigKnob},
    {Kind::knob, kTrimB, 389, 135, kBigKnob},
    {Kind::knob, kTimeB, 288, 135, kBigKnob},
    {Kind::knob, kDampB, 406, 32, kSmallKnob},
    {Kind::knob, kDry, 653, 135, kBigKnob},
    {Kind::knob, kWet, 754, 135, kBigKnob},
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
