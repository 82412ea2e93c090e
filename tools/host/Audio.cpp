/*
 * Moves stereo audio between WAV files, a generated test signal and a plug-in, with StereoBuffer
 * as the common form. Files hold interleaved samples while the buffer keeps one vector per
 * channel, so reading and writing convert between the two. render() feeds a buffer through the
 * plug-in block by block and collects a result of equal length. The file functions report failure
 * by returning false with a message in error.
 */
#include "tools/host/Audio.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zylhost {

// If the file can't be opened, out is left untouched.
bool readWav(const std::string& path, StereoBuffer& out, std::string& error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    std::vector<float> interleaved(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t got = sf_readf_float(f, interleaved.data(), info.frames);
    sf_close(f);
    out.sampleRate = info.samplerate;
    // The length follows the frames really read, not the count in the header, so a file that ends
    // early gives a shorter buffer.
    out.resize(static_cast<size_t>(got));
    for (sf_count_t i = 0; i < got; ++i) {
        // Frame i starts at sample i * channels: with six channels, frame 2 starts at sample 12,
        // and samples 12 and 13 are used.
        const float* frame = &interleaved[static_cast<size_t>(i * info.channels)];
        out.left[static_cast<size_t>(i)] = frame[0];
        out.right[static_cast<size_t>(i)] = info.channels > 1 ? frame[1] : frame[0];
    }
    return true;
}

bool writeWav(const std::string& path, const StereoBuffer& in, std::string& error) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(std::lround(in.sampleRate));
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    std::vector<float> interleaved(in.frames() * 2);
    for (size_t i = 0; i < in.frames(); ++i) {
        interleaved[2 * i] = in.left[i];
        interleaved[2 * i + 1] = in.right[i];
    }
    const sf_count_t put = sf_writef_float(f, interleaved.data(), static_cast<sf_count_t>(in.frames()));
    sf_close(f);
    // sf_writef_float counts frames, not single samples, so the result is compared with frames()
    // and not with twice that.
    if (put != static_cast<sf_count_t>(in.frames())) {
        error = path + ": short write";
        return false;
    }
    return true;
}

// The noise seed is fixed, so equal arguments give the same signal on each call. sampleRate must
// be at least 196: below that the string's period is 0 and i % period divides by zero.
StereoBuffer makeDemoSignal(double sampleRate, double seconds) {
    StereoBuffer s;
    s.sampleRate = sampleRate;
    s.resize(static_cast<size_t>(seconds * sampleRate));

    // A plucked string (Karplus-Strong) at 196 Hz from a fixed noise burst.
    const size_t period = static_cast<size_t>(sampleRate / 196.0);
    std::vector<float> line(period);
    uint32_t seed = 12345;
    for (float& x : line) {
        seed = seed * 1664525u + 1013904223u;
        // Reading the 32-bit state as signed and dividing by 2^31 gives -1 to just under 1, then
        // halved to -0.5..0.5.
        x = static_cast<float>(static_cast<int32_t>(seed) / 2147483648.0) * 0.5f;
    }
    // The string stops at 0.45 s, which leaves a short gap before the click at 0.5 s.
    const size_t pluckFrames = std::min(s.frames(), static_cast<size_t>(0.45 * sampleRate));
    for (size_t i = 0; i < pluckFrames; ++i) {
        const size_t k = i % period;
        const float y = line[k];
        // Each pass replaces a sample by the mean of itself and its neighbour, times 0.996. The
        // averaging removes high frequencies first and the factor makes the loop die away. y is
        // taken beforehand because this overwrites it.
        line[k] = 0.996f * 0.5f * (line[k] + line[(k + 1) % period]);
        s.left[i] = y;
        s.right[i] = 0.8f * y;
    }

    // A click: a short alternating spike half a second in, a little left of centre.
    const size_t at = static_cast<size_t>(0.5 * sampleRate);
    for (size_t i = 0; i < 4 && at + i < s.frames(); ++i) {
        const float v = (i % 2 ? -0.6f : 0.8f);
        s.left[at + i] += v;
        s.right[at + i] += 0.6f * v;
    }
    return s;
}

// blockSize must be above zero, or pos would never advance. out must not be the same object as in,
// because resize() fills it with zeros before the input is read.
void render(PluginInstance& plugin, const StereoBuffer& in, StereoBuffer& out, int blockSize) {
    out.sampleRate = in.sampleRate;
    out.resize(in.frames());
    std::vector<float> inL(static_cast<size_t>(blockSize)), inR(static_cast<size_t>(blockSize));
    std::vector<float> outL(static_cast<size_t>(blockSize)), outR(static_cast<size_t>(blockSize));
    for (size_t pos = 0; pos < in.frames(); pos += static_cast<size_t>(blockSize)) {
        const size_t n = std::min(static_cast<size_t>(blockSize), in.frames() - pos);
        std::copy_n(in.left.begin() + static_cast<std::ptrdiff_t>(pos), n, inL.begin());
        std::copy_n(in.right.begin() + static_cast<std::ptrdiff_t>(pos), n, inR.begin());
        float* inputs[2] = {inL.data(), inR.data()};
        float* outputs[2] = {outL.data(), outR.data()};
        plugin.process(inputs, outputs, static_cast<VstInt32>(n));
        std::copy_n(outL.begin(), n, out.left.begin() + static_cast<std::ptrdiff_t>(pos));
        std::copy_n(outR.begin(), n, out.right.begin() + static_cast<std::ptrdiff_t>(pos));
    }
}

}  // namespace zylhost
