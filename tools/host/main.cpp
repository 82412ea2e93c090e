// zyl-host: a command-line VST 2.4 host for one plug-in.
//
//   zyl-host PLUGIN.so info
//   zyl-host PLUGIN.so params   [SETUP]
//   zyl-host PLUGIN.so programs [SETUP]
//   zyl-host PLUGIN.so render   [--in IN.wav] --out OUT.wav [--tail SECONDS] [SETUP]
//   zyl-host PLUGIN.so save-chunk --out FILE [SETUP]
//   zyl-host PLUGIN.so load-chunk FILE
//   zyl-host PLUGIN.so demo --out OUT.wav [SETUP]
//   zyl-host PLUGIN.so editor [--idles N] [--screenshot OUT.png] [--gestures SCRIPT]
//                             [--dialogs ANSWERS] [--dialog-screenshot PREFIX] [--audio]
//                             [--destroy-first] [--print-params] [--print-programs] [SETUP]
// SETUP, applied in this order: --chunk FILE, --preset N (0..15), --param NAME|INDEX=VALUE
// (repeatable); and --rate HZ, --block FRAMES for the host's rate and block size.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/host/Audio.h"
#include "tools/host/EditorSession.h"
#include "tools/host/PluginHost.h"

using namespace zylhost;

namespace {

// What the command line asked for, before any plug-in is loaded. The initial values double as "not
// given" marks: an empty string or a preset of -1 makes applySetup skip that step, and a rate of 0
// leaves the choice to main. All commands share this one record, so parse accepts an option even
// when the chosen command doesn't read it.
struct Options {
    std::string in, out, chunk, positional;
    int preset = -1;
    double rate = 0.0;  // 0: the input's, else 44100
    int block = 512;
    double tail = 2.0;
    // Names stay as text, in command-line order, because turning one into an index needs the
    // loaded plug-in. When a parameter is given twice, the later value is set last.
    std::vector<std::pair<std::string, float>> params;
    EditorOptions editor;
    bool printParams = false;
    bool printPrograms = false;
};

// Returns the exit status for a bad command line, 2, so that main can end with "return usage()";
// failures while working give 1.
int usage() {
    std::fprintf(stderr,
                 "usage: zyl-host PLUGIN.so COMMAND [options]\n"
                 "commands: info, params, programs, render, save-chunk, load-chunk FILE, demo, editor\n"
                 "options: --in WAV --out FILE --tail SECONDS --rate HZ --block FRAMES\n"
                 "         --chunk FILE --preset N --param NAME|INDEX=VALUE\n"
                 "editor:  --idles N --screenshot PNG --gestures SCRIPT --dialogs ANSWERS\n"
                 "         --dialog-screenshot PREFIX --audio --destroy-first --print-params\n"
                 "         --print-programs (gestures, answers: see tools/host/EditorSession.h)\n");
    return 2;
}

// Reads argv from index first on, and returns false at the first argument it can't accept, leaving
// o partly filled. Range checks are made here, so later code can rely on them: preset 0 to 15 or
// -1, block 1 to 65536, tail from 0 to below 600.
bool parse(int argc, char** argv, int first, Options& o) {
    for (int i = first; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves the loop's own i past it, which
        // is why i is captured by reference. The value is taken whatever it looks like, even with
        // leading dashes; only the end of argv makes it fail.
        auto value = [&](std::string& to) {
            if (i + 1 >= argc) return false;
            to = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--in") {
            if (!value(o.in)) return false;
        } else if (a == "--out") {
            if (!value(o.out)) return false;
        } else if (a == "--chunk") {
            if (!value(o.chunk)) return false;
        } else if (a == "--preset") {
            if (!value(v)) return false;
            o.preset = std::atoi(v.c_str());
            if (o.preset < 0 || o.preset > 15) return false;
        } else if (a == "--rate") {
            if (!value(v)) return false;
            o.rate = std::atof(v.c_str());
            // Written as a negated comparison so that NaN is refused too, since every comparison
            // with NaN is false. Text that isn't a number reads as 0 and fails here as well.
            if (!(o.rate > 0.0)) return false;
        } else if (a == "--block") {
            if (!value(v)) return false;
            o.block = std::atoi(v.c_str());
            if (o.block < 1 || o.block > 65536) return false;
        } else if (a == "--tail") {
            if (!value(v)) return false;
            o.tail = std::atof(v.c_str());
            if (!(o.tail >= 0.0 && o.tail < 600.0)) return false;
        } else if (a == "--param") {
            if (!value(v)) return false;
            const size_t eq = v.find('=');
            // The first '=' splits name from value, so "3=0.5" gives "3" and 0.5. A missing '=' or
            // an empty name is refused, so applySetup never sees an empty name.
            if (eq == std::string::npos || eq == 0) return false;
            o.params.emplace_back(v.substr(0, eq), std::strtof(v.c_str() + eq + 1, nullptr));
        } else if (a == "--idles") {
            if (!value(v)) return false;
            o.editor.idles = std::atoi(v.c_str());
            // Running until the window is closed is the default of -1 and can't be asked for by
            // number; it is chosen by leaving the option out.
            if (o.editor.idles < 0) return false;
        } else if (a == "--screenshot") {
            if (!value(o.editor.screenshot)) return false;
        } else if (a == "--gestures") {
            if (!value(o.editor.gestures)) return false;
        } else if (a == "--dialogs") {
            if (!value(o.editor.dialogs)) return false;
        } else if (a == "--dialog-screenshot") {
            if (!value(o.editor.dialogScreenshot)) return false;
        } else if (a == "--print-programs") {
            o.printPrograms = true;
        } else if (a == "--audio") {
            o.editor.audio = true;
        } else if (a == "--destroy-first") {
            o.editor.destroyFirst = true;
        } else if (a == "--print-params") {
            // One argument without leading "--" is kept, for load-chunk's file name. A second one,
            // or an unknown "--" option, falls through to the refusal below.
            o.printParams = true;
        } else if (o.positional.empty() && a.rfind("--", 0) != 0) {
            o.positional = a;
        } else {
            return false;
        }
    }
    return true;
}

// False only when the file can't be opened. An empty file counts as read and leaves bytes empty;
// earlier contents are replaced.
bool readFile(const std::string& path, std::vector<char>& bytes) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

// An existing file is truncated. A failed open needs no test of its own: the stream is then in a
// failed state, the write does nothing and the result is false.
bool writeFile(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

// Chunk, preset, then single parameters.
bool applySetup(PluginInstance& p, const Options& o) {
    if (!o.chunk.empty()) {
        std::vector<char> bytes;
        if (!readFile(o.chunk, bytes)) {
            std::fprintf(stderr, "zyl-host: cannot read %s\n", o.chunk.c_str());
            return false;
        }
        // setChunk answers 0 for a chunk that was read, so nonzero is the failure here.
        if (p.setChunk(bytes) != 0) {
            std::fprintf(stderr, "zyl-host: the plug-in refused the chunk %s\n", o.chunk.c_str());
            return false;
        }
    }
    // This comes after the chunk step, so the bytes fetched here reflect the bank just loaded. If
    // the chunk can't be edited, the || stops before anything is sent back to the plug-in.
    if (o.preset >= 0) {
        // The host sees one program; a preset is chosen through the chunk that holds all 16.
        std::vector<char> chunk = p.getChunk();
        if (!setChunkCurrentPreset(chunk, o.preset) || p.setChunk(chunk) != 0) {
            std::fprintf(stderr, "zyl-host: cannot select preset %d\n", o.preset);
            return false;
        }
    }
    for (const auto& [name, value] : o.params) {
        int index = p.findParam(name);
        // A parameter's name wins over its number. With "3=0.5" and no parameter called "3",
        // strtol gives index 3. The whole text has to be digits that form an index below
        // numParams: "3x" stops at the 'x' and is reported as unknown.
        if (index < 0) {
            char* end = nullptr;
            long n = std::strtol(name.c_str(), &end, 10);
            if (end && *end == 0 && n >= 0 && n < p.numParams()) index = static_cast<int>(n);
        }
        if (index < 0) {
            std::fprintf(stderr, "zyl-host: no parameter %s\n", name.c_str());
            return false;
        }
        p.setParameter(index, value);
    }
    return true;
}

// Spells a 32-bit ID as four characters, highest byte first: 0x41424344 gives "ABCD". Bytes
// outside printable ASCII become '?', so 0x41420044 gives "AB?D" and the output stays on one line.
std::string fourChars(VstInt32 id) {
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((static_cast<uint32_t>(id) >> shift) & 0xff);
        s += (c >= 32 && c < 127) ? c : '?';
    }
    return s;
}

// Needs a created effect, as it reads the AEffect record directly; main calls it only after create
// succeeded.
int info(PluginInstance& p) {
    AEffect* e = p.effect();
    std::printf("name: %s\n", p.effectName().c_str());
    std::printf("vendor: %s\n", p.vendorString().c_str());
    std::printf("product: %s\n", p.productString().c_str());
    std::printf("vendor version: %d\n", p.vendorVersion());
    std::printf("VST version: %" PRIdPTR "\n", p.dispatch(effGetVstVersion));
    std::printf("unique ID: %s (0x%08x)\n", fourChars(e->uniqueID).c_str(), static_cast<unsigned>(e->uniqueID));
    std::printf("version: %d\n", e->version);
    std::printf("category: %" PRIdPTR "\n", p.dispatch(effGetPlugCategory));
    std::printf("programs: %d, parameters: %d, inputs: %d, outputs: %d\n", e->numPrograms, e->numParams,
                e->numInputs, e->numOutputs);
    std::printf("flags: 0x%x%s%s%s%s\n", static_cast<unsigned>(e->flags), e->flags & effFlagsHasEditor ? " editor" : "",
                e->flags & effFlagsCanReplacing ? " replacing" : "", e->flags & effFlagsProgramChunks ? " chunks" : "",
                e->flags & effFlagsCanDoubleReplacing ? " double" : "");
    std::printf("initial delay: %d\n", e->initialDelay);
    // The plug-in stores a pointer to its own rectangle in r, so nothing is freed here. Both the
    // answer and the pointer are checked before the size is worked out.
    ERect* r = nullptr;
    if (p.dispatch(effEditGetRect, 0, 0, &r) && r)
        std::printf("editor: %d x %d\n", r->right - r->left, r->bottom - r->top);
    for (int io = 0; io < 2; ++io) {
        // No upper bound: the plug-in ends the list by answering 0 for the first pin it doesn't
        // have. Pass 0 asks for inputs, pass 1 for outputs.
        for (int i = 0;; ++i) {
            VstPinProperties pin{};
            if (!p.dispatch(io ? effGetOutputProperties : effGetInputProperties, i, 0, &pin)) break;
            // The label is a fixed array that the plug-in may fill to its last byte, and %s needs
            // a terminator.
            pin.label[sizeof pin.label - 1] = 0;
            std::printf("%s %d: \"%s\" flags %d\n", io ? "output" : "input", i, pin.label, pin.flags);
        }
    }
    static const char* const kCanDo[] = {"offline", "plugAsChannelInsert", "plugAsSend", "mixDryWet", "1in1out",
                                         "1in2out", "2in2out", "receiveVstEvents", "receiveVstMidiEvent"};
    std::printf("canDo:");
    // Printed as numbers because a VST canDo answer has more than two values: 1 is yes, -1 is no
    // and 0 is don't know.
    for (const char* c : kCanDo) std::printf(" %s=%d", c, p.canDo(c));
    std::printf("\n");
    return 0;
}

// Prints one row per parameter from the plug-in's current state, so it shows the effect of
// whatever setup or editor session ran before it.
int params(PluginInstance& p) {
    std::printf("%-5s %-8s %-10s %-5s %-9s %-4s %-5s %s\n", "index", "name", "display", "label", "value", "auto",
                "flags", "steps (step/small/large)");
    for (int i = 0; i < p.numParams(); ++i) {
        VstParameterProperties props{};
        const bool hasProps = p.dispatch(effGetParameterProperties, i, 0, &props) != 0;
        // The dash stays when the plug-in offers no properties for this parameter; the flags
        // column then shows 0.
        char steps[64] = "-";
        if (hasProps)
            std::snprintf(steps, sizeof steps, "%g/%g/%g", static_cast<double>(props.stepFloat),
                          static_cast<double>(props.smallStepFloat), static_cast<double>(props.largeStepFloat));
        // The strings returned here are temporaries that live until the end of the whole printf
        // statement, so their c_str() pointers stay valid for the call. Quotes around the label
        // make an empty one visible.
        std::printf("%-5d %-8s %-10s %-5s %-9.6f %-4s %-5d %s\n", i, p.paramName(i).c_str(), p.paramDisplay(i).c_str(),
                    ("\"" + p.paramLabel(i) + "\"").c_str(), static_cast<double>(p.getParameter(i)),
                    p.dispatch(effCanBeAutomated, i) ? "yes" : "no", hasProps ? props.flags : 0, steps);
    }
    return 0;
}

// Prints the program the host sees, then the indexed names from 0 up. The loop ends at the first
// index for which programNameIndexed returns false.
int programs(PluginInstance& p) {
    std::printf("host program: %" PRIdPTR " \"%s\"\n", p.dispatch(effGetProgram), p.programName().c_str());
    for (int i = 0;; ++i) {
        std::string name;
        if (!p.programNameIndexed(i, name)) break;
        std::printf("%2d %s\n", i, name.c_str());
    }
    return 0;
}

// Runs the whole input through the effect in blocks of o.block frames and writes the result to
// o.out, which main has already checked is not empty. Returns an exit status, 1 when the file
// can't be written.
int renderTo(PluginInstance& p, const StereoBuffer& in, const Options& o) {
    StereoBuffer out;
    render(p, in, out, o.block);
    std::string error;
    if (!writeWav(o.out, out, error)) {
        std::fprintf(stderr, "zyl-host: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

// Parses first, then loads the library, starts the effect, applies the setup and runs the command.
// The command word is compared only along the way, so an unknown one reaches the usage text at the
// very end, after the plug-in has been loaded.
int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string path = argv[1], command = argv[2];
    Options o;
    if (!parse(argc, argv, 3, o)) return usage();

    std::string error;
    std::unique_ptr<PluginLibrary> library = PluginLibrary::load(path, error);
    if (!library) {
        std::fprintf(stderr, "zyl-host: %s\n", error.c_str());
        return 1;
    }

    // Read before the effect exists, because the file's sample rate may decide the rate the effect
    // is started with.
    StereoBuffer input;
    if (command == "render" && !o.in.empty()) {
        if (!readWav(o.in, input, error)) {
            std::fprintf(stderr, "zyl-host: %s\n", error.c_str());
            return 1;
        }
        if (o.rate > 0.0 && o.rate != input.sampleRate)
            std::fprintf(stderr, "zyl-host: %s is at %g Hz; its samples are taken as %g Hz\n", o.in.c_str(),
                         input.sampleRate, o.rate);
        // Only the label changes, with no resampling: a 48000 Hz file with --rate 44100 keeps its
        // frames and lasts longer.
        if (o.rate > 0.0) input.sampleRate = o.rate;
    }
    const double rate = command == "render" && !o.in.empty() ? input.sampleRate : (o.rate > 0.0 ? o.rate : 44100.0);

    // Declared after library, so it is destroyed first on every return from here on. Its
    // destructor closes the effect, which needs the plug-in's code still loaded, and it holds a
    // reference to the library.
    PluginInstance plugin(*library);
    if (!plugin.create()) {
        std::fprintf(stderr, "zyl-host: %s gave no effect\n", path.c_str());
        return 1;
    }
    plugin.start(static_cast<float>(rate), o.block);

    // info and load-chunk return before applySetup, so --chunk, --preset and --param have no
    // effect on them.
    if (command == "info") return info(plugin);
    if (command == "load-chunk") {
        std::vector<char> bytes;
        if (o.positional.empty() || !readFile(o.positional, bytes)) {
            std::fprintf(stderr, "zyl-host: cannot read chunk file\n");
            return 1;
        }
        const VstIntPtr result = plugin.setChunk(bytes);
        std::printf("chunk %s (%zu bytes): %s (%" PRIdPTR ")\n", o.positional.c_str(), bytes.size(),
                    result == 0 ? "read" : "refused", result);
        // Printed for a refused chunk too, which shows what state the plug-in is left in; the exit
        // status still tells the two cases apart.
        programs(plugin);
        params(plugin);
        return result == 0 ? 0 : 1;
    }
    if (!applySetup(plugin, o)) return 1;
    if (command == "params") return params(plugin);
    if (command == "programs") return programs(plugin);
    if (command == "editor") {
        // The screenshot is taken after the idles, and the default would run until the user closes
        // the window. Five idles let a scripted run finish by itself.
        if (!o.editor.screenshot.empty() && o.editor.idles < 0) o.editor.idles = 5;
        const int result = runEditor(plugin, o.editor, rate, o.block);
        // Printed after the session, so the listings show what the gestures changed. The exit
        // status remains that of the session.
        if (o.printPrograms) programs(plugin);
        if (o.printParams) params(plugin);
        return result;
    }
    if (command == "save-chunk") {
        if (o.out.empty()) return usage();
        const std::vector<char> chunk = plugin.getChunk();
        // An empty chunk means the plug-in gave none. It is tested first, so the output file isn't
        // created or truncated in that case.
        if (chunk.empty() || !writeFile(o.out, chunk)) {
            std::fprintf(stderr, "zyl-host: no chunk written\n");
            return 1;
        }
        std::printf("wrote %s (%zu bytes)\n", o.out.c_str(), chunk.size());
        return 0;
    }
    if (command == "render" || command == "demo") {
        if (o.out.empty()) return usage();
        if (command == "demo" && o.preset < 0 && o.chunk.empty()) {
            // A fresh Options with only the preset set makes applySetup skip its chunk and
            // parameter steps.
            Options pick;
            pick.preset = 2;  // "Classic III"
            if (!applySetup(plugin, pick)) return 1;
        }
        if (command == "demo" || o.in.empty()) input = makeDemoSignal(rate, 4.0);
        // Only a render of a given file gets a tail, silence that lets the effect ring out: the
        // default 2.0 seconds at 44100 Hz adds 88200 frames. The generated signal is rendered at
        // its own length.
        const size_t tail = static_cast<size_t>((command == "demo" ? 0.0 : (o.in.empty() ? 0.0 : o.tail)) * rate);
        input.left.resize(input.frames() + tail, 0.0f);
        // Sized from the left channel, which has already grown, so both channels end up equally
        // long.
        input.right.resize(input.left.size(), 0.0f);
        if (renderTo(plugin, input, o) != 0) return 1;
        std::printf("%s: %zu frames at %g Hz in blocks of %d through \"%s\" -> %s\n", command.c_str(), input.frames(),
                    rate, o.block, plugin.programName().c_str(), o.out.c_str());
        return 0;
    }
    return usage();
}
