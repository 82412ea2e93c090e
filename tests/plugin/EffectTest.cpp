// The effect as the host meets it: construction, identity, pins, suspend/resume and the
// choice of block processor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/vst/AEffEditor.h"
#include "presets/CPresetSystemEditor.h"
#include "tests/plugin/TestSupport.h"

using namespace testing_support;

namespace {

// Reads the C record a host sees instead of the C++ getters. The flags are compared as a whole, so
// one flag too many fails just as one missing does.
TEST(Effect, RecordAfterConstruction) {
    auto fx = makeEffect();
    const AEffect* e = fx->getAeffect();
    EXPECT_EQ(e->magic, 0x56737450);
    EXPECT_EQ(e->object, fx.get());
    EXPECT_EQ(e->numPrograms, 1);
    EXPECT_EQ(e->numParams, 25);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->flags, effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(e->initialDelay, 0);
    EXPECT_EQ(e->uniqueID, ('Q' << 24) | ('v' << 16) | ('t' << 8) | 'z');
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(fx->getUniqueID(), e->uniqueID);
    // ASSERT stops the test here, because the lines below call through this pointer.
    ASSERT_NE(fx->getEditor(), nullptr);
    ERect* r = nullptr;
    EXPECT_TRUE(fx->getEditor()->getRect(&r));
    ASSERT_NE(r, nullptr);
    EXPECT_GT(r->right, 822);
    EXPECT_GT(r->bottom, 260);
    EXPECT_FALSE(fx->getEditor()->open(nullptr));
}

// Builds the effect directly with recordingHost, after emptying both logs, so the counts below
// cover construction alone.
TEST(Effect, ConstructionOrder) {
    fake_engine::clear();
    clearHostCalls();
    auto fx = std::make_unique<ZylMurmex2Effect>(recordingHost);
    // Two applications of preset 0 (the editor's defaults, then the effect's own), each
    // 50 automation messages and one refresh.
    EXPECT_EQ(countHostCalls(audioMasterAutomate), 100u);
    EXPECT_EQ(countHostCalls(audioMasterUpdateDisplay), 2u);
    const std::vector<fake_engine::Call>& c = fake_engine::calls();
    // The indices below subtract from an unsigned size: with two calls, size() - 3 would wrap to a
    // huge index, so a short log has to stop the test here.
    ASSERT_GE(c.size(), 3u);
    // Looking at the last three calls leaves the number of setter calls before them open; what
    // counts is that the rate is set between suspend and resume.
    EXPECT_EQ(c[c.size() - 3].name, "suspend");
    EXPECT_EQ(c[c.size() - 2].name, "setSampleRate");
    EXPECT_EQ(c[c.size() - 2].value, 44100.0);
    EXPECT_EQ(c[c.size() - 1].name, "resume");
}

TEST(Effect, IdentityAnswers) {
    auto fx = makeEffect();
    char text[128];
    EXPECT_TRUE(fx->getEffectName(text));
    EXPECT_STREQ(text, "Zyl Dunlace");
    EXPECT_TRUE(fx->getProductString(text));
    EXPECT_STREQ(text, "Zyl Dunlace - spring reverb emulator");
    EXPECT_TRUE(fx->getVendorString(text));
    EXPECT_STREQ(text, "zylsprings.example");
    // 63 characters and the closing NUL fill a 64-byte buffer exactly.
    EXPECT_LE(std::strlen(text), 63u);
    EXPECT_EQ(fx->getVendorVersion(), 1000);
    EXPECT_EQ(fx->getPlugCategory(), 6);
    // These are the fixed answers of the fake engine, so the effect must pass them through
    // unchanged. They differ from each other so that swapped getters would show.
    EXPECT_EQ(fx->getDryLevel(), 0.25f);
    EXPECT_EQ(fx->getWetLevel(), 0.5f);
}

TEST(Effect, CanDo) {
    auto fx = makeEffect();
    for (const char* yes : {"offline", "plugAsChannelInsert", "plugAsSend", "mixDryWet", "1in1out", "1in2out", "2in2out"}) {
        // canDo gets a writable copy, since data() of a non-const string gives the char* that a
        // literal can't.
        std::string s = yes;
        EXPECT_EQ(fx->canDo(s.data()), 1) << yes;
    }
    // The empty string and "offline " with its trailing space show that the whole text has to
    // match, not just its beginning.
    for (const char* no : {"receiveVstEvents", "sendVstMidiEvent", "2in1out", "", "offline "}) {
        std::string s = no;
        EXPECT_EQ(fx->canDo(s.data()), 0) << no;
    }
}

// The structs are filled with a byte pattern first, so a field that was not written still holds
// it: an untouched arrangementType reads 0x33333333.
TEST(Effect, PinsAndSpeakerArrangements) {
    auto fx = makeEffect();
    VstPinProperties p;
    std::memset(&p, 0x33, sizeof p);
    ASSERT_TRUE(fx->getOutputProperties(1, &p));
    EXPECT_STREQ(p.label, "Zyl Dunlace 2 Out");
    EXPECT_EQ(p.flags, 3);
    EXPECT_EQ(p.arrangementType, 0x33333333) << "only label and flags are written";
    EXPECT_EQ(p.shortLabel[0], 0x33);
    ASSERT_TRUE(fx->getInputProperties(0, &p));
    EXPECT_STREQ(p.label, "Zyl Dunlace 1 In");
    // There are two pins each way, so 2 is the first index past the end. On refusal the struct
    // must stay untouched, which the 0x44 in the label shows.
    for (int bad : {2, -1}) {
        std::memset(&p, 0x44, sizeof p);
        EXPECT_FALSE(fx->getInputProperties(bad, &p));
        EXPECT_FALSE(fx->getOutputProperties(bad, &p));
        EXPECT_EQ(p.label[0], 0x44);
    }
    struct Pair {
        int in, out;
        bool ok;
    };
    // Accepted are 1 in 1 out, 1 in 2 out and 2 in 2 out. Two inputs into one output, zero
    // channels and six channels are refused.
    for (const Pair& c : {Pair{1, 1, true}, Pair{1, 2, true}, Pair{2, 2, true}, Pair{2, 1, false}, Pair{1, 0, false},
                          Pair{0, 0, false}, Pair{6, 6, false}}) {
        VstSpeakerArrangement in{0, c.in}, out{0, c.out};
        EXPECT_EQ(fx->setSpeakerArrangement(&in, &out), c.ok) << c.in << "," << c.out;
    }
}

// Rates from 20000 to 200000, both ends included, reach the engine as given; others are replaced
// by 44100. NaN has a row of its own because each ordered comparison with it is false, so a test
// written as "too low or too high" would let it through.
TEST(Effect, ResumeGuardsTheSampleRate) {
    auto fx = makeEffect();
    struct Case {
        float host;
        float engine;
    };
    for (const Case& c : {Case{19999.0f, 44100.0f}, Case{20000.0f, 20000.0f}, Case{48000.0f, 48000.0f},
                          Case{200000.0f, 200000.0f}, Case{200001.0f, 44100.0f}, Case{std::nanf(""), 44100.0f},
                          Case{-1.0f, 44100.0f}}) {
        fx->suspend();
        fx->setSampleRate(c.host);
        // Clearing after setSampleRate leaves just what resume() itself does in the log: one
        // setSampleRate, then one resume.
        fake_engine::clear();
        fx->resume();
        ASSERT_EQ(fake_engine::calls().size(), 2u);
        EXPECT_EQ(fake_engine::calls()[0].name, "setSampleRate");
        EXPECT_EQ(fake_engine::calls()[0].value, c.engine) << c.host;
        EXPECT_EQ(fake_engine::calls()[1].name, "resume");
    }
}

TEST(Effect, EachBlockGoesToTheProcessorOfQualityAndInput) {
    auto fx = makeEffect();
    std::vector<float> l(100, 0.0f), r(100, 0.0f);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {l.data(), r.data()};  // hosts may process in place
    fx->processReplacing(in, out, 100);
    EXPECT_EQ(fake_engine::lastProcessor(), fake_engine::kLowCPUMono) << "the factory presets";
    struct Case {
        float quality, mono;
        fake_engine::Processor p;
    };
    for (const Case& c : {Case{1.0f, 1.0f, fake_engine::kFull}, Case{0.5f, 0.5f, fake_engine::kFull}, Case{1.0f, 0.0f, fake_engine::kFullMono},
                          Case{0.49f, 0.5f, fake_engine::kLowCPU}, Case{0.0f, 1.0f, fake_engine::kLowCPU},
                          Case{0.0f, 0.49f, fake_engine::kLowCPUMono}}) {
        fx->setParameter(24, c.quality);
        fx->setParameter(2, c.mono);
        fx->processReplacing(in, out, 100);
        EXPECT_EQ(fake_engine::lastProcessor(), c.p) << c.quality << " " << c.mono;
        // The fake engine fills the block with the processor's number, so the last of the 100
        // samples being 3.0 after kLowCPU shows that the full frame count and the host's own
        // buffer reached it.
        EXPECT_EQ(l[99], static_cast<float>(c.p));
    }
}

TEST(Effect, DoubleProcessingDoesNothing) {
    auto fx = makeEffect();
    std::vector<double> l(8, 3.0), r(8, 3.0);
    double* io[2] = {l.data(), r.data()};
    fx->processDoubleReplacing(io, io, 8);
    EXPECT_EQ(l[7], 3.0);
    // kNone is the state that fake_engine::clear() leaves, so a block processor run since then
    // would show here.
    EXPECT_EQ(fake_engine::lastProcessor(), fake_engine::kNone);
}

// Goes through the C entry points as a host does. The effect is held by a raw pointer because
// effClose deletes it; a unique_ptr would delete it a second time.
TEST(Effect, DispatcherRoutesAndCloseDeletes) {
    fake_engine::clear();
    auto* fx = new ZylMurmex2Effect(recordingHost);
    AEffect* e = fx->getAeffect();
    char text[64] = {};
    EXPECT_EQ(e->dispatcher(e, effGetParamName, 7, 0, text, 0), 0);
    EXPECT_STREQ(text, "DampA");
    EXPECT_EQ(e->dispatcher(e, effGetVstVersion, 0, 0, nullptr, 0), 2400);
    EXPECT_EQ(e->dispatcher(e, effCanDo, 0, 0, const_cast<char*>("1in2out"), 0), 1);
    // Index 9 is a parameter slot that can't be automated; the preset images leave it out as well.
    EXPECT_EQ(e->dispatcher(e, effCanBeAutomated, 9, 0, nullptr, 0), 0);
    EXPECT_EQ(e->dispatcher(e, effGetPlugCategory, 0, 0, nullptr, 0), 6);
    EXPECT_EQ(e->dispatcher(e, 9999, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(e->dispatcher(e, effGetParamDisplay, 0, 0, nullptr, 0), 0) << "a null text is ignored";
    e->setParameter(e, 4, 0.3f);
    EXPECT_EQ(e->getParameter(e, 4), 0.3f);
    ERect* r = nullptr;
    EXPECT_EQ(e->dispatcher(e, effEditGetRect, 0, 0, &r, 0), 1);
    EXPECT_NE(r, nullptr);
    EXPECT_EQ(e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0), 0) << "no window without the kit's frame";
    e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0);
    e->dispatcher(e, effEditClose, 0, 0, nullptr, 0);
    fake_engine::clear();
    // The value argument carries the state: 0 suspends and 1 resumes.
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0);
    EXPECT_EQ(fake_engine::calls().back().name, "suspend");
    // The rate travels in the last, float argument. It is sent while suspended, and the resume
    // that follows hands it to the engine.
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 96000.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0);
    EXPECT_EQ(fake_engine::last("setSampleRate"), 96000.0);
    // Nothing may use e or fx after this call.
    EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0), 1);  // deletes fx; a sanitizer run checks it
}

}  // namespace

namespace {

// Covers the editor object while its window is closed, when the host can still call it.
TEST(EditorObject, ExistsWithoutAWindow) {
    auto fx = makeEffect();
    auto* editor = dynamic_cast<CPresetSystemEditor*>(fx->getEditor());
    ASSERT_NE(editor, nullptr) << "the effect's editor object is the preset editor";
    EXPECT_EQ(editor->getPresetEffect(), fx.get());
    EXPECT_STREQ(editor->getCurrDir(), "") << "no preferences: empty folder and file names";
    EXPECT_STREQ(editor->getCurrBankFile(), "");
    EXPECT_STREQ(editor->getCurrPresetFile(), "");

    // With the window closed these reach nothing and change nothing.
    const StoreSnapshot before = snapshot(*fx);
    char name[] = "Host name";
    editor->nameChangedExternal(name);
    // Index 9 is a slot without a real parameter, 25 and -1 lie outside 0..24, and 4 is an
    // ordinary parameter: even that one must not write to the store from here.
    for (int index : {9, 25, -1, 4}) editor->setParameter(index, 0.5f);
    editor->suspend();
    editor->resume();
    // The address of a local serves as a parent that is not null, so the refusal can't be put down
    // to a missing parent.
    int parent = 0;
    EXPECT_FALSE(editor->open(&parent)) << "no frame yet";
    editor->idle();
    editor->close();
    EXPECT_TRUE(snapshot(*fx) == before);

    // The host renaming the program reaches the store and the editor object.
    fx->setProgramName(name);
    char text[32];
    fx->getProgramName(text);
    EXPECT_STREQ(text, "Host name");
}

}  // namespace
