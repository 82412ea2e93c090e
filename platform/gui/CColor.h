/*
 * Holds a four-byte colour as a plain value that can be built and compared at compile time, with
 * three ready constants.
 */
#pragma once
// A colour of one byte per channel, alpha 255 opaque.
#include <cstdint>

struct CColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;

    constexpr bool operator==(const CColor& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    constexpr bool operator!=(const CColor& o) const { return !(*this == o); }
};

constexpr CColor MakeCColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255) {
    return CColor{red, green, blue, alpha};
}

constexpr CColor kBlackCColor = MakeCColor(0, 0, 0);
constexpr CColor kWhiteCColor = MakeCColor(255, 255, 255);
// Differs from kBlackCColor in alpha alone, so the two compare unequal.
constexpr CColor kTransparentCColor = MakeCColor(0, 0, 0, 0);
