// The parameter table as hosts see it and the mapping of values to engine settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/MurmexAlg.h"
#include "plugin/Parameters.h"
#include "tests/plugin/TestSupport.h"

using namespace testing_support;

namespace {

TEST(ParameterTable, NamesAndIndexClasses) {
    const char* names[25] = {"Feed IO", "Select", "Mo/St", "Type",    "TimeA",  "HpfA",   "PresenA",
                             "DampA",   "TrimA",  "",      "TimeB",   "HpfB",   "PresenB", "DampB",
                             "TrimB",   "",       "Diffus", "Spread", "Pan/Bal", "PanKnob", "",
                             "",        "Dry",    "Wet",   "Quality"};
    // Global indices are 0 to 2, 17 to 19 and 22 to 24. The class decides how far a direct
    // setParameter reaches into the store: a global value goes into all 16 presets, another one
    // only into the current preset, as WritesTheStoreOutsidePresetApplication checks.
    const bool global[25] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1};
    auto fx = makeEffect();
    for (int i = 0; i < 25; ++i) {
        char text[64];
        fx->getParameterName(i, text);
        EXPECT_STREQ(text, names[i]) << i;
        // The four unnamed slots hold their place in the numbering, so the indices after them stay
        // put, but a host may not automate them.
        const bool dummy = i == 9 || i == 15 || i == 20 || i == 21;
        EXPECT_EQ(fx->isDummy(i), dummy) << i;
        EXPECT_EQ(fx->isDummyOld(i), dummy) << i;
        EXPECT_EQ(fx->canParameterBeAutomated(i), !dummy) << i;
        EXPECT_EQ(zyl::isGlobalParameter(i), global[i]) << i;
        // The label is two spaces at every index, dummies included, never an empty string.
        fx->getParameterLabel(i, text);
        EXPECT_STREQ(text, "  ");
    }
    // Indices outside the table behave as dummies. The buffer starts as "x", so the empty name
    // must really be written, not merely left out.
    for (int i : {-1, 25, 26, 1000}) {
        EXPECT_TRUE(fx->isDummy(i));
        EXPECT_FALSE(fx->canParameterBeAutomated(i));
        char text[8] = "x";
        fx->getParameterName(i, text);
        EXPECT_STREQ(text, "");
    }
}

struct DisplayCase {
    int index;
    float value;
    const char* text;
};

// gtest prints a failing case through this operator; without it the parameter would appear as raw
// bytes.
std::ostream& operator<<(std::ostream& o, const DisplayCase& c) {
    return o << "index " << c.index << " at " << c.value << " shows \"" << c.text << "\"";
}

class ParameterDisplay : public ::testing::TestWithParam<DisplayCase> {};

// Each case gets its own effect, so no value set by an earlier case can show through. The text is
// read back after setParameter and so reflects the live value, not the argument.
TEST_P(ParameterDisplay, ShowsTheLiveValue) {
    const DisplayCase& c = GetParam();
    auto fx = makeEffect();
    fx->setParameter(c.index, c.value);
    char text[32];
    fx->getParameterDisplay(c.index, text);
    EXPECT_STREQ(text, c.text) << "index " << c.index << " value " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterDisplay,
    ::testing::Values(DisplayCase{0, 0.0f, "O"}, DisplayCase{0, 1.0f, "I"}, DisplayCase{1, 0.49f, "A"},
                      DisplayCase{1, 0.5f, "B"}, DisplayCase{2, 0.0f, "MonoInp"}, DisplayCase{2, 1.0f, "StereoInp"},
                      DisplayCase{3, 0.16f, "II"}, DisplayCase{3, 0.17f, "III"}, DisplayCase{3, 0.5f, "II II"},
                      DisplayCase{3, 1.0f, "III III"}, DisplayCase{4, 0.5f, "5.0"}, DisplayCase{10, 1.0f, "10.0"},
                      DisplayCase{5, 0.0f, "20"}, DisplayCase{5, 1.0f, "2000"}, DisplayCase{11, 0.5f, "200"},
                      DisplayCase{6, 0.25f, "2.5"}, DisplayCase{7, 1.0f, "5000"}, DisplayCase{7, 0.0f, "400"},
                      DisplayCase{13, 1.0f, "5000.0"}, DisplayCase{8, 0.5f, "0.0"}, DisplayCase{8, 0.0f, "-15.0"},
                      DisplayCase{14, 0.4986f, "-0.0"}, DisplayCase{14, 1.0f, "15.0"}, DisplayCase{16, 0.15f, "1.5"},
                      DisplayCase{17, 0.35f, "3.5"}, DisplayCase{18, 0.0f, "Pan"}, DisplayCase{18, 1.0f, "Bal"},
                      DisplayCase{19, 0.5f, "C"}, DisplayCase{19, 0.495f, "C"}, DisplayCase{19, 0.3f, "2.0L"},
                      DisplayCase{19, 0.005f, "L"}, DisplayCase{19, 1.0f, "R"}, DisplayCase{19, 0.8f, "3.0R"},
                      DisplayCase{22, 0.5f, "0.0"}, DisplayCase{22, 1.0f, "12.0"}, DisplayCase{22, 0.01f, "-oo"},
                      DisplayCase{23, 0.25f, "-12.0"}, DisplayCase{24, 0.0f, "Low CPU"},
                      DisplayCase{24, 1.0f, "Brilliant"}, DisplayCase{9, 0.7f, ""}, DisplayCase{25, 0.7f, ""},
                      DisplayCase{-3, 0.7f, ""}));

TEST(ParameterProperties, GroupsAndRefusals) {
    auto fx = makeEffect();
    struct Group {
        int index;
        int flags;
        float step, small, large;
    };
    const float third = 1.0f / 3.0f;
    // In the VST 2 flags, 4 announces float steps and 5 adds the switch bit, so on/off parameters
    // step by 0.5. Type steps by a third because it has four choices. The steps are compared
    // exactly, so the third has to be the same float as 1.0f / 3.0f.
    const Group groups[] = {{0, 5, 0.5f, 0.5f, 0.5f},       {24, 5, 0.5f, 0.5f, 0.5f},  {3, 4, third, third, third},
                            {4, 4, 0.04f, 0.05f, 0.02f},   {23, 4, 0.04f, 0.05f, 0.02f}, {5, 4, 0.04f, 0.01f, 0.04f},
                            {19, 4, 0.04f, 0.01f, 0.04f}};
    for (const Group& g : groups) {
        VstParameterProperties p;
        // The 0x5a pattern makes untouched fields recognisable: an int that nobody wrote reads
        // 0x5a5a5a5a.
        std::memset(&p, 0x5a, sizeof p);
        ASSERT_TRUE(fx->getParameterProperties(g.index, &p)) << g.index;
        EXPECT_EQ(p.flags, g.flags) << g.index;
        EXPECT_EQ(p.stepFloat, g.step) << g.index;
        EXPECT_EQ(p.smallStepFloat, g.small) << g.index;
        EXPECT_EQ(p.largeStepFloat, g.large) << g.index;
        char name[16];
        fx->getParameterName(g.index, name);
        EXPECT_STREQ(p.label, name);
        // The short label has room for 7 characters and the NUL, which the longest names, such as
        // "PanKnob", fill exactly.
        EXPECT_STREQ(p.shortLabel, name);
        EXPECT_EQ(p.minInteger, 0x5a5a5a5a) << "fields the host filled stay as they were";
    }
    for (int i : {9, 15, 20, 21, 25, -1}) {
        VstParameterProperties p;
        std::memset(&p, 0x5a, sizeof p);
        // A refused index must return false before anything is written, which the surviving
        // pattern in flags shows.
        EXPECT_FALSE(fx->getParameterProperties(i, &p));
        EXPECT_EQ(p.flags, 0x5a5a5a5a);
    }
}

TEST(SetParameter, ClampsAndKeepsLiveValues) {
    auto fx = makeEffect();
    fx->setParameter(4, 1.7f);
    EXPECT_EQ(fx->getParameter(4), 1.0f);
    fx->setParameter(4, -0.3f);
    EXPECT_EQ(fx->getParameter(4), 0.0f);
    // NaN has to end inside 0..1 as well; it comes out at the upper end.
    fx->setParameter(2, std::nanf(""));
    EXPECT_EQ(fx->getParameter(2), 1.0f);
    // Index 26 keeps a live value although isDummy(26) is true, while its neighbour 25 reads back
    // 0.
    fx->setParameter(26, 0.3f);
    EXPECT_EQ(fx->getParameter(26), 0.3f);
    fx->setParameter(9, 0.7f);
    EXPECT_EQ(fx->getParameter(9), 0.0f);
    // The effect starts on preset 0, so that record receives the value even though the live value
    // of a dummy stays 0.
    EXPECT_EQ(zyl::storedValue(fx->getPresets()[0], 9), 0.7f) << "index 9 still reaches the store";
    EXPECT_EQ(fx->getParameter(25), 0.0f);
    EXPECT_EQ(fx->getParameter(30), 0.0f);
    EXPECT_EQ(fx->getParameter(-1), 0.0f);
}

TEST(SetParameter, EngineUnits) {
    auto fx = makeEffect();
    fx->setParameter(17, 0.3f);
    // Spread reaches the engine as (1 + v) / 2: 0.3 becomes 0.65.
    EXPECT_FLOAT_EQ(fake_engine::last("setSpread"), 0.65f);
    fx->setParameter(22, 0.25f);
    // Dry and Wet use the square law 4v²: 0.25 gives 0.25 and 1.0 gives 4.0, the "12.0" dB of the
    // display cases.
    EXPECT_FLOAT_EQ(fake_engine::last("setMix"), 0.25f);
    fx->setParameter(23, 1.0f);
    EXPECT_FLOAT_EQ(fake_engine::last("setOut"), 4.0f);
    fx->setParameter(5, 0.5f);
    EXPECT_FLOAT_EQ(fake_engine::last("setHPF"), 200.0f);
    // The change from type 0 to type 1 lies between 0.16 and 0.17, the same place where the
    // display goes from "II" to "III".
    fx->setParameter(3, 0.16f);
    EXPECT_EQ(fake_engine::last("setSpringType"), 0);
    fx->setParameter(3, 0.17f);
    EXPECT_EQ(fake_engine::last("setSpringType"), 1);
    fx->setParameter(0, 0.49f);
    EXPECT_EQ(fake_engine::last("setFeed"), 0);
    fx->setParameter(18, 0.5f);
    EXPECT_EQ(fake_engine::last("setPanBal"), 1);
    fx->setParameter(8, 0.5f);
    EXPECT_FLOAT_EQ(fake_engine::last("setTrimLevel"), 1.0f);
    fx->setParameter(8, 0.0f);
    // Trim 0 is -15 dB, and 10^(-15/20) = 10^-0.75, about 0.178. Set A is selected here, otherwise
    // index 8 would not decide the value sent.
    EXPECT_FLOAT_EQ(fake_engine::last("setTrimLevel"), static_cast<float>(std::pow(10.0, -0.75)));
    fx->setParameter(8, 1.0f);
    EXPECT_NEAR(fake_engine::last("setTrimLevel"), std::pow(10.0, 0.75), 1e-5);
    // The record is emptied so that any call found below can only come from index 24.
    fake_engine::clear();
    fx->setParameter(24, 1.0f);
    EXPECT_TRUE(fake_engine::calls().empty()) << "Quality is read by the audio callback only";
}

TEST(SetParameter, SelectChoosesTheSetThatDrivesTheEngine) {
    auto fx = makeEffect();
    // Just under one half still means set A. The paired members then get different values, so each
    // recorded call shows which set it was taken from.
    fx->setParameter(1, 0.49f);
    fx->setParameter(4, 0.1f);
    fx->setParameter(10, 0.9f);
    fx->setParameter(7, 0.2f);
    fx->setParameter(13, 0.8f);
    fx->setParameter(5, 0.0f);
    fx->setParameter(11, 1.0f);
    fx->setParameter(6, 0.3f);
    fx->setParameter(12, 0.6f);
    fx->setParameter(14, 1.0f);
    fake_engine::clear();

    fx->setParameter(1, 0.5f);  // set B
    const std::vector<fake_engine::Call>& c = fake_engine::calls();
    // Switching sends the whole newly chosen set, exactly five calls in a fixed order: decay,
    // damp, HPF, presence, trim. The values arrive in engine units, so HpfB at 1.0 is sent as
    // 2000.
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].name, "setDecay");
    EXPECT_FLOAT_EQ(c[0].value, 0.9f);
    EXPECT_EQ(c[1].name, "setDamp");
    EXPECT_FLOAT_EQ(c[1].value, 0.8f);
    EXPECT_EQ(c[2].name, "setHPF");
    EXPECT_FLOAT_EQ(c[2].value, 2000.0f);
    EXPECT_EQ(c[3].name, "setPresence");
    EXPECT_FLOAT_EQ(c[3].value, 0.6f);
    EXPECT_EQ(c[4].name, "setTrimLevel");
    EXPECT_NEAR(c[4].value, std::pow(10.0, 0.75), 1e-5);

    // With set B active, a set-A member is stored only and a set-A trim re-sends trim B.
    fake_engine::clear();
    fx->setParameter(5, 0.3f);
    EXPECT_TRUE(fake_engine::calls().empty());
    EXPECT_EQ(fx->getParameter(5), 0.3f);
    fx->setParameter(8, 0.2f);
    EXPECT_EQ(fx->getParameter(8), 0.2f);
    ASSERT_EQ(fake_engine::calls().size(), 1u);
    // Trim A at 0.2 would be -9 dB, a factor of about 0.355; the engine gets trim B's 10^0.75,
    // about 5.62, instead.
    EXPECT_NEAR(fake_engine::last("setTrimLevel"), std::pow(10.0, 0.75), 1e-5);
    fake_engine::clear();
    fx->setParameter(10, 0.4f);
    EXPECT_FLOAT_EQ(fake_engine::last("setDecay"), 0.4f);
}

TEST(SetParameter, WritesTheStoreOutsidePresetApplication) {
    auto fx = makeEffect();
    PresetRecord* store = fx->getPresets();
    fx->setPresetNo(2);
    fx->setParameter(17, 0.3f);  // global
    // No factory preset has Spread 0.3 or TimeA 0.3, so every match in these two loops comes from
    // the write under test.
    for (int p = 0; p < 16; ++p) EXPECT_EQ(zyl::storedValue(store[p], 17), 0.3f) << p;
    fx->setParameter(4, 0.3f);  // not global
    for (int p = 0; p < 16; ++p) EXPECT_EQ(zyl::storedValue(store[p], 4) == 0.3f, p == 2) << p;
}

}  // namespace
