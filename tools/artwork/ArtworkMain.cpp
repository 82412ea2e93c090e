// Draws every image of the plug-in window into PNG film strips named bmpNNNNN.png, and
// a list of them (images.inc) for the library that embeds them.
//   zyl-artwork <output folder>
//   zyl-artwork --test-images <output folder>   (the test images of MeterArt.h)
#include <cstdio>
#include <cstring>
#include <string>

#include "Artwork.h"
#include "MeterArt.h"
#include "resources/WindowLayout.h"

namespace {
using namespace zyl::layout;

// Picks the drawing function by image number. A number without a case leaves the canvas as it was
// created, and main still saves and lists it.
void draw(int id, art::Canvas& canvas, int frameHeight, int frames) {
    switch (id) {
        case kBackground: art::drawFrontPanel(canvas); break;
        case kFeedButton: art::drawToggleStrip(canvas, frameHeight, false); break;
        case kSelectButton: art::drawToggleStrip(canvas, frameHeight, true); break;
        case kBigKnob: art::drawKnobStrip(canvas, frameHeight, frames, 30, 36); break;
        case kSmallKnob: art::drawKnobStrip(canvas, frameHeight, frames, 26, 30); break;
        case kTypeKnob: art::drawTypeKnobStrip(canvas, frameHeight); break;
        case kLed: art::drawLedStrip(canvas, frameHeight, frames); break;
        case kPanBalButton: art::drawLegendButtonStrip(canvas, frameHeight, "PAN", "BAL"); break;
        case kMonoStereoButton: art::drawLegendButtonStrip(canvas, frameHeight, "MONO", "STEREO"); break;
        case kQualityButton: art::drawLegendButtonStrip(canvas, frameHeight, "LOW CPU", "BRILLIANT"); break;
        case kBackPanel: art::drawBackPanel(canvas); break;
        case kBackFeed: art::drawBackFeedStrip(canvas, frameHeight); break;
        case kBackMonoStereo: art::drawBackSlideStrip(canvas, frameHeight, "MO", "ST"); break;
        case kBackSprings: art::drawBackSpringsStrip(canvas, frameHeight); break;
        case kBackPanBal: art::drawBackSlideStrip(canvas, frameHeight, "PAN", "BAL"); break;
        default: break;
    }
}
}  // namespace

int main(int argc, char** argv) {
    // Tested before the argument count below, because this form has three arguments and would
    // otherwise end in the usage message. Exit status is 0 when everything was written, 1 when a
    // write failed and 2 for wrong arguments.
    if (argc == 3 && std::strcmp(argv[1], "--test-images") == 0) return art::test::writeTestImages(argv[2]) ? 0 : 1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: zyl-artwork <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::string list;
    for (const ImageSize& image : kImages) {
        // One canvas holds all frames: three frames of 40 pixels make it 120 high.
        art::Canvas canvas(image.width, image.frameHeight * image.frames);
        draw(image.id, canvas, image.frameHeight, image.frames);
        char name[32];
        // Pads to five digits, so 129 would become bmp00129 while 12100 stays bmp12100.
        std::snprintf(name, sizeof name, "bmp%05d", image.id);
        if (!canvas.save(folder + "/" + name + ".png")) {
            std::fprintf(stderr, "zyl-artwork: cannot write %s/%s.png\n", folder.c_str(), name);
            return 1;
        }
        // Reached only once the image is saved. A failed save returns first, so images.inc is not
        // rewritten after a partial run.
        list += "ZYL_IMAGE(" + std::to_string(image.id) + ")\n";
    }
    FILE* out = std::fopen((folder + "/images.inc").c_str(), "w");
    // The result of fclose counts too, since buffered text may fail to reach the disk only at that
    // point.
    if (!out || std::fputs(list.c_str(), out) < 0 || std::fclose(out) != 0) {
        std::fprintf(stderr, "zyl-artwork: cannot write %s/images.inc\n", folder.c_str());
        return 1;
    }
    return 0;
}
