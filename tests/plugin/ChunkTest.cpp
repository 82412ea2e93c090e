// The host chunk: layout, restore in both byte orders, the old layout and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plugin/ImageFormat.h"
#include "plugin/PluginInfo.h"
#include "tests/plugin/TestSupport.h"

using namespace testing_support;

namespace {

// Saves and restores state directly on the effect object and compares the whole preset store, not
// just what a host can see. chunkOf and restore wrap getChunk and setChunk, and snapshots taken
// before and after a restore show whether anything in the store moved. The current layout is
// tested by patching bytes of a real chunk at fixed offsets, the old one by building chunks from
// fullOldPrograms. A restore must either succeed as a whole and select a preset, or return -1 and
// leave store, selection and host untouched.
std::vector<char> chunkOf(ZylMurmex2Effect& fx) {
    void* data = nullptr;
    const VstInt32 n = fx.getChunk(&data, false);
    if (n <= 0) return {};
    // The bytes are copied at once, so the result stays valid after later calls on the effect and
    // after its end.
    return std::vector<char>(static_cast<char*>(data), static_cast<char*>(data) + n);
}

VstInt32 restore(ZylMurmex2Effect& fx, const std::vector<char>& chunk) {
    // An exactly sized copy, so that a sanitizer sees any read past the host's bytes.
    std::unique_ptr<char[]> copy(new char[chunk.size() ? chunk.size() : 1]);
    std::memcpy(copy.get(), chunk.data(), chunk.size());
    // The copy is freed when this returns, so an effect that kept the host's pointer instead of
    // the contents would be caught by a sanitizer as well.
    return fx.setChunk(copy.get(), static_cast<VstInt32>(chunk.size()), false);
}

// Builds sixteen programs with values (p + i) / 50, at most 39 / 50 = 0.78 and so within range.
// Indexes 9 and 15 are dummies and get 9.0 on purpose, to show that values there are neither
// checked nor kept. One chosen slot can be given a bad value; the default of -1 matches no
// program.
std::vector<OldProgram> fullOldPrograms(float bad = 0.0f, int badProgram = -1, int badIndex = -1) {
    std::vector<OldProgram> programs;
    for (int p = 0; p < 16; ++p) {
        OldProgram prog{"Old " + std::to_string(p), {}};
        for (int i = 0; i < 25; ++i)
            prog.values.push_back(p == badProgram && i == badIndex ? bad : (i == 9 || i == 15) ? 9.0f : (p + i) / 50.0f);
        programs.push_back(prog);
    }
    return programs;
}

TEST(Chunk, LayoutOfTheFactoryState) {
    auto fx = makeEffect();
    const std::vector<char> c = chunkOf(*fx);
    ASSERT_EQ(c.size(), 13489u);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(c[2], 0);
    EXPECT_EQ(c[3], 2);
    EXPECT_EQ(get32(c, 4), zyl::kUniqueID);
    EXPECT_EQ(get32(c, 8), zyl::kUniqueID);
    EXPECT_EQ(c[12], '8');
    // After the 4 version bytes and the 4 ID bytes, the chunk is the bank image byte for byte,
    // which is why the ID appears a second time at 8.
    EXPECT_EQ(std::vector<char>(c.begin() + 8, c.end()), bankImage(*fx));
}

TEST(Chunk, StateRestoresInAFreshInstanceInBothByteOrders) {
    auto fx = makeEffect();
    // Selection, two values and a name all leave their defaults, so each kind of state has to make
    // the trip.
    fx->setPresetNo(7);
    fx->setParameter(4, 0.31f);
    fx->setParameter(23, 0.2f);
    fx->setPresetName("Saved state");
    const std::vector<char> saved = chunkOf(*fx);
    const StoreSnapshot store = snapshot(*fx);
    for (bool other : {false, true}) {
        auto fresh = makeEffect();
        const std::vector<char> c = other ? otherByteOrderChunk(saved) : saved;
        EXPECT_EQ(restore(*fresh, c), 0);
        EXPECT_TRUE(snapshot(*fresh) == store) << (other ? "other byte order" : "native");
        EXPECT_EQ(fresh->getPresetNo(), 7);
        EXPECT_EQ(fresh->getParameter(4), 0.31f);
        EXPECT_EQ(fresh->getParameter(23), 0.2f);
        // One applied preset gives 25 indexes times two messages. The restore must apply only the
        // selected preset, not all sixteen.
        EXPECT_EQ(countHostCalls(audioMasterAutomate), 50u);
        EXPECT_EQ(countHostCalls(audioMasterUpdateDisplay), 1u);
        EXPECT_EQ(chunkOf(*fresh), saved) << "and it saves the same bytes again";
    }
}

TEST(Chunk, CurrentPresetOfTheImageHeader) {
    auto fx = makeEffect();
    std::vector<char> c = chunkOf(*fx);
    // The selected preset is at byte 17 of the image. A number outside 0 to 15 does not refuse the
    // chunk but selects preset 0. As 20 comes right after 7, staying on the old preset would fail
    // too.
    for (int32_t current : {7, 20, -1}) {
        std::memcpy(c.data() + 8 + 17, &current, 4);
        EXPECT_EQ(restore(*fx, c), 0);
        EXPECT_EQ(fx->getPresetNo(), current == 7 ? 7 : 0) << current;
    }
}

TEST(Chunk, RefusalsChangeNothing) {
    auto fx = makeEffect();
    fx->setPresetNo(2);
    const std::vector<char> good = chunkOf(*fx);
    // The receiving effect differs from the chunk's source in both selection and value, so even a
    // partly applied chunk shows in the snapshot.
    auto other = makeEffect();
    other->setPresetNo(5);
    other->setParameter(4, 0.9f);
    const StoreSnapshot before = snapshot(*other);

    std::vector<std::vector<char>> bad;
    std::vector<char> c = good;
    // Flipping this bit turns the z of the ID into Z.
    c[4] ^= 0x20;  // foreign unique ID
    bad.push_back(c);
    c = good;
    c[3] = 3;  // unknown version
    bad.push_back(c);
    bad.emplace_back(good.begin(), good.begin() + 4);
    bad.emplace_back(good.begin(), good.begin() + 48);          // image header cut
    bad.emplace_back(good.begin(), good.end() - 1);             // body cut
    c = good;
    // These go into the header's byte count. The first claims far more bytes than were passed and
    // the second is negative, so the size must be checked before it is used in any arithmetic or
    // copy.
    const int32_t huge = 0x7fffffff, negative = -8;
    std::memcpy(c.data() + 8 + 21, &huge, 4);
    bad.push_back(c);
    std::memcpy(c.data() + 8 + 21, &negative, 4);
    bad.push_back(c);
    for (const std::vector<char>& b : bad) {
        clearHostCalls();
        EXPECT_EQ(restore(*other, b), -1) << b.size();
        EXPECT_TRUE(snapshot(*other) == before);
        EXPECT_EQ(other->getPresetNo(), 5);
        EXPECT_TRUE(hostCalls().empty());
    }
    // A null pointer with a believable size, and then good bytes with a negative size, must be
    // refused by the arguments alone.
    EXPECT_EQ(other->setChunk(nullptr, 13489, false), -1);
    EXPECT_EQ(other->setChunk(const_cast<char*>(good.data()), -1, false), -1);
    EXPECT_TRUE(snapshot(*other) == before);
}

TEST(Chunk, OldLayoutFillsAllSixteenAndSelectsItsProgram) {
    const std::vector<OldProgram> programs = fullOldPrograms();
    for (bool other : {false, true}) {
        // 16 is the first number past the last program. Like -1 it selects program 0, and the
        // programs are still loaded.
        for (int32_t current : {3, 16, -1}) {
            auto fx = makeEffect();
            std::vector<char> c = oldChunk(programs, current);
            ASSERT_EQ(c.size(), 2016u);
            if (other)
                for (size_t at = 0; at < c.size(); at += 4) {  // every word but the names
                    // After the 32-byte header each program takes 124 bytes, of which the first 24
                    // are the name. Offsets 32 to 55 are skipped, 56 is the first value, and the
                    // next name begins at 156.
                    const bool nameBytes = at >= 32 && (at - 32) % 124 < 24;
                    if (!nameBytes) std::reverse(c.begin() + static_cast<std::ptrdiff_t>(at), c.begin() + static_cast<std::ptrdiff_t>(at) + 4);
                }
            EXPECT_EQ(restore(*fx, c), 0);
            EXPECT_EQ(fx->getPresetNo(), current == 3 ? 3 : 0) << current;
            for (int p = 0; p < 16; ++p) {
                char name[25];
                zyl::readNameText(fx->getPresets()[p], name);
                EXPECT_EQ(std::string(name), "Old " + std::to_string(p));
                for (int i = 0; i < 25; ++i) {
                    // Dummies read back as 0, whether the chunk held 9.0 there or, as at 20 and
                    // 21, an ordinary number.
                    const float expected = fx->isDummy(i) ? 0.0f : (p + i) / 50.0f;
                    EXPECT_EQ(zyl::storedValue(fx->getPresets()[p], i), expected) << p << " " << i;
                }
            }
        }
    }
}

// The selection is judged against the sixteen presets of the store, not against the number of
// programs in the chunk, so 6 is valid although the chunk brings none.
TEST(Chunk, OldLayoutWithoutProgramsSelectsItsCurrentOne) {
    auto fx = makeEffect();
    const StoreSnapshot before = snapshot(*fx);
    EXPECT_EQ(restore(*fx, oldChunk({}, 6)), 0);
    EXPECT_EQ(fx->getPresetNo(), 6);
    EXPECT_TRUE(snapshot(*fx) == before);
}

// A bad value in the fifth program used to leave programs 0..3 loaded and program 4
// half loaded while the host was told the chunk was refused.
TEST(Chunk, RefusedOldChunkLeavesTheStoreAsBefore) {
    auto fx = makeEffect();
    fx->setPresetNo(2);
    fx->setParameter(4, 0.42f);
    const StoreSnapshot before = snapshot(*fx);
    clearHostCalls();
    // NaN compares false with both limits, so a check that only looks for values below 0 or above
    // 1 would let it through.
    for (float bad : {1.2f, -0.1f, std::nanf("")}) {
        EXPECT_EQ(restore(*fx, oldChunk(fullOldPrograms(bad, 4, 6), 3)), -1);
        EXPECT_TRUE(snapshot(*fx) == before) << bad;
    }
    EXPECT_EQ(fx->getPresetNo(), 2);
    EXPECT_EQ(fx->getParameter(4), 0.42f);
    EXPECT_TRUE(hostCalls().empty()) << "no preset is applied";
}

TEST(Chunk, OldLayoutShortOrOddStaysWithinItsBytes) {
    // Whatever a cut or a lying header makes of the programs, the reader stays within the
    // bytes it was given, and a refusal leaves the store as it was.
    const std::vector<char> full = oldChunk(fullOldPrograms(), 1);
    std::vector<std::vector<char>> variants;
    // The cuts fall after the ID, after the program count, one byte before and right at the end of
    // the header, inside the first name, at its end, inside the second program and one byte before
    // the end.
    for (size_t cut : {8u, 12u, 31u, 32u, 40u, 56u, 200u, 2015u})
        variants.emplace_back(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    // The largest count overflows 32 bits when multiplied by 124, and 17 is one more than the
    // store can hold.
    for (int32_t count : {1000, 0x7fffffff, -4, 17, 1}) {
        std::vector<char> c = full;
        std::memcpy(c.data() + 8, &count, 4);
        variants.push_back(c);
    }
    std::vector<char> longer = full;  // only its first 2016 bytes are copied
    longer.resize(5000, 0);
    variants.push_back(longer);
    for (const std::vector<char>& c : variants) {
        auto fx = makeEffect();
        const StoreSnapshot before = snapshot(*fx);
        const VstInt32 r = restore(*fx, c);
        // Either answer will do for these inputs. What is fixed is that -1 goes with an unchanged
        // store.
        EXPECT_TRUE(r == 0 || r == -1) << c.size();
        if (r == -1) {
            EXPECT_TRUE(snapshot(*fx) == before) << c.size();
        }
    }
    auto fx = makeEffect();
    // Twelve bytes end before the word with the selected program, so the 1 written there is out of
    // reach and preset 0 is selected.
    EXPECT_EQ(restore(*fx, std::vector<char>(full.begin(), full.begin() + 12)), 0) << "no program count: none read";
    EXPECT_EQ(fx->getPresetNo(), 0);
}

}  // namespace
