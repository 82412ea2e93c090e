// The 16 presets, their application through the parameter path and the name operations.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "plugin/FactoryPresets.h"
#include "tests/plugin/TestSupport.h"

using namespace testing_support;

namespace {

// Rows are parameter indices, columns the presets 0..7 and then "Init" (8..15).
constexpr float T1 = 1.0f / 3.0f, T2 = 2.0f / 3.0f;
// Column 8 repeats the values of column 0; only the names differ. Values are compared exactly, so
// the thirds must be the same floats as in the store. The rows of the dummies 9, 15, 20 and 21 are
// zero throughout.
const float kFactory[25][9] = {
    /* 0 Feed IO */ {1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* 1 Select  */ {0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 2 Mo/St   */ {0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 3 Type    */ {0, 0, T1, T2, 1, 1, 1, 0, 0},
    /* 4 TimeA   */ {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.7f, 0.9f, 0.5f, 0.5f},
    /* 5 HpfA    */ {0, 0.2f, 0.2f, 0.1f, 0.1f, 0.1f, 0, 0.5f, 0},
    /* 6 PresenA */ {0, 0.2f, 0.2f, 0.5f, 0.5f, 0, 0.5f, 0.7f, 0},
    /* 7 DampA   */ {1, 0.6f, 0.6f, 0.7f, 0.7f, 0.7f, 0.25f, 0.8f, 1},
    /* 8 TrimA   */ {0.5f, 0.5f, 0.6f, 0.5f, 0.5f, 0.5f, 0.6f, 0.65f, 0.5f},
    /* 9         */ {0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 10 TimeB  */ {0.5f, 0.7f, 0.7f, 0.7f, 0.7f, 0.9f, 0.9f, 1, 0.5f},
    /* 11 HpfB   */ {0, 0.5f, 0.5f, 0.3f, 0.3f, 0.3f, 0.1f, 0.2f, 0},
    /* 12 PresenB*/ {0, 0.7f, 0.7f, 0.8f, 0.8f, 0.3f, 0.1f, 0.2f, 0},
    /* 13 DampB  */ {1, 0.8f, 0.8f, 0.9f, 0.9f, 0.9f, 0.5f, 0.6f, 1},
    /* 14 TrimB  */ {0.5f, 0.5f, 0.5f, 0.35f, 0.35f, 0.4f, 0.4f, 0.5f, 0.5f},
    /* 15        */ {0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 16 Diffus */ {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.8f, 0.8f, 0.15f, 0.5f},
    /* 17 Spread */ {1, 0, 0.35f, 0.5f, 0.5f, 1, 1, 1, 1},
    /* 18 Pan/Bal*/ {0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 19 PanKnob*/ {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.4f, 0.5f, 0.5f},
    /* 20        */ {0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 21        */ {0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 22 Dry    */ {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
    /* 23 Wet    */ {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
    /* 24 Quality*/ {0, 0, 0, 0, 0, 0, 0, 0, 0},
};
const char* const kNames[9] = {"Default", "Basic II", "Classic III", "Dual II", "Dual III",
                               "Wide Spread", "Smooth & Dark", "Pingy", "Init"};

TEST(FactoryPresets, StoreHoldsAllSixteenAfterConstruction) {
    auto fx = makeEffect();
    for (int p = 0; p < 16; ++p) {
        // Presets 8 to 15 share the last column: preset 12 is compared with column 8, "Init".
        const int column = p < 8 ? p : 8;
        char name[24];
        zyl::readName(fx->getPresets()[p], name);
        char expected[24] = {};
        std::strcpy(expected, kNames[column]);
        // All 24 bytes are compared, not just the text, so stray bytes after the NUL would fail.
        EXPECT_EQ(std::memcmp(name, expected, 24), 0) << "preset " << p << " name, NUL-padded";
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(zyl::storedValue(fx->getPresets()[p], i), kFactory[i][column]) << "preset " << p << " index " << i;
    }
    EXPECT_EQ(fx->getPresetNo(), 0);
    for (int i = 0; i < 25; ++i) {
        if (!fx->isDummy(i)) {
            EXPECT_EQ(fx->getParameter(i), kFactory[i][0]) << "preset 0 is applied, index " << i;
        }
    }
}

TEST(PresetApplication, SendsOldThenNewValueOfEveryIndexAndOneRefresh) {
    auto fx = makeEffect();
    fx->setParameter(4, 0.123f);  // a live value that differs from every preset
    // The snapshot has to follow setParameter, which itself writes 0.123 into preset 0; taken
    // earlier it would differ for a reason unrelated to the load.
    const StoreSnapshot before = snapshot(*fx);
    const float old4 = fx->getParameter(4);
    clearHostCalls();

    fx->setPresetNo(3);

    EXPECT_TRUE(snapshot(*fx) == before) << "applying a preset writes nothing into the store";
    EXPECT_EQ(fx->getPresetNo(), 3);
    // Two messages for each of the 25 indices, dummies included, make 50.
    EXPECT_EQ(countHostCalls(audioMasterAutomate), 50u);
    EXPECT_EQ(countHostCalls(audioMasterUpdateDisplay), 1u);
    std::vector<HostCall> automate;
    for (const HostCall& c : hostCalls())
        if (c.opcode == audioMasterAutomate) automate.push_back(c);
    ASSERT_EQ(automate.size(), 50u);
    for (int i = 0; i < 25; ++i) {
        // Index i owns messages 2i and 2i + 1, old value first: index 4 is found at 8 and 9.
        EXPECT_EQ(automate[2 * i].index, i);
        EXPECT_EQ(automate[2 * i + 1].index, i);
        EXPECT_EQ(automate[2 * i + 1].opt, i == 9 ? 0.0f : kFactory[i][3]) << i;
    }
    EXPECT_EQ(automate[8].opt, old4) << "the old live value first";
    // The refresh comes last, so a host that redraws on it reads values that are all loaded.
    EXPECT_EQ(hostCalls().back().opcode, audioMasterUpdateDisplay);
    for (int i = 0; i < 25; ++i) {
        if (!fx->isDummy(i)) {
            EXPECT_EQ(fx->getParameter(i), kFactory[i][3]) << i;
        }
    }
    // The host's program number does not follow the preset number, and the loading flag must be
    // down again once setPresetNo returns.
    EXPECT_EQ(fx->getProgram(), 0);
    EXPECT_FALSE(fx->isLoadingPreset());
}

TEST(PresetApplication, GlobalValuesAreNotSpreadAndNumbersOutsideTheStoreAreRefused) {
    auto fx = makeEffect();
    fx->setPresetNo(1);  // Spread 0 in preset 1, 1 elsewhere
    // A direct setParameter on Spread would have written all 16 presets. During a load that
    // spreading must not happen, or choosing preset 1 would overwrite the Spread of the other
    // fifteen with 0.
    EXPECT_EQ(zyl::storedValue(fx->getPresets()[0], 17), 1.0f);
    EXPECT_EQ(fx->getParameter(17), 0.0f);
    clearHostCalls();
    // 16 is the first number past the store. Both refusals are silent: the preset number stays and
    // the host hears nothing.
    fx->setPresetNo(16);
    fx->setPresetNo(-1);
    EXPECT_EQ(fx->getPresetNo(), 1);
    EXPECT_TRUE(hostCalls().empty());
}

// While a preset is applied, another thread's setParameter is its own change, not part
// of the load: afterwards the live value, the current preset and the engine agree,
// whether the change came before the load reached its index or after. The change is
// made from inside the host's automation callback of the load, on a thread of its own.
struct Interruption {
    // Not owned. It also arms the interruption: null means nothing is pending or that it has
    // already fired.
    ZylMurmex2Effect* fx = nullptr;
    int atIndex = 0;  // the load's automation message that triggers it
    int index = 0;
    float value = 0.0f;
};
// Global because the host callback is a plain function that cannot carry a context of its own.
Interruption interruption;

VstIntPtr interruptingHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    Interruption& i = interruption;
    if (opcode == audioMasterAutomate && i.fx && index == i.atIndex) {
        ZylMurmex2Effect* fx = i.fx;
        // Disarming comes before the change: setParameter may call back into this function, and
        // the load sends a second message for the same index. Either could otherwise start another
        // change.
        i.fx = nullptr;
        // The join finishes the change before the load goes on, which fixes the order and keeps
        // the two threads from appending to the call record at once. It also means that a load
        // holding a lock setParameter needs during the callback would hang here.
        std::thread([&] { fx->setParameter(i.index, i.value); }).join();
    }
    return recordingHost(effect, opcode, index, value, ptr, opt);
}

TEST(PresetApplication, AnotherThreadsChangeDuringALoadLeavesValuesStoreAndEngineTogether) {
    // With 4, the load has already applied 0.5 and the later 0.123 must survive. With 13, the load
    // has yet to read preset 3, where 0.123 has by then replaced 0.9.
    for (int index : {4, 6, 13, 16}) {  // before and after index 12 of the load; none global
        SCOPED_TRACE(index);
        // Built directly because makeEffect installs the plain recording host. The interruption is
        // armed only after construction, since the constructor applies preset 0 and would set it
        // off too early.
        ZylMurmex2Effect fx(interruptingHost);
        interruption = {&fx, 12, index, 0.123f};
        fx.setPresetNo(3);
        // A null pointer proves that the interruption fired; without this check the test could
        // pass on an undisturbed load.
        ASSERT_EQ(interruption.fx, nullptr);
        for (int i = 0; i < 25; ++i) {
            if (fx.isDummy(i)) continue;
            EXPECT_EQ(fx.getParameter(i), zyl::storedValue(fx.getPresets()[3], i)) << i;
        }
        // Set A plays.
        EXPECT_EQ(fake_engine::last("setDecay"), fx.getParameter(4));
        EXPECT_EQ(fake_engine::last("setPresence"), fx.getParameter(6));
        EXPECT_EQ(fake_engine::last("setDamp"), fx.getParameter(7));
        EXPECT_EQ(fake_engine::last("setDiffusion"), fx.getParameter(16));
        // Later in the load the change is already in the preset that is read.
        EXPECT_EQ(fx.getParameter(index), 0.123f);
    }
}

TEST(PresetNames, SettersCutAndPad) {
    auto fx = makeEffect();
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    clearHostCalls();
    fx->setPresetName(thirty.c_str());
    char raw[24];
    zyl::readName(fx->getPresets()[0], raw);
    // 30 characters are cut to 23, which leaves the last of the 24 bytes for the NUL.
    EXPECT_EQ(std::string(raw, 23), thirty.substr(0, 23));
    EXPECT_EQ(raw[23], 0);
    EXPECT_EQ(countHostCalls(audioMasterUpdateDisplay), 1u);

    fx->setPresetName("Oak!");
    zyl::readName(fx->getPresets()[0], raw);
    EXPECT_EQ(std::string(raw, 4), "Oak!");
    // The 23 letters stored before are still a threat here: a setter that copied only "Oak!" and
    // one NUL would leave their tail behind.
    for (int i = 4; i < 24; ++i) EXPECT_EQ(raw[i], 0) << i;

    fx->setPresetName(nullptr);
    zyl::readName(fx->getPresets()[0], raw);
    EXPECT_EQ(std::string(raw), "Oak!");
    EXPECT_EQ(countHostCalls(audioMasterUpdateDisplay), 3u) << "a null name still refreshes";

    std::string host = thirty;
    // setProgramName gets a writable buffer, hence the copy in a std::string. It cuts at 23
    // characters like setPresetName.
    fx->setProgramName(host.data());
    char text[64];
    fx->getProgramName(text);
    EXPECT_EQ(std::string(text), thirty.substr(0, 23));
    fx->setProgramName(nullptr);
    fx->getProgramName(text);
    EXPECT_EQ(std::string(text), thirty.substr(0, 23));
}

TEST(PresetNames, RawNameWithoutNulReadsAsTwentyThreeCharacters) {
    auto fx = makeEffect();
    // Spelled out letter by letter because a 24-letter string literal needs 25 bytes and would not
    // fit the array.
    const char full[24] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L',
                           'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X'};
    zyl::writeName(fx->getPresets()[0], full);
    // Two records are filled because the getters look in different places: getProgramName reads
    // the current preset, 0, and the indexed one reads the preset it is given.
    zyl::writeName(fx->getPresets()[4], full);
    char text[64];
    // With the buffer full of 'z', a missing terminator would show as extra letters instead of
    // being hidden by a chance zero.
    std::memset(text, 'z', sizeof text);
    fx->getProgramName(text);
    EXPECT_STREQ(text, "ABCDEFGHIJKLMNOPQRSTUVW");
    std::memset(text, 'z', sizeof text);
    EXPECT_TRUE(fx->getProgramNameIndexed(0, 4, text));
    EXPECT_STREQ(text, "ABCDEFGHIJKLMNOPQRSTUVW");
    std::memset(text, 'z', sizeof text);
    EXPECT_FALSE(fx->getProgramNameIndexed(0, 16, text));
    EXPECT_FALSE(fx->getProgramNameIndexed(0, -1, text));
    EXPECT_EQ(text[0], 'z');
}

TEST(PresetStore, InitializePresetCopiesTheFactoryDefault) {
    auto fx = makeEffect();
    fx->setPresetNo(0);
    // Preset 0 is altered first, in value and name, so that a copy taken from the live preset 0
    // instead of the factory data would be noticed.
    fx->setParameter(4, 0.9f);
    fx->setPresetName("Changed");
    fx->initializePreset(5);
    const StoreSnapshot s = snapshot(*fx);
    char expected[24] = "Default";
    EXPECT_EQ(s.names[5], std::string(expected, 24));
    for (int i = 0; i < 25; ++i) EXPECT_EQ(s.values[5][i], kFactory[i][0]) << i;
    // The qualified calls go past the override to the base class, which answers -1.0 for an index
    // outside the table where the derived class answers 0.
    EXPECT_EQ(fx->CPresetSystemEffect::getParameter(25), -1.0f);
    EXPECT_EQ(fx->CPresetSystemEffect::getParameter(4), 0.9f);
}

TEST(PresetStore, HostSeesOneProgram) {
    auto fx = makeEffect();
    fx->setPresetNo(6);
    // With one program on offer, a program change from the host must not move the preset number;
    // the 16 presets are reached through setPresetNo.
    fx->setProgram(3);
    EXPECT_EQ(fx->getProgram(), 0);
    EXPECT_EQ(fx->getPresetNo(), 6);
    EXPECT_EQ(fx->getAeffect()->numPrograms, 1);
}

}  // namespace
