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
    // The preset strip.
    kStripBack = 12128,  // behind the name field and the menu, in frame coordinates
    kDefaultBankImage = 19990,
    kRecallAImage = 19991,
    kRecallBImage = 19992,
    kLoadBankImage = 19993,
    kSaveBankImage = 19994,
    kStoreAImage = 19995,
    kStoreBImage = 19996,
    kRockerImage = 19997,
    kLoadPresetImage = 19998,
    kSavePresetImage = 19999,
    kDefaultPresetImage = 19899,
    kManualImage = 989,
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
    {kStripBack, 312, 264, 1},
    {kRockerImage, 31, 14, 5},  // normal, hover left, hover right, pressed left, pressed right
    // Buttons: normal, hover, pressed.
    {kLoadBankImage, 12, 14, 3},
    {kSaveBankImage, 12, 14, 3},
    {kDefaultBankImage, 37, 10, 3},
    {kLoadPresetImage, 12, 14, 3},
    {kSavePresetImage, 12, 14, 3},
    {kDefaultPresetImage, 47, 10, 3},
    {kRecallAImage, 12, 14, 3},
    {kStoreAImage, 12, 14, 3},
    {kRecallBImage, 12, 14, 3},
    {kStoreBImage, 12, 14, 3},
    {kManualImage, 16, 14, 3},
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

// The preset strip along the bottom, in creation order: the name field, the menu, the
// rocker, then the buttons. Rectangles are left, top, right, bottom.
enum StripTag : int {
    kNameFieldTag = 35,
    kRockerTag = 36,
    kLoadBankTag = 37,
    kSaveBankTag = 38,
    kLoadPresetTag = 39,
    kSavePresetTag = 40,
    kMenuTag = 47,
    kDefaultBankTag = 48,
    kDefaultPresetTag = 49,
    kStoreATag = 50,
    kStoreBTag = 51,
    kRecallATag = 52,
    kRecallBTag = 53,
    kManualTag = 54,
};
enum class StripKind { nameField, menu, rocker, saveLoad, kick, doubleClickKick };
struct StripPlace {
    int tag;
    StripKind kind;
    double left, top, right, bottom;
    int image;
};
constexpr StripPlace kStripPlaces[] = {
    {kNameFieldTag, StripKind::nameField, 175, 245, 292, 259, kStripBack},  // centred on the small font by open
    {kMenuTag, StripKind::menu, 293, 246, 305, 260, kStripBack},
    {kRockerTag, StripKind::rocker, 313, 246, 344, 260, kRockerImage},
    {kLoadBankTag, StripKind::saveLoad, 70, 246, 82, 260, kLoadBankImage},
    {kSaveBankTag, StripKind::saveLoad, 20, 246, 32, 260, kSaveBankImage},
    {kDefaultBankTag, StripKind::doubleClickKick, 32, 248, 69, 258, kDefaultBankImage},
    {kLoadPresetTag, StripKind::saveLoad, 150, 246, 162, 260, kLoadPresetImage},
    {kSavePresetTag, StripKind::saveLoad, 91, 246, 103, 260, kSavePresetImage},
    {kDefaultPresetTag, StripKind::doubleClickKick, 103, 248, 150, 258, kDefaultPresetImage},
    {kRecallATag, StripKind::kick, 374, 246, 386, 260, kRecallAImage},
    {kStoreATag, StripKind::kick, 352, 246, 364, 260, kStoreAImage},
    {kRecallBTag, StripKind::kick, 417, 246, 429, 260, kRecallBImage},
    {kStoreBTag, StripKind::kick, 395, 246, 407, 260, kStoreBImage},
    {kManualTag, StripKind::kick, 835, 246, 851, 260, kManualImage},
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
