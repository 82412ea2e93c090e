#pragma once
// Audio for the command-line host: stereo buffers, WAV files, the demo signal and the
// block-by-block render through a plug-in.
#include <string>
#include <vector>

#include "tools/host/PluginHost.h"

namespace zylhost {

struct StereoBuffer {
    double sampleRate = 44100.0;
    std::vector<float> left, right;
    size_t frames() const { return left.size(); }
    void resize(size_t n) {
        left.assign(n, 0.0f);
        right.assign(n, 0.0f);
    }
};

// Mono files feed both channels; files with more channels give their first two.
bool readWav(const std::string& path, StereoBuffer& out, std::string& error);
// 32-bit float WAV.
bool writeWav(const std::string& path, const StereoBuffer& in, std::string& error);

// A plucked tone and, half a second later, a click, then silence for the tail.
StereoBuffer makeDemoSignal(double sampleRate, double seconds);

// Runs in through the plug-in in blocks of at most blockSize frames; out gets as many
// frames as in.
void render(PluginInstance& plugin, const StereoBuffer& in, StereoBuffer& out, int blockSize);

}  // namespace zylhost
