// engine-render: a plucked tone and a click through the reverb engine into a WAV file.
//   engine-render --out FILE [--rate HZ] [--seconds S] [--type 0..3] [--lowcpu] [--mono]
// Prints the file's path, its peak and its RMS.

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/MurmexAlg.h"

namespace {

const char* const kUsage =
    "usage: engine-render --out FILE [--rate HZ] [--seconds S] [--type 0..3] [--lowcpu] [--mono]\n"
    "  --rate HZ     sample rate of the file, 8000..384000 (default 44100)\n"
    "  --seconds S   length, above 0 and at most 600 (default 4)\n"
    "  --type N      spring configuration: 0 II, 1 III, 2 II II, 3 III III (default 0)\n"
    "  --lowcpu      the low-CPU spring model\n"
    "  --mono        mono-summed input\n";

// Indexed by Options::type, so its order must match the numbers in kUsage; parse() keeps that
// index within 0..3.
const char* const kTypeNames[] = {"II", "III", "II II", "III III"};

// The initialisers are the defaults that kUsage quotes, so the two must change together. An empty
// out means that no file was named.
struct Options {
    std::string out;
    double rate = 44100;
    double seconds = 4;
    int type = 0;
    bool lowCpu = false;
    bool mono = false;
};

// Takes the text only if strtod consumes all of it, so "48000x" and "" both fail. The range test
// is written as a negated "inside" test so that NaN, which fails both comparisons, is refused too.
// On failure value keeps what it had.
bool parseNumber(const char* text, double lo, double hi, double& value) {
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !(v >= lo && v <= hi)) return false;
    value = v;
    return true;
}

// An option that needs a value but comes last falls through to the final else and fails, as does
// an unknown word. If an option is repeated, the last one wins.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--out" && hasValue) {
            o.out = argv[++i];
        } else if (a == "--rate" && hasValue) {
            if (!parseNumber(argv[++i], 8000, 384000, o.rate)) return false;
        } else if (a == "--seconds" && hasValue) {
            if (!parseNumber(argv[++i], 1e-3, 600, o.seconds)) return false;
        } else if (a == "--type" && hasValue) {
            double t;
            // The range check alone would let 1.5 through; comparing with floor() leaves just 0,
            // 1, 2 and 3, so the cast to int loses nothing.
            if (!parseNumber(argv[++i], 0, 3, t) || t != std::floor(t)) return false;
            o.type = int(t);
        } else if (a == "--lowcpu") {
            o.lowCpu = true;
        } else if (a == "--mono") {
            o.mono = true;
        } else {
            return false;
        }
    }
    return !o.out.empty();
}

// A click at 0.1 s on both channels, then a plucked 220 Hz string at 0.6 s, left of centre.
void makeSignal(std::vector<float>& l, std::vector<float>& r, double rate) {
    // Both vectors must have the same length, since l.size() bounds the writes to r as well.
    const std::size_t n = l.size();
    const std::size_t click = std::size_t(0.1 * rate);
    // Short files may end before the click: 0.05 s at 44100 Hz is 2205 frames, while the click
    // sits at frame 4410.
    if (click < n) l[click] = r[click] = 0.9f;
    const std::size_t pluck = std::size_t(0.6 * rate);
    for (std::size_t i = pluck; i < n; ++i) {
        const double t = double(i - pluck) / rate;
        double v = 0;
        // Eight harmonics with amplitude 1/h. The decay rate grows from 4 per second at h = 1 to
        // 14.5 at h = 8, so the tone darkens as it fades. The highest, 1760 Hz, stays below half
        // of the lowest accepted rate.
        for (int h = 1; h <= 8; ++h) v += std::sin(2 * M_PI * 220.0 * h * t) * std::exp(-t * (2.5 + 1.5 * h)) / h;
        l[i] = float(0.35 * v);
        r[i] = float(0.2 * v);
    }
}

} // namespace

// Returns 2 for bad arguments, 1 if the file can't be written and 0 on success.
int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::size_t frames = std::size_t(std::llround(o.seconds * o.rate));
    std::vector<float> inL(frames, 0.0f), inR(frames, 0.0f), outL(frames), outR(frames);
    makeSignal(inL, inR, o.rate);

    auto engine = std::make_unique<MurmexAlg>();
    engine->setSpringType(o.type);
    engine->setDecay(0.7f);
    engine->setDamp(0.5f);
    engine->setDiffusion(0.5f);
    engine->setHPF(40.0f);
    engine->setPresence(0.3f);
    engine->setMix(0.7f);
    engine->setOut(0.9f);
    // This flag and the process function picked below both follow o.mono and have to agree.
    engine->setMonoStereo(o.mono ? 0 : 1);
    engine->suspend();
    engine->setSampleRate(float(o.rate));
    engine->resume();

    using Processor = void (MurmexAlg::*)(float**, float**, int, int);
    const Processor process = o.lowCpu ? (o.mono ? &MurmexAlg::processFastReplacingMonoLowCPU : &MurmexAlg::processFastReplacingLowCPU)
                                       : (o.mono ? &MurmexAlg::processFastReplacingMono : &MurmexAlg::processFastReplacing);
    constexpr std::size_t kBlock = 512;
    for (std::size_t pos = 0; pos < frames; pos += kBlock) {
        // The last block is shortened to what is left: 1000 frames run as 512 and then 488.
        const int n = int(std::min(kBlock, frames - pos));
        // The pointers step through the full-length buffers, so the engine reads and writes in
        // place without copies.
        float* in[2] = {inL.data() + pos, inR.data() + pos};
        float* out[2] = {outL.data() + pos, outR.data() + pos};
        ((*engine).*process)(in, out, n, 1);
    }

    std::vector<float> interleaved(2 * frames);
    double peak = 0, sum = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        interleaved[2 * i] = outL[i];
        interleaved[2 * i + 1] = outR[i];
        peak = std::max({peak, std::fabs(double(outL[i])), std::fabs(double(outR[i]))});
        sum += double(outL[i]) * outL[i] + double(outR[i]) * outR[i];
    }
    // sum covers both channels, hence the division by 2 * frames. A constant 0.5 on both adds 0.5
    // per frame, and sqrt(0.5 / 2) gives 0.5 again.
    const double rms = frames ? std::sqrt(sum / (2.0 * frames)) : 0.0;

    SF_INFO info{};
    info.samplerate = int(std::lround(o.rate));
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(o.out.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "engine-render: cannot write %s: %s\n", o.out.c_str(), sf_strerror(nullptr));
        return 1;
    }
    const sf_count_t written = sf_writef_float(file, interleaved.data(), sf_count_t(frames));
    // Closing can fail as well, because the header is finished there, so its result counts as part
    // of the write.
    const int closed = sf_close(file);
    if (written != sf_count_t(frames) || closed != 0) {
        std::fprintf(stderr, "engine-render: writing %s failed\n", o.out.c_str());
        return 1;
    }

    // realpath() needs an existing file, so it runs after the write; if it fails, the path is
    // printed as it was given.
    char resolved[PATH_MAX];
    const char* path = realpath(o.out.c_str(), resolved) ? resolved : o.out.c_str();
    // Silence is caught before log10 and shown as minus infinity; 0.5 gives about -6.02.
    auto dbfs = [](double v) { return v > 0 ? 20.0 * std::log10(v) : -INFINITY; };
    std::printf("wrote %s (%d Hz, %.2f s, configuration %s, %s springs, %s input)\n", path, info.samplerate,
                double(frames) / o.rate, kTypeNames[o.type], o.lowCpu ? "low-CPU" : "full", o.mono ? "mono" : "stereo");
    std::printf("peak %.6f (%.2f dBFS)\n", peak, dbfs(peak));
    std::printf("rms  %.6f (%.2f dBFS)\n", rms, dbfs(rms));
    return 0;
}
