// Preset, bank and MIDI map images: layout, both byte orders, the old layouts and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "plugin/ImageFormat.h"
#include "plugin/PluginInfo.h"
#include "presets/CPresetSystemEditor.h"
#include "tests/plugin/TestSupport.h"

using namespace testing_support;
using ImageUse = CPresetSystemEditor::ImageUse;
using ImageResult = CPresetSystemEditor::ImageResult;

namespace {

// Gives each test a new effect with its editor, plus builders that put images together block by
// block. The builders write in native byte order and check nothing, so tests can also make images
// that the writers would never produce.
class Images : public ::testing::Test {
protected:
    void SetUp() override {
        fx = makeEffect();
        // The editor belongs to fx and must not be deleted here. A failed ASSERT in SetUp keeps
        // the test body from running.
        editor = static_cast<CPresetSystemEditor*>(fx->getEditor());
        ASSERT_NE(editor, nullptr);
    }
    // Reads bytes from an exactly sized heap copy, so that a sanitizer sees any overread.
    ImageResult read(const std::vector<char>& bytes, ImageUse use) {
        std::unique_ptr<char[]> copy(new char[bytes.size() ? bytes.size() : 1]);
        std::memcpy(copy.get(), bytes.data(), bytes.size());
        return editor->readImage(copy.get(), bytes.size(), use);
    }
    // A bank image whose body is only the given blocks.
    std::vector<char> bank(const std::vector<char>& blocks, int32_t count, int32_t current) {
        // The header takes 41 bytes: id at 0, kind at 4, version at 5, parameter count at 9, block
        // count at 13, current preset at 17, body size at 21 and sixteen zero bytes from 25. The
        // block count is the caller's word and is not checked against the blocks.
        std::vector<char> b;
        put32(b, zyl::kUniqueID);
        b.push_back(zyl::kKindBank);
        put32(b, zyl::kImageVersion);
        put32(b, 25);
        put32(b, count);
        put32(b, current);
        put32(b, static_cast<int32_t>(blocks.size()));
        for (int i = 0; i < 4; ++i) put32(b, 0);
        b.insert(b.end(), blocks.begin(), blocks.end());
        return b;
    }
    // Both kinds share one header, so a preset image is a bank image with another kind byte at
    // offset 4.
    std::vector<char> preset(const std::vector<char>& blocks, int32_t count) {
        std::vector<char> b = bank(blocks, count, 0);
        b[4] = zyl::kKindPreset;
        return b;
    }
    // Appends 168 bytes: type 0, the payload size 156 and the preset index, then the name padded
    // with NULs to 156.
    static void nameBlock(std::vector<char>& b, int32_t preset, const std::string& name) {
        put32(b, 0);
        put32(b, 156);
        put32(b, preset);
        std::string payload = name;
        payload.resize(156, '\0');
        b.insert(b.end(), payload.begin(), payload.end());
    }
    // Appends 32 bytes. The size field says 20 because it leaves out the first three integers; the
    // value sits at offset 24 of the block.
    static void valueBlock(std::vector<char>& b, int32_t preset, int32_t param, float v, int32_t type = 1) {
        put32(b, type);
        put32(b, 20);
        put32(b, preset);
        put32(b, param);
        put32(b, 0);
        put32(b, 0);
        putFloat(b, v);
        put32(b, 0);
    }

    std::unique_ptr<ZylMurmex2Effect> fx;
    CPresetSystemEditor* editor = nullptr;
};

TEST_F(Images, WritersGiveTheDocumentedLayout) {
    const std::vector<char> b = bankImage(*fx);
    // 41 header bytes and 16 presets of 840 bytes, each a name block of 168 and 21 parameter
    // blocks of 32. That makes 22 blocks per preset, hence the block count of 352.
    ASSERT_EQ(b.size(), 13481u);
    EXPECT_EQ(get32(b, 0), zyl::kUniqueID);
    EXPECT_EQ(b[4], '8');
    EXPECT_EQ(get32(b, 5), 0x01000000);
    EXPECT_EQ(get32(b, 9), 25);
    EXPECT_EQ(get32(b, 13), 352);
    EXPECT_EQ(get32(b, 17), 0);
    EXPECT_EQ(get32(b, 21), 13440);
    for (int i = 25; i < 41; ++i) EXPECT_EQ(b[i], 0);
    // Preset 1's name block and its first parameter block.
    const size_t p1 = 41 + 840;
    EXPECT_EQ(get32(b, p1), 0);
    EXPECT_EQ(get32(b, p1 + 4), 156);
    EXPECT_EQ(get32(b, p1 + 8), 1);
    EXPECT_EQ(std::string(b.data() + p1 + 12), "Basic II");
    EXPECT_EQ(get32(b, p1 + 168), 1);
    EXPECT_EQ(get32(b, p1 + 168 + 4), 20);
    EXPECT_EQ(get32(b, p1 + 168 + 8), 1);
    EXPECT_EQ(get32(b, p1 + 168 + 12), 0);
    EXPECT_EQ(getFloat(b, p1 + 168 + 24), 1.0f);
    // The tenth parameter block of a preset is index 10: 9 is left out.
    EXPECT_EQ(get32(b, p1 + 168 + 9 * 32 + 12), 10);

    // A preset image holds the current preset alone, 41 + 840 bytes, and its index field stays 0
    // although preset 5 is selected. The bank image does record the 5.
    fx->setPresetNo(5);
    const std::vector<char> p = presetImage(*fx);
    ASSERT_EQ(p.size(), 881u);
    EXPECT_EQ(p[4], '"');
    EXPECT_EQ(get32(p, 13), 22);
    EXPECT_EQ(get32(p, 17), 0);
    EXPECT_EQ(get32(p, 21), 840);
    EXPECT_EQ(std::string(p.data() + 41 + 12), "Wide Spread");
    EXPECT_EQ(get32(bankImage(*fx), 17), 5);
}

TEST_F(Images, BankRoundTripInBothByteOrders) {
    // A changed selection, value and name make the saved state differ from the factory presets, so
    // a read that did nothing would fail.
    fx->setPresetNo(4);
    fx->setParameter(10, 0.25f);
    fx->setPresetName("Kept");
    const StoreSnapshot saved = snapshot(*fx);
    const std::vector<char> native = bankImage(*fx);
    for (bool other : {false, true}) {
        auto fresh = makeEffect();
        auto* e = static_cast<CPresetSystemEditor*>(fresh->getEditor());
        // The reader isn't told which order it gets; it has to find out from the image.
        const std::vector<char> image = other ? otherByteOrderImage(native) : native;
        ASSERT_EQ(e->readImage(image.data(), image.size(), ImageUse::bank), ImageResult::read);
        EXPECT_TRUE(snapshot(*fresh) == saved) << (other ? "other byte order" : "native");
        EXPECT_EQ(fresh->getPresetNo(), 4);
        EXPECT_EQ(fresh->getParameter(10), 0.25f);
    }
}

TEST_F(Images, PresetRoundTripInBothByteOrders) {
    fx->setPresetNo(7);
    fx->setParameter(19, 0.8f);
    const std::vector<char> native = presetImage(*fx);
    for (bool other : {false, true}) {
        auto fresh = makeEffect();
        auto* e = static_cast<CPresetSystemEditor*>(fresh->getEditor());
        // The target is preset 2 while the image was taken from preset 7, so a reader that
        // followed the source index would be noticed.
        fresh->setPresetNo(2);
        const std::vector<char> image = other ? otherByteOrderImage(native) : native;
        ASSERT_EQ(e->readImage(image.data(), image.size(), ImageUse::preset), ImageResult::read);
        EXPECT_EQ(fresh->getPresetNo(), 2) << "a preset image goes into the current preset";
        char name[25];
        zyl::readNameText(fresh->getPresets()[2], name);
        EXPECT_STREQ(name, "Pingy");
        EXPECT_EQ(fresh->getParameter(19), 0.8f);
        EXPECT_EQ(zyl::storedValue(fresh->getPresets()[2], 10), 1.0f);
    }
}

TEST_F(Images, ForeignIdOtherKindsAndDamagedImagesReadNothing) {
    const std::vector<char> full = bankImage(*fx);
    // Overwrites bytes of a full bank image in place: with(21, bytesOf(-1)) changes just the body
    // size and keeps the length.
    auto with = [&](size_t at, std::vector<char> bytes) {
        std::vector<char> b = full;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    auto bytesOf = [](int32_t v) {
        std::vector<char> b;
        put32(b, v);
        return b;
    };
    // Keeps the first n bytes while the header goes on claiming the full size: cutting 840 bytes
    // leaves a 12600-byte body announced as 13440.
    auto cut = [&](size_t n) { return std::vector<char>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)); };
    struct Case {
        const char* what;
        std::vector<char> bytes;
        ImageUse use;
        ImageResult result;
    };
    const Case cases[] = {
        {"foreign id", with(0, {'X'}), ImageUse::bank, ImageResult::notOurs},
        {"four bytes", cut(4), ImageUse::bank, ImageResult::damaged},
        {"preset kind to the bank loader", with(4, {zyl::kKindPreset}), ImageUse::bank, ImageResult::otherKind},
        {"bank kind to the preset loader", full, ImageUse::preset, ImageResult::otherKind},
        {"MIDI map kind", with(4, {zyl::kKindMidiMap}), ImageUse::bank, ImageResult::otherKind},
        {"kind byte only", cut(5), ImageUse::bank, ImageResult::damaged},
        {"header cut short", cut(40), ImageUse::bank, ImageResult::damaged},
        {"header alone", cut(41), ImageUse::bank, ImageResult::damaged},
        {"one preset short", cut(full.size() - 840), ImageUse::bank, ImageResult::damaged},
        {"one byte short", cut(full.size() - 1), ImageUse::bank, ImageResult::damaged},
        {"negative body size", with(21, bytesOf(-1)), ImageUse::bank, ImageResult::damaged},
        {"huge body size", with(21, bytesOf(0x7fffffff)), ImageUse::bank, ImageResult::damaged},
        {"native order read reversed", full, ImageUse::bank, ImageResult::damaged},
        {"old bank slots short of a name", [&] {
             // Sixteen names of 24 bytes after the five bytes of id and kind need 389 bytes; this
             // image has 388.
             std::vector<char> b = cut(5);
             b[4] = zyl::kKindOldBank;
             b.resize(5 + 16 * 24 - 1);
             return b;
         }(), ImageUse::bank, ImageResult::damaged},
        {"old preset short of its name", [&] {
             // Id, kind and name need 5 + 24 = 29 bytes, one more than there are.
             std::vector<char> b = cut(28);
             b[4] = zyl::kKindOldPreset;
             return b;
         }(), ImageUse::preset, ImageResult::damaged},
        {"beyond any image of ours", [&] {
             std::vector<char> b = full;
             b.resize(zyl::kMaxImageSize + 1);
             return b;
         }(), ImageUse::bank, ImageResult::tooLarge},
    };
    // Preset 6 is selected so that a failed read falling back to preset 0 would show.
    fx->setPresetNo(6);
    const StoreSnapshot before = snapshot(*fx);
    for (const Case& c : cases) {
        clearHostCalls();
        std::unique_ptr<char[]> copy(new char[c.bytes.size()]);
        std::memcpy(copy.get(), c.bytes.data(), c.bytes.size());
        // The flag is tied to the text of one row, so a new wording in the table has to be
        // repeated here.
        const bool reversed = std::string(c.what) == "native order read reversed";
        EXPECT_EQ(editor->readImage(copy.get(), c.bytes.size(), c.use, reversed), c.result) << c.what;
        EXPECT_TRUE(snapshot(*fx) == before) << c.what;
        EXPECT_EQ(fx->getPresetNo(), 6) << c.what;
        EXPECT_TRUE(hostCalls().empty()) << c.what;
    }
}

TEST_F(Images, CurrentPresetOutsideTheStoreSelectsPresetZero) {
    for (int32_t current : {20, -1}) {
        // Selected again on each pass; otherwise the 0 left by the first pass would satisfy the
        // second.
        fx->setPresetNo(6);
        std::vector<char> b = bankImage(*fx);
        std::memcpy(b.data() + 17, &current, 4);
        ASSERT_EQ(read(b, ImageUse::bank), ImageResult::read);
        EXPECT_EQ(fx->getPresetNo(), 0) << current;
    }
}

TEST_F(Images, BankWithOnePresetTouchesOnlyThatPreset) {
    // Written straight into the store, so that preset 3 differs from the template before the read
    // and its reset can be seen.
    fx->getPresets()[3].values[4].store(0.77f);
    const StoreSnapshot before = snapshot(*fx);
    std::vector<char> blocks;
    nameBlock(blocks, 3, "Only three");
    valueBlock(blocks, 3, 5, 0.4f);
    valueBlock(blocks, 17, 5, 0.4f);  // preset index outside the store: skipped
    valueBlock(blocks, 3, 40, 0.4f);  // parameter index outside 0..24: skipped
    // The count of 4 includes the two blocks that are skipped. The current preset 9 is taken over
    // even though the image has no blocks for it.
    ASSERT_EQ(read(bank(blocks, 4, 9), ImageUse::bank), ImageResult::read);
    const StoreSnapshot after = snapshot(*fx);
    for (int p = 0; p < 16; ++p) {
        if (p == 3) continue;
        EXPECT_EQ(after.names[p], before.names[p]) << p;
        EXPECT_EQ(std::memcmp(after.values[p], before.values[p], sizeof after.values[p]), 0) << p;
    }
    // The stored name is 24 bytes: ten characters and fourteen NULs.
    EXPECT_EQ(after.names[3], std::string("Only three").append(14, '\0'));
    EXPECT_EQ(after.values[3][4], 0.5f) << "reset to the template before filling";
    EXPECT_EQ(after.values[3][5], 0.4f);
    EXPECT_EQ(fx->getPresetNo(), 9);
}

// Puts a value block before the name block of the same preset. In a bank the name block resets the
// preset and the 0.9 is lost; in a preset image it stays.
TEST_F(Images, NameBlockResetsInBanksButNotInPresets) {
    std::vector<char> blocks;
    valueBlock(blocks, 0, 4, 0.9f);
    nameBlock(blocks, 0, "Late name");
    ASSERT_EQ(read(bank(blocks, 2, 0), ImageUse::bank), ImageResult::read);
    EXPECT_EQ(zyl::storedValue(fx->getPresets()[0], 4), 0.5f) << "the bank's name block reset preset 0";
    ASSERT_EQ(read(preset(blocks, 2), ImageUse::preset), ImageResult::read);
    EXPECT_EQ(zyl::storedValue(fx->getPresets()[0], 4), 0.9f) << "a preset image keeps values read before its name";
    char name[25];
    zyl::readNameText(fx->getPresets()[0], name);
    EXPECT_STREQ(name, "Late name");
}

TEST_F(Images, BankValuesOutOfRangeAreClampedAndReported) {
    // The name is full of printf conversions and has to appear in the report as plain text. The
    // image below has no name block, so this name stays in place.
    fx->setPresetName("50%s%n%d");
    std::vector<char> blocks;
    valueBlock(blocks, 0, 4, 1.5f);
    valueBlock(blocks, 0, 5, -2.0f);
    valueBlock(blocks, 0, 6, std::nanf(""));
    // A failing ASSERT inside the lambda leaves just the lambda; the checks below would still run.
    const std::string err = captureStderr([&] { ASSERT_EQ(read(bank(blocks, 3, 0), ImageUse::bank), ImageResult::read); });
    EXPECT_NE(err.find("Invalid parameter 4 value 1.500000 on load of preset 0 50%s%n%d\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Invalid parameter 5 value -2.000000 on load of preset 0 50%s%n%d\n"), std::string::npos) << err;
    EXPECT_EQ(zyl::storedValue(fx->getPresets()[0], 4), 1.0f);
    EXPECT_EQ(zyl::storedValue(fx->getPresets()[0], 5), 0.0f);
    // NaN ends up as 0, like a value that is too low.
    EXPECT_EQ(zyl::storedValue(fx->getPresets()[0], 6), 0.0f);
}

// The name fills all 24 bytes without a NUL, so the report has to stop at the field's width and
// not search for an end.
TEST_F(Images, SavingABankClampsAndReportsWithTheRawName) {
    const char name[24] = {'N', 'o', ' ', 'N', 'U', 'L', '%', 's', '%', 'n', 'x', 'x',
                           'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'Z'};
    zyl::writeName(fx->getPresets()[2], name);
    // Stored directly, as a value this far out of range is what saving has to cope with.
    fx->getPresets()[2].values[16].store(7.0f);
    std::vector<char> b;
    const std::string err = captureStderr([&] { b = bankImage(*fx); });
    EXPECT_EQ(err, "Invalid parameter 16 value 7.000000 on save of preset 2 " + std::string(name, 24) + "\n");
    // Preset 2 starts at 41 + 2 * 840 = 1721 and its parameter blocks 168 later. Parameter 16 is
    // in block 14 because two indices below it are left out, 9 being one. The value is 24 bytes
    // into the block.
    EXPECT_EQ(getFloat(b, 41 + 2 * 840 + 168 + 14 * 32 + 24), 1.0f);
}

// A bank clamps a bad value, but a preset image is refused as a whole: the 1.5 also undoes the
// name and the 0.2 read before it. The result is still ImageResult::read, so the refusal shows in
// the store and not in the return value.
TEST_F(Images, PresetImageRefusalsLeaveThePresetAsItWas) {
    fx->setPresetNo(3);
    const StoreSnapshot before = snapshot(*fx);
    std::vector<char> blocks;
    nameBlock(blocks, 0, "Refused");
    valueBlock(blocks, 0, 4, 0.2f);
    valueBlock(blocks, 0, 5, 1.5f);
    clearHostCalls();
    ASSERT_EQ(read(preset(blocks, 3), ImageUse::preset), ImageResult::read);
    EXPECT_TRUE(snapshot(*fx) == before);
    EXPECT_TRUE(hostCalls().empty()) << "nothing applied, no display refresh";

    ASSERT_EQ(read(preset(blocks, -1), ImageUse::preset), ImageResult::read);
    EXPECT_TRUE(snapshot(*fx) == before) << "negative block count";
}

// The old layout has no header beyond id and kind: a 24-byte name and 25 floats follow, 4 + 1 + 24
// + 100 = 129 bytes.
TEST_F(Images, OldPresetImageSkipsDummyFloats) {
    std::vector<char> b;
    put32(b, zyl::kUniqueID);
    b.push_back(zyl::kKindOldPreset);
    std::string name = "Old one";
    name.resize(24, '\0');
    b.insert(b.end(), name.begin(), name.end());
    for (int i = 0; i < 25; ++i) putFloat(b, i == 9 ? 5.0f : i / 25.0f);  // 5.0 in a dummy is never read
    ASSERT_EQ(b.size(), 129u);
    fx->setPresetNo(1);
    ASSERT_EQ(read(b, ImageUse::preset), ImageResult::read);
    for (int i = 0; i < 25; ++i) {
        if (!fx->isDummy(i)) {
            EXPECT_EQ(zyl::storedValue(fx->getPresets()[1], i), i / 25.0f) << i;
        }
    }
    // The slot holds 0, not the 5.0 of the image.
    EXPECT_EQ(zyl::storedValue(fx->getPresets()[1], 9), 0.0f);
    char text[25];
    zyl::readNameText(fx->getPresets()[1], text);
    EXPECT_STREQ(text, "Old one");

    // The other byte order, and a refusal.
    std::vector<char> swapped = b;
    // Only the id is reversed here; the kind byte and the name are single bytes and have no order.
    for (size_t at : {size_t{0}}) std::reverse(swapped.begin() + at, swapped.begin() + at + 4);
    // Float i covers the bytes from 29 + 4 * i up to 33 + 4 * i.
    for (int i = 0; i < 25; ++i) std::reverse(swapped.begin() + 29 + 4 * i, swapped.begin() + 33 + 4 * i);
    fx->setPresetNo(2);
    ASSERT_EQ(read(swapped, ImageUse::preset), ImageResult::read);
    EXPECT_EQ(zyl::storedValue(fx->getPresets()[2], 24), 24 / 25.0f);
    const StoreSnapshot before = snapshot(*fx);
    std::vector<char> bad = b;
    const float v = 1.2f;
    // Parameter 3, at offset 41, gets 1.2. One value out of range is enough to refuse the whole
    // old preset.
    std::memcpy(bad.data() + 29 + 4 * 3, &v, 4);
    ASSERT_EQ(read(bad, ImageUse::preset), ImageResult::read);
    EXPECT_TRUE(snapshot(*fx) == before);
}

TEST_F(Images, OldBankImageFillsSlotsAndRefusesWhole) {
    // Values are (k + i) / 64, which a float holds exactly and which peak at 39 / 64, inside 0..1.
    // They differ between neighbouring slots and parameters, so an offset error shows. A badSlot
    // of -1 matches no slot.
    auto oldBank = [](float bad, int badSlot) {
        std::vector<char> b;
        put32(b, zyl::kUniqueID);
        b.push_back(zyl::kKindOldBank);
        for (int k = 0; k < 16; ++k) {
            std::string name = "Slot " + std::to_string(k);
            name.resize(24, '\0');
            b.insert(b.end(), name.begin(), name.end());
            for (int i = 0; i < 25; ++i) putFloat(b, k == badSlot && i == 7 ? bad : (k + i) / 64.0f);
        }
        return b;
    };
    ASSERT_EQ(read(oldBank(0.0f, -1), ImageUse::bank), ImageResult::read);
    // The image built here carries no current preset, and preset 0 is selected after the read.
    EXPECT_EQ(fx->getPresetNo(), 0);
    EXPECT_EQ(zyl::storedValue(fx->getPresets()[15], 24), (15 + 24) / 64.0f);
    char name[25];
    zyl::readNameText(fx->getPresets()[15], name);
    EXPECT_STREQ(name, "Slot 15");

    auto other = makeEffect();
    auto* e = static_cast<CPresetSystemEditor*>(other->getEditor());
    const StoreSnapshot before = snapshot(*other);
    const std::vector<char> bad = oldBank(-0.5f, 9);
    e->readImage(bad.data(), bad.size(), ImageUse::bank);
    EXPECT_TRUE(snapshot(*other) == before) << "slots 0..8 were read, and all are put back";
}

TEST_F(Images, LyingCountsAndSizesStayWithinTheBytes) {
    const std::vector<char> full = bankImage(*fx);
    std::vector<char> lying = full;
    // The walk over the blocks has to end with the body, whatever the count says; a wrong count
    // alone does not make the image damaged.
    for (int32_t v : {0x7fffffff, -1, -0x7fffffff}) {
        std::memcpy(lying.data() + 13, &v, 4);  // block count
        EXPECT_EQ(read(lying, ImageUse::bank), ImageResult::read);
    }
    std::vector<char> hugeBlock = full;
    // Added to the block's 12-byte head and its offset 41, this size no longer fits in 32 signed
    // bits, so an end computed that way would wrap to a negative number.
    const int32_t huge = 0x7ffffff0;
    std::memcpy(hugeBlock.data() + 41 + 4, &huge, 4);
    EXPECT_EQ(read(hugeBlock, ImageUse::bank), ImageResult::read);
    // Direct callers with counts that describe no data.
    editor->BufferToBankOld(full.data(), false, 16, -3);
    // Nothing is asserted for these calls: they just have to return without touching bytes they
    // should not.
    editor->BufferToPresetOld(full.data(), false, -5);
    editor->BufferToMidiOld(full.data(), false, -1);
}

// Values from index 25 on make up the map, so 26 is block 1 and 29 is block 4.
TEST_F(Images, MidiMapRoundTrip) {
    fx->setParameter(26, 0.25f);
    fx->setParameter(29, 0.75f);
    char* out = nullptr;
    const int n = editor->MidiToBuffer(&out);
    // MidiToBuffer hands over an array made with new[], so the bytes are copied and the array is
    // released before any ASSERT can leave the test.
    std::vector<char> m(out, out + n);
    delete[] out;
    ASSERT_EQ(n, 41 + 21 * 32);
    EXPECT_EQ(m[4], 0x0c);
    EXPECT_EQ(get32(m, 41), 2);
    EXPECT_EQ(getFloat(m, 41 + 32 + 24), 0.25f) << "the block of index 1 holds value 26";

    auto fresh = makeEffect();
    auto* e = static_cast<CPresetSystemEditor*>(fresh->getEditor());
    newpresetheader h;
    // BufferToMidi takes the header and the body apart: the header is copied into an object of its
    // own type, and the blocks start at byte 41.
    std::memcpy(&h, m.data(), sizeof h);
    e->BufferToMidi(m.data() + 41, &h, false);
    EXPECT_EQ(fresh->getParameter(26), 0.25f);
    EXPECT_EQ(fresh->getParameter(29), 0.75f);
}

}  // namespace
