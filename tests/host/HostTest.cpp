// The built plug-in as a host meets it: loaded through VSTPluginMain only and driven
// through its dispatcher and the AEffect record.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/host/HostTestSupport.h"

using namespace hosttest;
using zylhost::PluginInstance;

namespace {

// Each test holds the plug-in through a PluginInstance and compares what comes back with literal
// expectations. The entry-point tests create the instance themselves to catch what construction
// writes to stderr, while the others take one already started, with its host record cleared. State
// travels as a chunk: a test gets the bytes, alters a copy, hands it to setChunk and then reads
// programs, parameters and recorded host calls. The audio tests set parameters first and process
// blocks afterwards, checking the output for finite samples or for the marker of the processor
// that ran.
int countLines(const std::string& text, const std::string& line) {
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

TEST(EntryPoint, WritesThreeLinesAndGivesTheEffect) {
    PluginInstance p(library());
    const std::string err = captureStderr([&] { ASSERT_TRUE(p.create()); });
    EXPECT_EQ(err.find("Zyl ZylMurmex2Effect\n"), 0u);
    // Together with the check above, this fixes both the position and the number: the output
    // starts with the line and holds it three times in total.
    EXPECT_EQ(countLines(err, "Zyl ZylMurmex2Effect\n"), 3) << err;
    AEffect* e = p.effect();
    EXPECT_EQ(e->magic, 0x56737450);
    // Q sits in the top byte, so in little-endian memory the ID reads z, t, v, Q, which is the
    // order the chunk test expects.
    EXPECT_EQ(e->uniqueID, ('Q' << 24) | ('v' << 16) | ('t' << 8) | 'z');
    EXPECT_EQ(e->numPrograms, 1);
    EXPECT_EQ(e->numParams, 25);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->flags, effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(e->initialDelay, 0);
    EXPECT_EQ(e->version, 1);
    EXPECT_NE(e->processReplacing, nullptr);
    p.close();
}

TEST(EntryPoint, AHostTooOldGetsNothing) {
    PluginInstance p(library());
    // Starts as true so that the expectation below can pass only if create really returned false.
    bool created = true;
    const std::string err = captureStderr([&] { created = p.create(0); });
    EXPECT_FALSE(created);
    EXPECT_EQ(err, "Zyl ZylMurmex2Effect\n");
    // The refusal comes after a single question to the host, its version; one stderr line instead
    // of three shows that construction stopped early.
    ASSERT_EQ(p.calls().size(), 1u);
    EXPECT_EQ(p.calls()[0].opcode, audioMasterVersion);
}

TEST(HostQueries, IdentityPinsAndSpeakers) {
    auto p = startedInstance();
    EXPECT_EQ(p->effectName(), "Zyl Dunlace");
    EXPECT_EQ(p->productString(), "Zyl Dunlace - spring reverb emulator");
    EXPECT_EQ(p->vendorString(), "zylsprings.example");
    EXPECT_EQ(p->vendorVersion(), 1000);
    EXPECT_EQ(p->dispatch(effGetPlugCategory), 6);
    EXPECT_EQ(p->dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(p->dispatch(effGetProgram), 0);
    EXPECT_EQ(p->programName(), "Default");

    for (int io = 0; io < 2; ++io)
        for (int i = 0; i < 2; ++i) {
            VstPinProperties pin{};
            ASSERT_EQ(p->dispatch(io ? effGetOutputProperties : effGetInputProperties, i, 0, &pin), 1);
            EXPECT_EQ(std::string(pin.label), "Zyl Dunlace " + std::to_string(i + 1) + (io ? " Out" : " In"));
            EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
        }
    // Indexes 2 and -1 lie just outside the two pins on either side and must be answered with 0.
    VstPinProperties pin{};
    EXPECT_EQ(p->dispatch(effGetInputProperties, 2, 0, &pin), 0);
    EXPECT_EQ(p->dispatch(effGetOutputProperties, -1, 0, &pin), 0);

    struct Pair {
        int in, out;
        VstIntPtr answer;
    };
    // In these rows an arrangement is accepted when it has at least as many outputs as inputs: 1
    // to 2 passes, 2 to 1 and 1 to 0 do not.
    for (const Pair& c : {Pair{1, 1, 1}, Pair{1, 2, 1}, Pair{2, 2, 1}, Pair{2, 1, 0}, Pair{1, 0, 0}}) {
        // The input arrangement travels as an integer in the value argument and the output
        // arrangement as the pointer argument.
        VstSpeakerArrangement in{0, c.in}, out{0, c.out};
        EXPECT_EQ(p->dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), c.answer)
            << c.in << "," << c.out;
    }

    for (const char* yes : {"offline", "plugAsChannelInsert", "plugAsSend", "mixDryWet", "1in1out", "1in2out", "2in2out"})
        EXPECT_EQ(p->canDo(yes), 1) << yes;
    for (const char* no : {"receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents", "bypass"})
        EXPECT_EQ(p->canDo(no), 0) << no;

    ERect* r = nullptr;
    EXPECT_EQ(p->dispatch(effEditGetRect, 0, 0, &r), 1);
    ASSERT_NE(r, nullptr);
    EXPECT_GT(r->right - r->left, 0);
    // An opcode the plug-in does not know is answered with 0.
    EXPECT_EQ(p->dispatch(9999), 0);
}

TEST(HostQueries, ParametersAtTheFactoryDefault) {
    auto p = startedInstance();
    struct Row {
        const char* name;
        const char* display;
        int flags;  // -1: no properties
    };
    // Indexes 9, 15, 20 and 21 are dummies: they keep their place in the numbering, but have empty
    // texts, cannot be automated and report no properties.
    const Row rows[25] = {{"Feed IO", "I", 5},   {"Select", "A", 5},  {"Mo/St", "MonoInp", 5}, {"Type", "II", 4},
                          {"TimeA", "5.0", 4},   {"HpfA", "20", 4},   {"PresenA", "0.0", 4},   {"DampA", "5000", 4},
                          {"TrimA", "0.0", 4},   {"", "", -1},        {"TimeB", "5.0", 4},     {"HpfB", "20", 4},
                          {"PresenB", "0.0", 4}, {"DampB", "5000.0", 4}, {"TrimB", "0.0", 4},  {"", "", -1},
                          {"Diffus", "5.0", 4},  {"Spread", "10.0", 4}, {"Pan/Bal", "Pan", 5}, {"PanKnob", "C", 4},
                          {"", "", -1},          {"", "", -1},        {"Dry", "0.0", 4},       {"Wet", "0.0", 4},
                          {"Quality", "Low CPU", 5}};
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(p->paramName(i), rows[i].name) << i;
        EXPECT_EQ(p->paramDisplay(i), rows[i].display) << i;
        EXPECT_EQ(p->paramLabel(i), "  ") << i;
        EXPECT_EQ(p->dispatch(effCanBeAutomated, i), rows[i].flags < 0 ? 0 : 1) << i;
        VstParameterProperties props{};
        const VstIntPtr has = p->dispatch(effGetParameterProperties, i, 0, &props);
        EXPECT_EQ(has, rows[i].flags < 0 ? 0 : 1) << i;
        if (has) {
            EXPECT_EQ(props.flags, rows[i].flags) << i;
            EXPECT_EQ(std::string(props.label), rows[i].name);
            EXPECT_EQ(std::string(props.shortLabel), rows[i].name);
        }
    }
    p->setParameter(22, 1.0f);
    EXPECT_EQ(p->paramDisplay(22), "12.0");
    p->setParameter(19, 0.3f);
    EXPECT_EQ(p->paramDisplay(19), "2.0L");
    // A value above the range is clamped, not refused: 2.0 is stored as 1.0 and shows the last
    // type.
    p->setParameter(3, 2.0f);
    EXPECT_EQ(p->getParameter(3), 1.0f);
    EXPECT_EQ(p->paramDisplay(3), "III III");
}

TEST(Chunk, SizeAndBytes) {
    auto p = startedInstance();
    const std::vector<char> c = p->getChunk();
    // 8 bytes of chunk head, 41 of image header and 13440 of blocks make 13489.
    ASSERT_EQ(c.size(), 13489u);
    // The last byte of the first word tells the layouts apart: 2 here, 1 in the old layout built
    // further down.
    EXPECT_EQ(std::vector<char>(c.begin(), c.begin() + 4), (std::vector<char>{0, 0, 0, 2}));
    EXPECT_EQ(std::string(c.data() + 4, 4), "ztvQ") << "the unique ID as a little-endian integer";
    EXPECT_EQ(std::string(c.data() + 8, 4), "ztvQ");
    EXPECT_EQ(c[12], '8');
    // The image starts at byte 8; its block count is at offset 13 and the byte size of its blocks
    // at offset 21. The 352 blocks are 16 presets of 22: one name and the 21 parameters that are
    // not dummies.
    EXPECT_EQ(get32(c, 8 + 13), 352);
    EXPECT_EQ(get32(c, 8 + 21), 13440);
    // Byte 49 is the first block, after 8 + 41 bytes of headers; its type, size and preset take 12
    // more, and then comes the name, read up to its NUL.
    EXPECT_EQ(std::string(c.data() + 49 + 12), "Default");
}

TEST(Chunk, EveryFactoryPresetApplies) {
    auto p = startedInstance();
    const char* names[16] = {"Default", "Basic II", "Classic III", "Dual II", "Dual III", "Wide Spread",
                             "Smooth & Dark", "Pingy", "Init", "Init", "Init", "Init", "Init", "Init", "Init", "Init"};
    for (int k = 0; k < 16; ++k) {
        std::string name;
        ASSERT_TRUE(p->programNameIndexed(k, name));
        EXPECT_EQ(name, names[k]);
    }
    const std::vector<char> factory = p->getChunk();
    for (int k = 0; k < 16; ++k) {
        std::vector<char> c = factory;
        ASSERT_TRUE(zylhost::setChunkCurrentPreset(c, k));
        // Without this the counts below would add up over the presets already applied.
        p->clearCalls();
        ASSERT_EQ(p->setChunk(c), 0) << k;
        EXPECT_EQ(p->programName(), names[k]);
        // Two messages for each of the 25 indexes, dummies included.
        EXPECT_EQ(p->countCalls(audioMasterAutomate), 50u) << k;
        EXPECT_EQ(p->countCalls(audioMasterUpdateDisplay), 1u) << k;
        const std::vector<float> values = chunkValues(factory, k);
        for (int i = 0; i < 25; ++i) {
            if (std::isnan(values[static_cast<size_t>(i)])) continue;  // a dummy
            EXPECT_EQ(p->getParameter(i), values[static_cast<size_t>(i)]) << "preset " << k << " index " << i;
        }
        // Old value then new value, index by index.
        std::vector<zylhost::HostCall> automate;
        for (const zylhost::HostCall& call : p->calls())
            if (call.opcode == audioMasterAutomate) automate.push_back(call);
        // Index i owns messages 2i and 2i + 1, so index 3 is found at 6 and 7.
        for (int i = 0; i < 25; ++i) {
            EXPECT_EQ(automate[static_cast<size_t>(2 * i)].index, i);
            EXPECT_EQ(automate[static_cast<size_t>(2 * i + 1)].index, i);
        }
    }
    // The loop ends with preset 15 selected, so the expected chunk is the factory one with only
    // that selection changed.
    EXPECT_EQ(p->getChunk(), [&] {
        std::vector<char> c = factory;
        zylhost::setChunkCurrentPreset(c, 15);
        return c;
    }()) << "applying presets writes nothing into them";
}

TEST(Chunk, StateSavedByOneInstanceRestoresInAFreshOneInBothByteOrders) {
    auto a = startedInstance();
    std::vector<char> c = a->getChunk();
    // The preset is switched before the edits, because loading this chunk afterwards would
    // overwrite them with the values it was taken with.
    zylhost::setChunkCurrentPreset(c, 5);
    ASSERT_EQ(a->setChunk(c), 0);
    a->setParameter(4, 0.33f);
    a->setParameter(23, 0.7f);
    a->setParameter(1, 1.0f);
    char name[] = "Saved in A";
    a->dispatch(effSetProgramName, 0, 0, name);
    const std::vector<char> saved = a->getChunk();

    for (bool other : {false, true}) {
        auto b = startedInstance();
        ASSERT_EQ(b->setChunk(other ? otherByteOrderChunk(saved) : saved), 0);
        // The chunk is compared with the native one in both rounds: whatever order was read, the
        // plug-in writes its own.
        EXPECT_EQ(b->getChunk(), saved) << (other ? "other byte order" : "native");
        EXPECT_EQ(b->programName(), "Saved in A");
        for (int i = 0; i < 25; ++i) {
            EXPECT_EQ(b->getParameter(i), a->getParameter(i)) << i;
            EXPECT_EQ(b->paramDisplay(i), a->paramDisplay(i)) << i;
        }
    }
}

TEST(Chunk, OldLayoutIsRead) {
    std::vector<char> c;
    put32(c, 0x01000000);
    put32(c, ('Q' << 24) | ('v' << 16) | ('t' << 8) | 'z');
    put32(c, 16);
    put32(c, 3);
    // Four zero words complete a 32-byte header; 16 programs of 24 name bytes and 25 floats, 124
    // bytes each, bring the total to 2016.
    for (int i = 0; i < 4; ++i) put32(c, 0);
    for (int prog = 0; prog < 16; ++prog) {
        std::string n = "Vintage " + std::to_string(prog);
        n.resize(24, '\0');
        c.insert(c.end(), n.begin(), n.end());
        for (int i = 0; i < 25; ++i) {
            // Gives tenths from 0.0 to 0.9, all within range. Program 3, index 4: 12 + 3 = 15,
            // modulo 10 is 5, so 0.5.
            const float v = (i * 3 + prog) % 10 / 10.0f;
            char b[4];
            std::memcpy(b, &v, 4);
            c.insert(c.end(), b, b + 4);
        }
    }
    ASSERT_EQ(c.size(), 2016u);
    auto p = startedInstance();
    ASSERT_EQ(p->setChunk(c), 0);
    EXPECT_EQ(p->programName(), "Vintage 3");
    EXPECT_EQ(p->getParameter(4), (4 * 3 + 3) % 10 / 10.0f);
    std::string name;
    // Reading the last program's name shows that the whole bank was taken over, not just the
    // selected program.
    ASSERT_TRUE(p->programNameIndexed(15, name));
    EXPECT_EQ(name, "Vintage 15");
}

TEST(Chunk, RefusalsLeaveTheStateAlone) {
    auto p = startedInstance();
    p->setParameter(16, 0.9f);
    const std::vector<char> good = p->getChunk();
    // Empty, half of the chunk head, one byte short of the 49 bytes of headers, and a body lacking
    // its last 100 bytes.
    std::vector<std::vector<char>> bad = {{}, std::vector<char>(good.begin(), good.begin() + 4),
                                          std::vector<char>(good.begin(), good.begin() + 48),
                                          std::vector<char>(good.begin(), good.end() - 100)};
    std::vector<char> c = good;
    // Byte 5 belongs to the unique ID in the chunk head.
    c[5] = 'X';
    bad.push_back(c);
    c = good;
    // Spoils the layout word, which the current layout begins with a zero byte.
    c[0] = 7;
    bad.push_back(c);
    std::vector<char> oldBad;  // an old chunk whose second program holds 1.2
    put32(oldBad, 0x01000000);
    put32(oldBad, ('Q' << 24) | ('v' << 16) | ('t' << 8) | 'z');
    put32(oldBad, 2);
    put32(oldBad, 1);
    for (int i = 0; i < 4; ++i) put32(oldBad, 0);
    for (int prog = 0; prog < 2; ++prog) {
        oldBad.insert(oldBad.end(), 24, 'n');
        for (int i = 0; i < 25; ++i) {
            // The first program is entirely valid, so a loader that stored programs while still
            // checking would already have changed the state when it met the 1.2.
            const float v = prog == 1 && i == 12 ? 1.2f : 0.25f;
            char b[4];
            std::memcpy(b, &v, 4);
            oldBad.insert(oldBad.end(), b, b + 4);
        }
    }
    bad.push_back(oldBad);
    for (const std::vector<char>& b : bad) {
        p->clearCalls();
        EXPECT_EQ(p->setChunk(b), -1) << b.size();
        EXPECT_EQ(p->getChunk(), good) << b.size();
        EXPECT_EQ(p->getParameter(16), 0.9f);
        // A refused chunk must not tell the host about parameter changes either.
        EXPECT_EQ(p->countCalls(audioMasterAutomate), 0u);
    }
}

TEST(Audio, EveryQualityAndInputGivesFiniteOutputInPlace) {
    auto p = startedInstance();
    // Blocks of 441 frames stay below the 512 the instance was started with.
    std::vector<float> l(441), r(441);
    for (float q : {0.0f, 1.0f})
        for (float s : {0.0f, 1.0f})
            for (float type : {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}) {
                p->setParameter(24, q);
                p->setParameter(2, s);
                p->setParameter(3, type);
                for (int block = 0; block < 40; ++block) {
                    for (size_t i = 0; i < l.size(); ++i) {
                        // The phase counts on across blocks, so the sine has no jump at a block
                        // edge: block 1 starts at sample 441.
                        l[i] = std::sin(0.05f * static_cast<float>(i + 441 * static_cast<size_t>(block))) * 0.5f;
                        // The right channel gets a single full-scale impulse at the start of
                        // blocks 0, 7, 14, 21, 28 and 35, and silence otherwise.
                        r[i] = block % 7 == 0 && i == 0 ? 1.0f : 0.0f;
                    }
                    // Input and output are the same buffers, so the processor overwrites what it
                    // reads; that is why they are refilled for each block.
                    float* io[2] = {l.data(), r.data()};
                    p->process(io, io, static_cast<VstInt32>(l.size()));
                    for (size_t i = 0; i < l.size(); ++i) {
                        ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << q << " " << s << " " << type;
                    }
                }
            }
}

// The fake-engine build of the plug-in runs a stand-in engine whose processors write their
// number into every output sample, so the routing is seen through the real interface.
TEST(Audio, EachBlockGoesToTheProcessorOfQualityAndInput) {
    auto p = startedInstance(true);
    std::vector<float> l(64, 0.0f), r(64, 0.0f);
    float* in[2] = {l.data(), r.data()};
    std::vector<float> ol(64), orr(64);
    float* out[2] = {ol.data(), orr.data()};
    p->process(in, out, 64);
    // Checked before any parameter is set, so it shows the routing of the untouched factory state.
    EXPECT_EQ(ol[63], 4.0f) << "factory presets: low CPU, mono input";
    struct Case {
        float quality, mono, marker;
    };
    // The marker is 1, plus 2 when quality is below 0.5, plus 1 when the input value is below 0.5.
    // The last two rows test the edge: 0.5 and 0.49 give 2, 0.49 and 0.5 give 3.
    for (const Case& c : {Case{1.0f, 1.0f, 1.0f}, Case{1.0f, 0.0f, 2.0f}, Case{0.0f, 1.0f, 3.0f}, Case{0.0f, 0.0f, 4.0f},
                          Case{0.5f, 0.49f, 2.0f}, Case{0.49f, 0.5f, 3.0f}}) {
        p->setParameter(24, c.quality);
        p->setParameter(2, c.mono);
        p->process(in, out, 64);
        // The first left and last right sample are checked, so a new setting must hold from the
        // very start of the next block to its end.
        EXPECT_EQ(ol[0], c.marker) << c.quality << " " << c.mono;
        EXPECT_EQ(orr[63], c.marker);
    }
}

}  // namespace
