#pragma once
// Test images of the needle meter and the tap button, which this window does not use:
// plain fields in known colours, so that tests can find the needle and the button's
// state in the pixels. `zyl-artwork --test-images <folder>` writes them.
#include <cstdint>
#include <string>

namespace art::test {

// The meter face: the pivot near the bottom centre, a scale arc beyond the needle's reach.
constexpr int kFaceWidth = 140, kFaceHeight = 90;
constexpr double kPivotX = 70, kPivotY = 84;
constexpr double kScaleRadius = 70;  // ticks from here outwards
constexpr uint32_t kFaceColour = 0xf0e6c8;
// The overlay: a bar across the face, drawn over the needle.
constexpr int kOverlayWidth = 140, kOverlayHeight = 6;
constexpr int kOverlayTop = 50;
constexpr uint32_t kOverlayColour = 0x304860;
// The peak image: three strips, off, lit, held.
constexpr int kPeakWidth = 12, kPeakStrip = 8;
// The tap button: released above pressed, each a frame high, a plain centre.
constexpr int kTapWidth = 40, kTapFrame = 20;
constexpr uint32_t kTapReleased = 0x4a5058, kTapPressed = 0xe8a33c;

// Writes meter-face.png, meter-overlay.png, meter-peak.png and tap-button.png; false
// with a message on standard error when one cannot be written.
bool writeTestImages(const std::string& folder);

}  // namespace art::test
