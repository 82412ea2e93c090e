#pragma once
// The images of the plug-in window, one drawing function each. A canvas is the whole film
// strip: frames stacked from the top, each frameHeight pixels high.
#include "Paint.h"

namespace art {

void drawFrontPanel(Canvas& canvas);
void drawBackPanel(Canvas& canvas);

void drawKnobStrip(Canvas& canvas, int frameHeight, int frames, double radius, int knurls);
void drawTypeKnobStrip(Canvas& canvas, int frameHeight);
void drawLedStrip(Canvas& canvas, int frameHeight, int frames);
void drawToggleStrip(Canvas& canvas, int frameHeight, bool horizontal);
// A push button with two legends, the first lit in frame 0, the second in frame 1.
void drawLegendButtonStrip(Canvas& canvas, int frameHeight, const char* first, const char* second);

void drawBackFeedStrip(Canvas& canvas, int frameHeight);
void drawBackSlideStrip(Canvas& canvas, int frameHeight, const char* first, const char* second);
void drawBackSpringsStrip(Canvas& canvas, int frameHeight);

// The preset strip: the name display and menu button where they sit in the window; the
// rocker's five states; push buttons in their normal, hover and pressed states.
enum class StripIcon { save, load, store, recall, manual };
void drawStripBackground(Canvas& canvas);
void drawRockerStrip(Canvas& canvas, int frameHeight);
void drawIconButtonStrip(Canvas& canvas, int frameHeight, StripIcon icon);
void drawTextButtonStrip(Canvas& canvas, int frameHeight, const char* legend);

// The pointer angle of the Type selector in each of its four positions, degrees clockwise
// from straight up; the front panel prints the position names at these angles.
constexpr double kTypeAngles[4] = {45, 75, 105, 135};
constexpr const char* kTypeNames[4] = {"II", "III", "II II", "III III"};

}  // namespace art
