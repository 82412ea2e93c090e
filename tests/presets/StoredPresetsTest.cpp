// Stored defaults, memories and paths, seen by other instances and other processes.
#include "platform/os/Preferences.h"
#include "platform/os/Process.h"
#include "plugin/ImageFormat.h"
#include "plugin/PluginInfo.h"
#include "tests/presets/PresetTestSupport.h"

using namespace presets_test;
using namespace testing_support;

namespace {

// Runs zyl-host with the plug-in and args; its standard output, or "" when it failed.
std::string runHost(std::vector<std::string> args) {
    // Puts the tool and the plug-in ahead of the command given by the caller. A failed run and a
    // silent one both give "", so a caller that expects output needs one comparison for both.
    args.insert(args.begin(), {ZYL_HOST_TOOL, ZYL_PLUGIN});
    const ProcessResult run = runProgram(args, true);
    return run.exitStatus == 0 ? run.output : "";
}

class StoredPresets : public PresetWindowTest {
protected:
    void SetUp() override {
        PresetWindowTest::SetUp();
        // Taken before the test stores anything, so it is what an instance holds when there is no
        // default.
        factory = snapshot(*fx);
    }
    // SetUp has pointed XDG_CONFIG_HOME at temp/config, so this opens a folder inside the test's
    // own. Tests use it to plant entries that the editor would not write.
    FilePreferenceStore store() const {
        return FilePreferenceStore(temp / ("config/" + std::string(zyl::kPreferenceIdentifier)), zyl::kMaxImageSize);
    }
    StoreSnapshot factory;
};

TEST_F(StoredPresets, ADefaultPresetOfOneProcessIsPresetZeroOfTheNext) {
    ASSERT_EQ(os_testing::runInChild([&] {
                  auto first = another();
                  first->setPresetNo(9);
                  first->setParameter(10, 0.3125f);
                  first->setPresetName("Stored default");
                  editorOf(*first)->saveDefaultPreset();
                  // The child's memory is gone when it ends, so the image reaches the parent as a
                  // file.
                  writeFile(file("expected"), presetImage(*first));
                  return 0;
              }),
              0);
    const std::vector<char> expected = contents(file("expected"));
    // A 41-byte header and one preset of 840 bytes. The chunk further down is 8 + 41 + 16 * 840 =
    // 13489 bytes.
    ASSERT_EQ(expected.size(), 881u);

    // A new process, through the built plug-in and the command-line host.
    ASSERT_NE(runHost({"save-chunk", "--out", file("chunk")}), "");
    const std::vector<char> chunk = contents(file("chunk"));
    ASSERT_EQ(chunk.size(), 13489u);
    // The bank image begins behind the chunk's first 8 bytes, and its offset 17 holds the current
    // preset.
    EXPECT_EQ(get32(chunk, 8 + 17), 0) << "the new process starts on preset 0";
    // The headers are left out because a preset and a bank state different kinds and sizes; the
    // preset data starts at 41 in both.
    EXPECT_TRUE(std::equal(expected.begin() + 41, expected.end(), chunk.begin() + 8 + 41))
        << "preset 0 holds the stored preset's blocks byte for byte";
    const std::string programs = runHost({"programs"});
    EXPECT_NE(programs.find(" 0 Stored default"), std::string::npos) << programs;

    // And a new instance in this process; the other presets stay the factory's.
    auto next = another();
    const StoreSnapshot s = snapshot(*next);
    // Names are kept at their full 24 bytes, so the 14 characters need 10 NULs behind them to
    // compare equal.
    EXPECT_EQ(s.names[0], std::string("Stored default").append(10, '\0'));
    EXPECT_EQ(s.values[0][10], 0.3125f);
    for (int p = 1; p < 16; ++p) EXPECT_EQ(s.names[p], factory.names[p]) << p;
}

TEST_F(StoredPresets, ADefaultBankLoadsInNewInstancesUntilRemoved) {
    fx->setPresetNo(4);
    fx->setParameter(12, 0.0625f);
    fx->setPresetName("Bank four");
    editor->saveDefaultBank();
    const StoreSnapshot stored = snapshot(*fx);
    auto second = another();
    EXPECT_TRUE(snapshot(*second) == stored);
    EXPECT_EQ(second->getPresetNo(), 0);

    editor->resetDefaultBank();
    EXPECT_TRUE(snapshot(*second) == stored) << "a removed default leaves running instances alone";
    EXPECT_TRUE(snapshot(*another()) == factory);
}

TEST_F(StoredPresets, MemosAreSharedByEveryInstance) {
    fx->setPresetNo(3);
    fx->setParameter(10, 0.875f);
    fx->setPresetName("Memo source");
    editor->storeA();
    const StoreSnapshot atStore = snapshot(*fx);
    fx->setParameter(10, 0.125f);
    editor->recallA();
    EXPECT_EQ(snapshot(*fx).values[3][10], 0.875f) << "recall puts the stored values back";

    auto other = another();
    other->setPresetNo(7);
    // The memo came from preset 3 of the other instance. A recall fills whichever preset is
    // current, here 7, and does not move to the one it was stored from.
    editorOf(*other)->recallA();
    EXPECT_EQ(other->getPresetNo(), 7);
    EXPECT_EQ(snapshot(*other).names[7], atStore.names[3]);
    EXPECT_EQ(std::memcmp(snapshot(*other).values[7], atStore.values[3], sizeof atStore.values[3]), 0);

    // Memo B takes a new value along with the name that arrived through memo A, so the checks
    // below follow one name from slot 3 to 7 and on to 1, across two instances.
    other->setParameter(10, 0.5f);
    editorOf(*other)->storeB();
    fx->setPresetNo(1);
    editor->recallB();
    EXPECT_EQ(snapshot(*fx).values[1][10], 0.5f);
    EXPECT_EQ(snapshot(*fx).names[1], atStore.names[3]);
}

TEST_F(StoredPresets, DamagedStoredImagesAreRefused) {
    const std::vector<char> preset = presetImage(*fx);
    const std::vector<char> bank = bankImage(*fx);
    auto cut = [](const std::vector<char>& b, size_t n) { return std::vector<char>(b.begin(), b.begin() + n); };
    std::vector<char> lying = preset;
    // Stated at offset 21 as the body size, while only 840 bytes follow the header.
    const int32_t body = 100000;
    std::memcpy(lying.data() + 21, &body, 4);
    struct Case {
        const char* what;
        const char* key;
        std::vector<char> blob;
    };
    const Case cases[] = {
        {"five bytes", "DefaultPreset", cut(preset, 5)},
        {"header only", "DefaultPreset", cut(preset, 41)},
        {"body cut short", "DefaultPreset", cut(preset, 500)},
        {"body size beyond the bytes", "DefaultPreset", lying},
        {"another product", "DefaultPreset", {'a', 'b', 'c', 'd', '"', 0, 0, 0}},
        {"a bank as the default preset", "DefaultPreset", bank},
        {"bank cut short", "DefaultBank", cut(bank, 13000)},
        {"a preset as the default bank", "DefaultBank", preset},
    };
    for (const Case& c : cases) {
        FilePreferenceStore s = store();
        // Both keys are cleared each time, so the blob under test is the only default that a new
        // instance can find.
        s.remove("DefaultPreset");
        s.remove("DefaultBank");
        s.setBytes(c.key, c.blob.data(), c.blob.size());
        EXPECT_TRUE(snapshot(*another()) == factory) << c.what;
    }

    // Beyond the largest image: read as missing, so nothing is loaded.
    FilePreferenceStore s = store();
    s.remove("DefaultPreset");
    // Behind the first byte this leaves kMaxImageSize + 1 bytes, one more than the store was
    // opened to accept.
    std::vector<unsigned char> huge(zyl::kMaxImageSize + 2, 0);
    huge[0] = 'b';
    std::memcpy(huge.data() + 1, bank.data(), bank.size());
    os_testing::writeWholeFile(s.pathOf("DefaultBank"), huge);
    EXPECT_TRUE(snapshot(*another()) == factory);

    // A damaged memo leaves the current preset as it was.
    s.setBytes("MemoAPreset", preset.data(), 600);
    fx->setPresetNo(2);
    const StoreSnapshot before = snapshot(*fx);
    clearHostCalls();
    editor->recallA();
    EXPECT_TRUE(snapshot(*fx) == before);
    EXPECT_EQ(countHostCalls(audioMasterAutomate), 0u);

    // The other byte order is no damage.
    fx->setPresetNo(11);
    // Made from preset 11 and expected in slot 0: a default preset goes to preset 0, whatever slot
    // it was saved from.
    const std::vector<char> other = otherByteOrderImage(presetImage(*fx));
    s.setBytes("DefaultPreset", other.data(), other.size());
    auto next = another();
    EXPECT_EQ(snapshot(*next).names[0], factory.names[11]);
}

TEST_F(StoredPresets, PathsComeBackByteForByte) {
    // 1 + 126 + 3 + 124 + 1 = 255 bytes, the longest text that is taken back. The three bytes in
    // the middle are not valid UTF-8, and the name below mixes a lone 0xE4 with a valid two-byte
    // sequence, so a conversion on the way to the store or back would show.
    const std::string dir255 = "/" + std::string(126, 'd') + "\xff\xfe\x80" + std::string(124, 'e') + "/";
    ASSERT_EQ(dir255.size(), 255u);
    const std::string name = "N\xe4me \xc3\xa9.zyb";
    ScriptedChooser chooser;
    RecordedAlerts alerts;  // the files are not there: each load says so
    chooser.choose(dir255 + name);
    editor->loadBank(false);  // not there, but remembered
    chooser.choose(dir255 + "p.zyl");
    editor->loadPreset(false);
    EXPECT_EQ(alerts.texts.size(), 2u);
    editor->close();
    fx.reset();
    // TearDown closes the window through editor unless it is null, and the pointer is stale once
    // the effect is gone.
    editor = nullptr;
    auto next = another();
    CPresetSystemEditor* e = editorOf(*next);
    EXPECT_EQ(e->getCurrDir(), dir255);
    EXPECT_EQ(e->getCurrBankFile(), name);
    EXPECT_STREQ(e->getCurrPresetFile(), "p.zyl");

    // A stored text longer than 255 bytes is not taken back.
    store().setString("CurrDir", std::string(256, 'x'));
    EXPECT_STREQ(editorOf(*another())->getCurrDir(), "");
}

}  // namespace
