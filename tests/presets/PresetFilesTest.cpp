// Preset and bank files through the file dialogs: what is written, what loads back in
// either byte order, what is refused, and what a failed save leaves behind.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "plugin/ImageFormat.h"
#include "plugin/PluginInfo.h"
#include "tests/presets/PresetTestSupport.h"

using namespace presets_test;
using namespace testing_support;
using ImageUse = CPresetSystemEditor::ImageUse;

namespace {

// Lets one test body serve presets and banks. use picks the editor method and the image function,
// name is the file inside the test's folder, and the rest is text expected in the dialogs: noun
// ends the title, as in "Save bank", and description and extension form the filter, as in "Zyl
// Bank|zyb".
struct FileKind {
    ImageUse use;
    const char* name;
    const char* extension;
    const char* description;
    const char* noun;
};
const FileKind kPreset{ImageUse::preset, "one.zyl", "zyl", "Zyl Preset", "preset"};
const FileKind kBank{ImageUse::bank, "all.zyb", "zyb", "Zyl Bank", "bank"};

// Turns one 4-byte field round in place; at + 4 must not pass the end of b.
void reverse4(std::vector<char>& b, size_t at) { std::reverse(b.begin() + at, b.begin() + at + 4); }

// An old preset image (kind '!') or old bank image (kind '7') with 25 values per slot.
std::vector<char> oldImage(bool bank, bool otherOrder) {
    std::vector<char> b;
    put32(b, zyl::kUniqueID);
    // The layout is a 4-byte id, this kind byte, then 24 name bytes and 25 floats per slot. A
    // preset comes to 5 + 124 = 129 bytes, a bank to 5 + 16 * 124 = 1989.
    b.push_back(bank ? zyl::kKindOldBank : zyl::kKindOldPreset);
    for (int k = 0; k < (bank ? 16 : 1); ++k) {
        std::string name = "Old " + std::to_string(k);
        name.resize(24, '\0');
        b.insert(b.end(), name.begin(), name.end());
        // Steps of 1/32 are exact in a float, so the tests can compare for equality. The last
        // value of slot 15 wraps, (15 + 24) % 32 = 7, and becomes 7/32, which keeps the values
        // below 1.
        for (int i = 0; i < 25; ++i) putFloat(b, static_cast<float>((k + i) % 32) / 32.0f);
    }
    if (otherOrder) {
        // Only the id and the floats have a byte order; the kind byte and the names stay as they
        // are. The first slot begins at 5, so its floats run from 29 up to 129, where the next
        // slot begins.
        reverse4(b, 0);
        for (size_t slot = 5; slot < b.size(); slot += 24 + 100)
            for (size_t at = slot + 24; at < slot + 124; at += 4) reverse4(b, at);
    }
    return b;
}

class PresetFiles : public PresetWindowTest {
protected:
    void save(const FileKind& kind) { kind.use == ImageUse::preset ? editor->savePreset() : editor->saveBank(); }
    // The dialog opens inside this call, so the chooser must have its answer queued before.
    // reversed asks for the load that reads the fields in the opposite order to the one the id
    // shows.
    void load(const FileKind& kind, bool reversed = false) {
        kind.use == ImageUse::preset ? editor->loadPreset(reversed) : editor->loadBank(reversed);
    }
    std::vector<char> image(const FileKind& kind) { return kind.use == ImageUse::preset ? presetImage(*fx) : bankImage(*fx); }
    // Presets and host state to compare before and after a refused load.
    void expectUnchanged(const StoreSnapshot& before, long preset, const std::string& what) {
        EXPECT_TRUE(snapshot(*fx) == before) << what;
        EXPECT_EQ(fx->getPresetNo(), preset) << what;
        EXPECT_EQ(countHostCalls(audioMasterAutomate), 0u) << what << ": nothing applied";
    }
};

TEST_F(PresetFiles, SavedFilesAreTheCodecsImagesAndLoadBack) {
    for (const FileKind* kind : {&kPreset, &kBank}) {
        fx->setPresetNo(5);
        fx->setParameter(10, 0.25f);
        fx->setPresetName("Saved one");
        const std::vector<char> expected = image(*kind);
        const StoreSnapshot saved = snapshot(*fx);
        ScriptedChooser chooser;
        chooser.choose(file(kind->name));
        save(*kind);
        ASSERT_EQ(chooser.calls.size(), 1u);
        const ChooserCall& c = chooser.calls[0];
        EXPECT_EQ(c.style, CNewFileSelector::kSelectSaveFile);
        EXPECT_EQ(c.title, std::string("Save ") + kind->noun);
        EXPECT_EQ(c.defaultExtension, kind->extension);
        EXPECT_EQ(contents(file(kind->name)), expected) << kind->noun;
        EXPECT_EQ(editor->getCurrDir(), temp.path() + "/");
        EXPECT_STREQ(kind->use == ImageUse::preset ? editor->getCurrPresetFile() : editor->getCurrBankFile(), kind->name);

        // Spoil what was saved, then load it back.
        fx->setParameter(10, 0.75f);
        fx->setPresetName("Spoilt");
        fx->getPresets()[0].values[3].store(0.125f);
        chooser.choose(file(kind->name));
        load(*kind);
        ASSERT_EQ(chooser.calls.size(), 2u);
        EXPECT_EQ(chooser.calls[1].style, CNewFileSelector::kSelectFile);
        EXPECT_EQ(chooser.calls[1].title, std::string("Load ") + kind->noun);
        EXPECT_EQ(chooser.calls[1].filters, std::vector<std::string>{std::string(kind->description) + "|" + kind->extension});
        EXPECT_FALSE(chooser.calls[1].multiple);
        if (kind->use == ImageUse::bank) {
            // saved was taken on preset 5 and the load has moved to preset 0, so this equality
            // covers names and values but not the current preset.
            EXPECT_TRUE(snapshot(*fx) == saved);
            EXPECT_EQ(fx->getPresetNo(), 0) << "a bank file ends on preset 0";
        } else {
            EXPECT_EQ(fx->getPresetNo(), 5);
            EXPECT_EQ(snapshot(*fx).values[5][10], 0.25f);
            EXPECT_EQ(snapshot(*fx).names[5], saved.names[5]);
            EXPECT_EQ(presetImage(*fx), expected) << "saved again, the same bytes";
        }
    }
    // The host chunk of the same bank keeps the stored current preset.
    fx->setPresetNo(5);
    // A bank chunk is 8 bytes, the last four of them the id, followed by the image that a bank
    // file holds. The image is made on preset 5 and the effect then moves to 1, so the 5 found at
    // the end comes from the chunk.
    std::vector<char> chunk = {0, 0, 0, 2};
    put32(chunk, zyl::kUniqueID);
    const std::vector<char> bank = bankImage(*fx);
    chunk.insert(chunk.end(), bank.begin(), bank.end());
    fx->setPresetNo(1);
    ASSERT_EQ(fx->setChunk(chunk.data(), static_cast<VstInt32>(chunk.size()), false), 0);
    EXPECT_EQ(fx->getPresetNo(), 5);
}

TEST_F(PresetFiles, BothByteOrdersAndTheEndianReversedLoad) {
    fx->setPresetNo(6);
    fx->setParameter(12, 0.375f);
    fx->setPresetName("Order test");
    const StoreSnapshot written = snapshot(*fx);
    const std::vector<char> nativePreset = presetImage(*fx);
    const std::vector<char> nativeBank = bankImage(*fx);
    // Turns the id alone, so that it disagrees with the fields behind it, which is the case the
    // reversed load is for. Applied to an image already in the other order, it gives a native id
    // over reversed fields.
    auto idReversed = [](std::vector<char> b) {
        reverse4(b, 0);
        return b;
    };
    struct Case {
        const char* what;
        const FileKind* kind;
        std::vector<char> bytes;
        bool reversed;
        bool loads;
    };
    // Where id and fields agree, the plain load takes either byte order and the reversed load
    // refuses. Where they disagree, the reversed load is the one that works; a plain load of such
    // a file is not among the cases.
    const Case cases[] = {
        {"preset, native", &kPreset, nativePreset, false, true},
        {"preset, other order", &kPreset, otherByteOrderImage(nativePreset), false, true},
        {"preset, id reversed over native fields, read reversed", &kPreset, idReversed(nativePreset), true, true},
        {"preset, native id over reversed fields, read reversed", &kPreset, idReversed(otherByteOrderImage(nativePreset)), true, true},
        {"preset, native read reversed", &kPreset, nativePreset, true, false},
        {"preset, other order read reversed", &kPreset, otherByteOrderImage(nativePreset), true, false},
        {"bank, native", &kBank, nativeBank, false, true},
        {"bank, other order", &kBank, otherByteOrderImage(nativeBank), false, true},
        {"bank, id reversed over native fields, read reversed", &kBank, idReversed(nativeBank), true, true},
        {"bank, native read reversed", &kBank, nativeBank, true, false},
    };
    for (const Case& c : cases) {
        // Each case gets a new instance, so what an earlier case loaded cannot make this one pass.
        // The window is closed first because the assignment to fx destroys the old effect, and
        // editor is fetched again because it came from that effect.
        auto other = another();
        editor->close();
        fx = std::move(other);
        editor = editorOf(*fx);
        ASSERT_TRUE(editor->open(&parent));
        // A preset loads into the current slot, and written holds the changed preset in slot 6.
        // For a bank, starting away from 0 makes the move to preset 0 visible.
        fx->setPresetNo(6);
        const StoreSnapshot before = snapshot(*fx);
        writeFile(file(c.kind->name), c.bytes);
        ScriptedChooser chooser;
        RecordedAlerts alerts;
        chooser.choose(file(c.kind->name));
        clearHostCalls();
        load(*c.kind, c.reversed);
        ASSERT_EQ(chooser.calls.size(), 1u);
        EXPECT_EQ(chooser.calls[0].title, std::string("Load ") + c.kind->noun + (c.reversed ? " (endian-reversed)" : ""));
        if (c.loads) {
            EXPECT_TRUE(alerts.texts.empty()) << c.what;
            if (c.kind->use == ImageUse::bank) {
                EXPECT_TRUE(snapshot(*fx) == written) << c.what;
                EXPECT_EQ(fx->getPresetNo(), 0) << c.what;
            } else {
                EXPECT_EQ(snapshot(*fx).names[6], written.names[6]) << c.what;
                EXPECT_EQ(std::memcmp(snapshot(*fx).values[6], written.values[6], sizeof written.values[6]), 0) << c.what;
            }
        } else {
            EXPECT_EQ(alerts.texts.size(), 1u) << c.what;
            expectUnchanged(before, 6, c.what);
        }
    }
}

TEST_F(PresetFiles, OldLayoutsInBothByteOrders) {
    for (bool bank : {false, true}) {
        const FileKind& kind = bank ? kBank : kPreset;
        std::vector<StoreSnapshot> results;
        for (bool otherOrder : {false, true}) {
            // Without this reset the second byte order would start from the first one's result,
            // and a load that did nothing would still give equal snapshots. The preset is set
            // again as well, because a bank load ends on 0.
            for (int p = 0; p < 16; ++p) fx->initializePreset(p);
            fx->setPresetNo(4);
            writeFile(file(kind.name), oldImage(bank, otherOrder));
            ScriptedChooser chooser;
            RecordedAlerts alerts;
            chooser.choose(file(kind.name));
            load(kind);
            EXPECT_TRUE(alerts.texts.empty());
            results.push_back(snapshot(*fx));
        }
        EXPECT_TRUE(results[0] == results[1]) << kind.noun;
        // A preset file lands in the current slot, 4; for a bank the last slot is looked at. Value
        // 10 is then 10 / 32 = 0.3125 for the preset and (15 + 10) / 32 = 0.78125 for the bank.
        const int slot = bank ? 15 : 4;
        EXPECT_STREQ(results[0].names[slot].c_str(), bank ? "Old 15" : "Old 0") << kind.noun;
        EXPECT_EQ(results[0].values[slot][10], static_cast<float>(((bank ? 15 : 0) + 10) % 32) / 32.0f) << kind.noun;
        EXPECT_EQ(fx->getPresetNo(), bank ? 0 : 4);
    }
}

TEST_F(PresetFiles, RefusedLoadsChangeNothingAndSayWhy) {
    fx->setPresetNo(3);
    const std::vector<char> preset = presetImage(*fx);
    const std::vector<char> bank = bankImage(*fx);
    auto cut = [](const std::vector<char>& b, size_t n) { return std::vector<char>(b.begin(), b.begin() + n); };
    // Overwrites the body size, a native 4-byte integer at offset 21 of the header, and leaves the
    // body itself whole.
    auto bodySize = [](std::vector<char> b, int32_t size) {
        std::memcpy(b.data() + 21, &size, 4);
        return b;
    };
    struct Case {
        const char* what;
        const FileKind* kind;
        // Puts the case's file at the given path, or nothing for the missing one. It returns void
        // because ASSERT_EQ, used in the sparse case, needs that; a failure there leaves only the
        // lambda, and the loop goes on.
        std::function<void(const std::string&)> make;
        // A string and not a pointer, because std::strerror may reuse its buffer and two cases
        // call it.
        std::string reason;
    };
    auto bytes = [](std::vector<char> b) { return [b](const std::string& p) { writeFile(p, b); }; };
    // The cuts fall at different depths: 30 bytes end inside the 41-byte header, 849 of a preset's
    // 881 stop within its body, and 41 + 840 * 3 = 2561 hold three whole presets of a bank, which
    // must be refused and not loaded in part.
    const Case cases[] = {
        {"another product's file", &kPreset, bytes({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}), "no Zyl preset or bank file"},
        {"empty file", &kBank, bytes({}), "damaged or cut short"},
        {"five bytes of a preset", &kPreset, bytes(cut(preset, 5)), "damaged or cut short"},
        {"header cut short", &kBank, bytes(cut(bank, 30)), "damaged or cut short"},
        {"preset body cut short", &kPreset, bytes(cut(preset, preset.size() - 32)), "damaged or cut short"},
        {"bank body cut short", &kBank, bytes(cut(bank, 41 + 840 * 3)), "damaged or cut short"},
        {"negative body size", &kPreset, bytes(bodySize(preset, -40)), "damaged or cut short"},
        {"a bank file as a preset", &kPreset, bytes(bank), "no preset file"},
        {"huge sparse file", &kBank,
         [&](const std::string& p) {
             // A complete bank with a hole behind it up to 6 GiB. truncate sets the length without
             // writing data, so the case needs little disk space where the file system supports
             // sparse files.
             writeFile(p, bank);
             ASSERT_EQ(::truncate(p.c_str(), 6ll << 30), 0);
         },
         "too large"},
        {"missing file", &kPreset, [](const std::string&) {}, std::strerror(ENOENT)},
        {"a folder", &kBank, [](const std::string& p) { std::filesystem::create_directory(p); }, std::strerror(EISDIR)},
    };
    for (const Case& c : cases) {
        const std::string path = file(c.kind->name);
        // The cases share one path per kind, and an earlier one may have left a folder or the huge
        // file there. remove_all takes both and does not mind a path that is missing.
        std::filesystem::remove_all(path);
        c.make(path);
        fx->setPresetNo(3);
        const StoreSnapshot before = snapshot(*fx);
        ScriptedChooser chooser;
        RecordedAlerts alerts;
        chooser.choose(path);
        clearHostCalls();
        // Read again once the load has returned, so the check is on memory still held and not on
        // the peak. The recorders keep the dialog call and the alert text on the heap too, hence a
        // margin of 1 MiB and not zero.
        const size_t heapBefore = mallinfo2().uordblks;
        load(*c.kind);
        const size_t heapAfter = mallinfo2().uordblks;
        expectUnchanged(before, 3, c.what);
        EXPECT_LT(heapAfter, heapBefore + (1u << 20)) << c.what;
        ASSERT_EQ(alerts.texts.size(), 1u) << c.what;
        EXPECT_NE(alerts.texts[0].find(c.kind->name), std::string::npos) << alerts.texts[0];
        EXPECT_NE(alerts.texts[0].find(c.reason), std::string::npos) << c.what << ": " << alerts.texts[0];
        EXPECT_EQ(alerts.texts[0].find('\n'), std::string::npos) << "one line";
    }

    // A preset file offered as a bank: refused with the alert, and the bank load still
    // ends on preset 0 as every bank load whose file is ours does.
    std::filesystem::remove_all(file(kBank.name));
    writeFile(file(kBank.name), preset);
    const StoreSnapshot before = snapshot(*fx);
    ScriptedChooser chooser;
    RecordedAlerts alerts;
    chooser.choose(file(kBank.name));
    load(kBank);
    EXPECT_TRUE(snapshot(*fx) == before);
    EXPECT_EQ(fx->getPresetNo(), 0);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_NE(alerts.texts[0].find("no bank file"), std::string::npos) << alerts.texts[0];
}

TEST_F(PresetFiles, AWriteProtectedFileLoads) {
    fx->setPresetNo(2);
    fx->setParameter(14, 0.625f);
    const std::vector<char> bank = bankImage(*fx);
    const StoreSnapshot written = snapshot(*fx);
    // Resets the store the image was just taken from, so that the child has to load the file to
    // match written.
    for (int p = 0; p < 16; ++p) fx->initializePreset(p);
    writeFile(file(kBank.name), bank);
    ASSERT_EQ(::chmod(file(kBank.name).c_str(), 0444), 0);
    // The child may switch to a user who does not own the folder, and reaching the file needs
    // search permission on it.
    ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
    // Root may write anything: the load runs as an ordinary user then.
    const int rc = os_testing::runInChild([&] {
        // The group goes first, because after setuid the process may no longer change it. Results
        // travel as exit codes, since a gtest failure recorded in a child does not reach the
        // parent: 3 is a failed switch of user, 4 an alert, 5 a store that differs.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 3;
        ScriptedChooser chooser;
        RecordedAlerts alerts;
        chooser.choose(file(kBank.name));
        editor->loadBank(false);
        if (!alerts.texts.empty()) return 4;
        return snapshot(*fx) == written ? 0 : 5;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(contents(file(kBank.name)), bank);
}

TEST_F(PresetFiles, AFailedSaveLeavesTheOldFileWholeAndSaysSo) {
    const std::vector<char> old(5000, 'o');
    writeFile(file(kBank.name), old);
    const int rc = os_testing::runInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        // A bank image is 13481 bytes, so its write runs into this limit partway. The limit
        // belongs in the child: an ordinary process cannot raise a lowered hard limit again, and
        // the later saves in this program would hit it too.
        rlimit limit{1000, 1000};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        ScriptedChooser chooser;
        RecordedAlerts alerts;
        chooser.choose(file(kBank.name));
        editor->saveBank();
        if (alerts.texts.size() != 1) return 3;
        const std::string& t = alerts.texts[0];
        const bool named = t.find(kBank.name) != std::string::npos && t.find(std::strerror(EFBIG)) != std::string::npos &&
                           t.find("as it was") != std::string::npos;
        return named ? 0 : 4;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(contents(file(kBank.name)), old);

    struct Case {
        const char* what;
        std::string path;
        std::string reason;
    };
    std::filesystem::create_directory(file("folder.zyb"));
    const Case cases[] = {
        {"missing folder", file("missing/x.zyb"), std::strerror(ENOENT)},
        {"a folder in the way", file("folder.zyb"), std::strerror(EISDIR)},
    };
    for (const Case& c : cases) {
        ScriptedChooser chooser;
        RecordedAlerts alerts;
        chooser.choose(c.path);
        editor->saveBank();
        ASSERT_EQ(alerts.texts.size(), 1u) << c.what;
        EXPECT_NE(alerts.texts[0].find(c.reason), std::string::npos) << alerts.texts[0];
    }
    // Looks after all the failed saves, the child's included, since it worked in the same folder.
    // Subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
        EXPECT_EQ(entry.path().filename().string().find(".zyl-save-"), std::string::npos) << "a temporary file is left";
}

TEST_F(PresetFiles, SavingOverAFileKeepsItsPermissions) {
    writeFile(file(kPreset.name), {'x'});
    // With the common umask of 022 a new file would get 0644, so 0640 shows that the mode came
    // from the old file.
    ASSERT_EQ(::chmod(file(kPreset.name).c_str(), 0640), 0);
    ScriptedChooser chooser;
    chooser.choose(file(kPreset.name));
    editor->savePreset();
    struct stat st;
    ASSERT_EQ(::stat(file(kPreset.name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(contents(file(kPreset.name)), presetImage(*fx));
}

TEST_F(PresetFiles, TheRememberedFolderAndNames) {
    ScriptedChooser chooser;
    RecordedAlerts alerts;
    chooser.cancel();
    editor->loadBank(false);
    EXPECT_STREQ(editor->getCurrDir(), "");
    EXPECT_TRUE(alerts.texts.empty()) << "a cancel is no failure";

    // Chosen, though not there: remembered all the same.
    chooser.choose(file("nowhere.zyb"));
    editor->loadBank(false);
    EXPECT_EQ(editor->getCurrDir(), temp.path() + "/");
    EXPECT_STREQ(editor->getCurrBankFile(), "nowhere.zyb");

    // The save dialogs open in the last folder and propose the last name of their kind.
    chooser.choose(file("first.zyl"));
    editor->savePreset();
    chooser.cancel();
    editor->saveBank();
    // The calls are the cancelled load, the load of nowhere.zyb, the preset save and the cancelled
    // bank save. The third proposes no name although a bank name was known by then: names are kept
    // per kind, while the folder is shared.
    ASSERT_EQ(chooser.calls.size(), 4u);
    EXPECT_EQ(chooser.calls[2].defaultSaveName, "");
    EXPECT_EQ(chooser.calls[3].initialDirectory, temp.path() + "/");
    EXPECT_EQ(chooser.calls[3].defaultSaveName, "nowhere.zyb");

    // Paths that are not taken leave the remembered file alone, and say so.
    const std::vector<char> remembered = contents(file("first.zyl"));
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"no slash", "plain.zyl"},
        {"empty", ""},
        {"name of 257 bytes", temp.path() + "/" + std::string(257, 'n')},
        {"folder of 257 bytes", std::string(257, '/') + "x.zyl"},
    };
    for (const Case& c : cases) {
        // Drops the alert for nowhere.zyb and those of earlier cases, so the 2 expected below are
        // this case's refused save and refused load.
        alerts.texts.clear();
        chooser.choose(c.path);
        // Set after first.zyl was written, so that a save falling back to the remembered file
        // would put this value into it and show up in the byte comparison.
        fx->setParameter(4, 0.0625f);
        editor->savePreset();
        chooser.choose(c.path);
        editor->loadPreset(false);
        EXPECT_EQ(alerts.texts.size(), 2u) << c.what;
        EXPECT_EQ(editor->getCurrDir(), temp.path() + "/") << c.what;
        EXPECT_STREQ(editor->getCurrPresetFile(), "first.zyl") << c.what;
        EXPECT_EQ(contents(file("first.zyl")), remembered) << c.what;
        // A relative path: this looks in the working directory, where a bare name would end up if
        // it were used as it stands.
        EXPECT_FALSE(std::filesystem::exists("plain.zyl")) << c.what;
    }

    // Without a window there is no dialog at all.
    editor->close();
    editor->loadPreset(false);
    editor->saveBank();
    // Four dialogs from before the loop, then a save and a load for each of the 4 cases, make 12;
    // the two calls after close add none.
    EXPECT_EQ(chooser.calls.size(), 4u + 2 * std::size(cases));
}

// A bank file loaded in the window while the host loads its chunk on another thread:
// the store ends as one of the two, never part of each.
TEST_F(PresetFiles, AFileLoadBesideAChunkLoadLeavesOneOfThem) {
    for (int p = 0; p < 16; ++p) {
        fx->setPresetNo(p);
        // Name and value tell both slot and source. The file's values run from 0 to 15/32 and the
        // chunk's from 0.5 to 31/32, so no slot is alike in both, and a store made of parts of
        // each equals neither snapshot.
        fx->setPresetName(("File " + std::to_string(p)).c_str());
        fx->setParameter(4, static_cast<float>(p) / 32.0f);
    }
    fx->setPresetNo(0);
    ScriptedChooser chooser;
    chooser.choose(file(kBank.name));
    editor->saveBank();
    const StoreSnapshot fromFile = snapshot(*fx);

    for (int p = 0; p < 16; ++p) {
        fx->setPresetNo(p);
        fx->setPresetName(("Chunk " + std::to_string(p)).c_str());
        fx->setParameter(4, 0.5f + static_cast<float>(p) / 32.0f);
    }
    fx->setPresetNo(0);  // a bank file ends on preset 0: so does this chunk
    void* data = nullptr;
    const VstInt32 size = fx->getChunk(&data, false);
    ASSERT_GT(size, 0);
    const std::vector<char> chunk(static_cast<char*>(data), static_cast<char*>(data) + size);
    const StoreSnapshot fromChunk = snapshot(*fx);
    ASSERT_FALSE(fromFile == fromChunk);

    // Each round starts both loads at once and then looks at what they left.
    constexpr int kRounds = 400;
    // One answer for each round, queued before the thread starts; a round without one would be
    // reported as an unexpected dialog.
    for (int r = 0; r < kRounds; ++r) chooser.choose(file(kBank.name));
    // start releases both loads together, and done holds both threads until both loads are over.
    // The host thread then waits at start while the snapshot is taken, so it does not read a store
    // that is being loaded.
    std::barrier start(2), done(2);
    std::thread host([&] {
        for (int r = 0; r < kRounds; ++r) {
            std::vector<char> copy = chunk;
            start.arrive_and_wait();
            // Later and later in the file load, so that some rounds overlap its reading.
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(r % 100);
            while (std::chrono::steady_clock::now() < until) {
            }
            fx->setChunk(copy.data(), static_cast<VstInt32>(copy.size()), false);
            done.arrive_and_wait();
        }
    });
    int mixed = 0;
    for (int r = 0; r < kRounds; ++r) {
        start.arrive_and_wait();
        editor->loadBank(false);
        done.arrive_and_wait();
        const StoreSnapshot after = snapshot(*fx);
        // Counted here and checked after the join: an ASSERT that left this loop would destroy a
        // thread that is still joinable, which calls std::terminate.
        if (!(after == fromFile || after == fromChunk)) ++mixed;
    }
    host.join();
    EXPECT_EQ(mixed, 0) << "rounds that left a mix of the file and the chunk, of " << kRounds;
    EXPECT_EQ(fx->getPresetNo(), 0);
}

}  // namespace
