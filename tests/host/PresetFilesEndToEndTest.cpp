// Preset and bank files through the built plug-in and the host tool under X, as a musician
// uses them: the strip's save and load buttons clicked in the window, the file chooser
// answered (a stand-in zenity or kdialog on the PATH, or the plug-in's own chooser driven
// by keys), the alert answered, and the files compared byte for byte with the codec's
// images as the host chunk carries them. Skipped without a display (failed where the run
// asks for one: tests/support/Display.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "tests/host/HostTestSupport.h"
#include "tests/os/StandInPrograms.h"
#include "tests/support/Display.h"
#include "tests/support/HostToolRun.h"

using namespace hosttest;

namespace {

// The strip's file buttons, in the window's coordinates.
constexpr const char* kSaveBank = "26 253";
constexpr const char* kLoadBank = "76 253";
constexpr const char* kSavePreset = "97 253";
constexpr const char* kLoadPreset = "156 253";

std::string click(const char* where) { return std::string("click ") + where + "; "; }
std::string rightClick(const char* where) { return std::string("click ") + where + " 3; "; }

constexpr size_t kChunkHead = 8;
constexpr size_t kImageHead = 41;

std::vector<char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void set32(std::vector<char>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// The factory state's host chunk, from the tool in a process of its own.
const std::vector<char>& factoryChunk() {
    static const std::vector<char> chunk = [] {
        const std::string folder = ::testing::TempDir() + "zyl-files-factory-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        hosttool::RunOptions options;
        options.environment = {"XDG_CONFIG_HOME=" + folder};  // no stored defaults
        const hosttool::Run run =
            hosttool::run(ZYL_HOST_TOOL, pluginPath(), {"save-chunk", "--out", folder + "/factory.chunk"}, options);
        EXPECT_EQ(run.status, 0) << run.output;
        std::vector<char> bytes = readBytes(folder + "/factory.chunk");
        std::filesystem::remove_all(folder);
        return bytes;
    }();
    return chunk;
}

// What the chunk carries after its head: the bank image.
std::vector<char> bankOf(const std::vector<char>& chunk) {
    return std::vector<char>(chunk.begin() + static_cast<std::ptrdiff_t>(kChunkHead), chunk.end());
}

std::vector<char> chunkOf(const std::vector<char>& bank) {
    std::vector<char> chunk(factoryChunk().begin(), factoryChunk().begin() + static_cast<std::ptrdiff_t>(kChunkHead));
    chunk.insert(chunk.end(), bank.begin(), bank.end());
    return chunk;
}

std::vector<char> withCurrentPreset(std::vector<char> bank, int preset) {
    set32(bank, 17, preset);
    return bank;
}

// The factory bank with every preset named LETTER00 to LETTER15 and values of its own, so
// that what a load brings and where it goes shows; `current` is the preset it selects.
std::vector<char> distinctBank(char letter, int current) {
    std::vector<char> bank = withCurrentPreset(bankOf(factoryChunk()), current);
    forEachImageBlock(bank, 0, [&](size_t pos, int32_t type, int32_t, int32_t preset) {
        if (type == 0) {
            char name[24] = {};
            std::snprintf(name, sizeof name, "%c%02d", letter, preset);
            std::memcpy(bank.data() + pos + 12, name, sizeof name);
        } else if (type == 1) {
            const int32_t param = get32(bank, pos + 12);
            const float v = static_cast<float>((preset * 5 + param * 3 + letter) % 17) / 16.0f;
            std::memcpy(bank.data() + pos + 24, &v, 4);
        }
    });
    return bank;
}

// The preset image of one preset of a bank image, as the codec writes it: its blocks under
// preset index 0 behind a header of the preset kind.
std::vector<char> presetImageOf(const std::vector<char>& bank, int preset) {
    std::vector<char> body;
    int32_t blocks = 0;
    forEachImageBlock(bank, 0, [&](size_t pos, int32_t, int32_t size, int32_t index) {
        if (index != preset) return;
        const size_t at = body.size();
        body.insert(body.end(), bank.begin() + static_cast<std::ptrdiff_t>(pos),
                    bank.begin() + static_cast<std::ptrdiff_t>(pos + 12 + static_cast<size_t>(size)));
        set32(body, at + 8, 0);
        ++blocks;
    });
    std::vector<char> image(bank.begin(), bank.begin() + static_cast<std::ptrdiff_t>(kImageHead));
    image[4] = '"';
    set32(image, 13, blocks);
    set32(image, 17, 0);
    set32(image, 21, static_cast<int32_t>(body.size()));
    image.insert(image.end(), body.begin(), body.end());
    return image;
}

// `bank` with preset `target` replaced by preset `source` of `from`, as a preset load does.
std::vector<char> withPresetFrom(const std::vector<char>& bank, int target, const std::vector<char>& from, int source) {
    std::vector<std::vector<char>> sourceBlocks;
    forEachImageBlock(from, 0, [&](size_t pos, int32_t, int32_t size, int32_t index) {
        if (index == source)
            sourceBlocks.emplace_back(from.begin() + static_cast<std::ptrdiff_t>(pos),
                                      from.begin() + static_cast<std::ptrdiff_t>(pos + 12 + static_cast<size_t>(size)));
    });
    std::vector<char> out(bank.begin(), bank.begin() + static_cast<std::ptrdiff_t>(kImageHead));
    size_t next = 0;
    forEachImageBlock(bank, 0, [&](size_t pos, int32_t, int32_t size, int32_t index) {
        if (index == target && next < sourceBlocks.size()) {
            const size_t at = out.size();
            out.insert(out.end(), sourceBlocks[next].begin(), sourceBlocks[next].end());
            set32(out, at + 8, target);
            ++next;
        } else {
            out.insert(out.end(), bank.begin() + static_cast<std::ptrdiff_t>(pos),
                       bank.begin() + static_cast<std::ptrdiff_t>(pos + 12 + static_cast<size_t>(size)));
        }
    });
    return out;
}

// An image whose unique ID alone is reversed: the file the endian-reversed load is for.
std::vector<char> idReversed(std::vector<char> image) {
    reverseAt(image, 0);
    return image;
}

// The titles of the dialogs the run reported ("dialog N: "TITLE" W x H"), in order.
std::vector<std::string> dialogTitles(const hosttool::Run& run) {
    std::vector<std::string> titles;
    std::stringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("dialog ", 0) != 0) continue;
        const size_t open = line.find('"'), close = line.rfind('"');
        if (open != std::string::npos && close > open) titles.push_back(line.substr(open + 1, close - open - 1));
    }
    return titles;
}

std::string programName(const hosttool::Run& run) {
    const std::string mark = "host program: 0 \"";
    const size_t at = run.output.find(mark);
    if (at == std::string::npos) return "(none)";
    const size_t from = at + mark.size();
    return run.output.substr(from, run.output.find("\"\n", from) - from);
}

bool leftoverSaves(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind(".zyl-save-", 0) == 0) return true;
    return false;
}

// Each test in a folder of its own: its files, its HOME and its preferences, and the
// stand-in choosers first on the PATH.
class PresetFilesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) ZYL_NO_DISPLAY("no X display");
        root = ::testing::TempDir() + "zyl-files-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
               "-" + std::to_string(getpid());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(home());
        std::filesystem::create_directories(root + "/config");
        ASSERT_FALSE(factoryChunk().empty());
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }

    std::string home() const { return root + "/home"; }
    std::string file(const std::string& name) const { return root + "/" + name; }

    // The editor with `setup` and `gestures`, its dialogs answered by `dialogs`, the
    // host's program names printed at the end; the chooser is the stand-in zenity unless
    // `environment` says otherwise.
    hosttool::Run editor(const std::vector<std::string>& setup, const std::string& gestures, const std::string& dialogs,
                         const std::vector<std::string>& environment = {}, rlim_t fileSizeLimit = RLIM_INFINITY) {
        std::map<std::string, std::string> env = {
            {"XDG_CONFIG_HOME", root + "/config"}, {"HOME", home()}, {"ZYL_FILE_CHOOSER", "zenity"}};
        for (const std::string& e : environment) env[e.substr(0, e.find('='))] = e.substr(e.find('=') + 1);
        hosttool::RunOptions options;
        for (const auto& [name, value] : env) options.environment.push_back(name + "=" + value);
        options.fileSizeLimit = fileSizeLimit;
        options.deadlineSeconds = 20;
        std::vector<std::string> args = {"editor", "--idles", "1", "--gestures", gestures, "--print-programs"};
        if (!dialogs.empty()) {
            args.push_back("--dialogs");
            args.push_back(dialogs);
        }
        args.insert(args.end(), setup.begin(), setup.end());
        hosttool::Run run = hosttool::run(ZYL_HOST_TOOL, pluginPath(), args, options);
        EXPECT_FALSE(run.timedOut) << "a dialog was left waiting: " << run.output;
        return run;
    }

    // --chunk with a file that holds `bank`.
    std::vector<std::string> startingFrom(const std::vector<char>& bank) {
        const std::string path = file("start-" + std::to_string(++chunks) + ".chunk");
        writeBytes(path, chunkOf(bank));
        return {"--chunk", path};
    }

    std::string root;
    StandInPrograms programs;
    int chunks = 0;
};

TEST_F(PresetFilesEndToEnd, SavesWriteTheCodecsImages) {
    const std::vector<char> bank = distinctBank('P', 5);
    const std::vector<std::string> start = startingFrom(bank);
    // The plug-in's own chunk of that state carries the very bank image built here.
    const std::string chunkPath = file("saved.chunk");
    const hosttool::Run saved = hosttool::run(ZYL_HOST_TOOL, pluginPath(), {"save-chunk", "--out", chunkPath, start[0], start[1]});
    ASSERT_EQ(saved.status, 0) << saved.output;
    ASSERT_EQ(bankOf(readBytes(chunkPath)), bank);

    programs.addAnswering("zenity", {file("all.zyb"), file("one.zyl")});
    const hosttool::Run run = editor(start, click(kSaveBank) + click(kSavePreset), "");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(dialogTitles(run).empty()) << run.output;
    EXPECT_EQ(readBytes(file("all.zyb")), bank);
    EXPECT_EQ(readBytes(file("one.zyl")), presetImageOf(bank, 5));
    EXPECT_EQ(programName(run), "P05");
}

TEST_F(PresetFilesEndToEnd, FilesLoadBackInBothByteOrdersAndEndianReversed) {
    // A preset file goes into the current preset (3 here), a bank file into all 16 and
    // ends on preset 0; each load is then saved by the strip again and compared.
    const std::vector<char> bank = distinctBank('P', 5);
    const std::vector<char> preset = presetImageOf(bank, 5);
    const std::vector<char> factory = bankOf(factoryChunk());
    struct Case {
        const char* what;
        std::vector<char> presetFile, bankFile;
        bool rightClick;
        bool writeProtected;
    };
    const Case cases[] = {
        {"native", preset, bank, false, false},
        {"written in the other byte order", otherByteOrderImage(preset), otherByteOrderImage(bank), false, false},
        {"native fields behind a reversed ID, endian-reversed", idReversed(preset), idReversed(bank), true, false},
        {"reversed fields behind a native ID, endian-reversed", idReversed(otherByteOrderImage(preset)),
         idReversed(otherByteOrderImage(bank)), true, false},
        {"write-protected", preset, bank, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(file("in.zyl"), c.presetFile);
        writeBytes(file("in.zyb"), c.bankFile);
        if (c.writeProtected) {
            chmod(file("in.zyl").c_str(), 0444);
            chmod(file("in.zyb").c_str(), 0444);
        }
        std::filesystem::remove_all(root + "/config");
        programs.addAnswering("zenity", {file("in.zyl"), file("out.zyl"), file("out-after-preset.zyb"), file("in.zyb"),
                                         file("out.zyb")});
        auto load = c.rightClick ? rightClick : click;
        const hosttool::Run run = editor({"--preset", "3"},
                                         load(kLoadPreset) + click(kSavePreset) + click(kSaveBank) + load(kLoadBank) +
                                             click(kSaveBank),
                                         "");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(dialogTitles(run).empty()) << run.output;
        EXPECT_EQ(readBytes(file("out.zyl")), preset);
        EXPECT_EQ(readBytes(file("out-after-preset.zyb")), withPresetFrom(withCurrentPreset(factory, 3), 3, bank, 5));
        EXPECT_EQ(readBytes(file("out.zyb")), withCurrentPreset(bank, 0));
        EXPECT_EQ(programName(run), "P00");
        std::filesystem::remove(file("in.zyl"));
        std::filesystem::remove(file("in.zyb"));
    }
}

TEST_F(PresetFilesEndToEnd, RefusedFilesChangeNothingAndShowTheAlert) {
    const std::vector<char> bank = distinctBank('P', 5);
    const std::vector<char> preset = presetImageOf(bank, 5);
    auto cut = [](const std::vector<char>& b, size_t n) { return std::vector<char>(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)); };
    std::vector<char> otherProduct = preset;
    otherProduct[0] ^= 0x20;
    struct Case {
        const char* what;
        const char* button;
        std::vector<char> bytes;
        off_t sparseSize;  // the file extended to this size without data; 0: as it is
        bool rightClick;
    };
    const Case cases[] = {
        {"a bank cut in its body", kLoadBank, cut(bank, bank.size() / 2), 0, false},
        {"a bank cut in its header", kLoadBank, cut(bank, 30), 0, false},
        {"a 5-byte preset file", kLoadPreset, cut(preset, 5), 0, false},
        {"a preset one byte short", kLoadPreset, cut(preset, preset.size() - 1), 0, false},
        {"a bank behind 8 GiB of nothing", kLoadBank, bank, off_t(8) << 30, false},
        {"another product's preset", kLoadPreset, otherProduct, 0, false},
        {"a native bank read endian-reversed", kLoadBank, bank, 0, true},
    };
    const std::vector<std::string> start = startingFrom(bank);
    long ordinaryKiB = 0;  // the first run's memory, file and all
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(file("bad"), c.bytes);
        if (c.sparseSize) {
            ASSERT_EQ(truncate(file("bad").c_str(), c.sparseSize), 0);
        }
        programs.addAnswering("zenity", {file("bad"), file("out.zyb")});
        const hosttool::Run run = editor(start, (c.rightClick ? rightClick : click)(c.button) + click(kSaveBank),
                                         "key Return | key Return");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(dialogTitles(run), std::vector<std::string>{"Zyl"}) << run.output;
        EXPECT_EQ(readBytes(file("out.zyb")), bank);
        EXPECT_EQ(programName(run), "P05");
        // Nothing of the file was read into memory.
        if (!ordinaryKiB) ordinaryKiB = run.maxResidentKiB;
        EXPECT_LT(run.maxResidentKiB, ordinaryKiB + 64 * 1024);
        std::filesystem::remove(file("bad"));
        std::filesystem::remove(file("out.zyb"));
    }
}

TEST_F(PresetFilesEndToEnd, AFailedSaveLeavesTheOldFileWholeAndShowsTheAlert) {
    const std::vector<char> old = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};
    struct Case {
        const char* what;
        const char* button;
        std::string target;
        bool oldFile;
        rlim_t fileSizeLimit;
        bool asUserOnly;  // root writes where the permissions say no
        const char* protect;  // chmod 0555 of this folder, or of the old file when empty
    };
    const Case cases[] = {
        {"a bank under a file-size limit", kSaveBank, file("limited.zyb"), true, 4096, false, nullptr},
        {"a preset into a missing folder", kSavePreset, file("missing/one.zyl"), false, RLIM_INFINITY, false, nullptr},
        {"a preset onto a folder", kSavePreset, file("folder.zyl"), false, RLIM_INFINITY, false, nullptr},
        {"a bank over a write-protected file", kSaveBank, file("protected.zyb"), true, RLIM_INFINITY, true, ""},
        {"a preset into a write-protected folder", kSavePreset, file("locked/one.zyl"), true, RLIM_INFINITY, true,
         "locked"},
    };
    std::filesystem::create_directories(file("folder.zyl"));
    std::filesystem::create_directories(file("locked"));
    const std::vector<std::string> start = startingFrom(distinctBank('P', 5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asUserOnly && geteuid() == 0) continue;
        if (c.oldFile) writeBytes(c.target, old);
        if (c.protect) chmod(*c.protect ? file(c.protect).c_str() : c.target.c_str(), *c.protect ? 0555 : 0444);
        programs.addAnswering("zenity", {c.target});
        const hosttool::Run run = editor(start, click(c.button), "key Return", {}, c.fileSizeLimit);
        if (c.protect) chmod(*c.protect ? file(c.protect).c_str() : c.target.c_str(), *c.protect ? 0755 : 0644);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(dialogTitles(run), std::vector<std::string>{"Zyl"}) << run.output;
        const std::string folder = c.target.substr(0, c.target.rfind('/'));
        if (c.oldFile) {
            EXPECT_EQ(readBytes(c.target), old);
        } else {
            EXPECT_FALSE(std::filesystem::is_regular_file(c.target));
        }
        if (std::filesystem::is_directory(folder)) {
            EXPECT_FALSE(leftoverSaves(folder));
        }
    }
}

TEST_F(PresetFilesEndToEnd, TheDesktopChoosersGetTheirArguments) {
    const std::string folder = file("chosen");
    std::filesystem::create_directories(folder);
    struct Case {
        const char* chooser;
        std::vector<std::vector<std::string>> expected;  // one a run; "~" the HOME, "@" the chosen folder
    };
    const Case cases[] = {
        {"zenity",
         {{"--file-selection", "--save", "--confirm-overwrite", "--title=Save bank", "--filename=~/",
           "--file-filter=Zyl Bank (*.zyb) | *.zyb"},
          {"--file-selection", "--save", "--confirm-overwrite", "--title=Save preset", "--filename=@/",
           "--file-filter=Zyl Preset (*.zyl) | *.zyl"},
          {"--file-selection", "--title=Load bank", "--filename=@/", "--file-filter=Zyl Bank (*.zyb) | *.zyb"},
          {"--file-selection", "--title=Load preset (endian-reversed)", "--filename=@/",
           "--file-filter=Zyl Preset (*.zyl) | *.zyl"},
          // A new process proposes the names and the folder the last one chose.
          {"--file-selection", "--save", "--confirm-overwrite", "--title=Save bank", "--filename=@/all.zyb",
           "--file-filter=Zyl Bank (*.zyb) | *.zyb"},
          {"--file-selection", "--save", "--confirm-overwrite", "--title=Save preset", "--filename=@/one.zyl",
           "--file-filter=Zyl Preset (*.zyl) | *.zyl"}}},
        {"kdialog",
         {{"--title=Save bank", "--getsavefilename", "~/", "Zyl Bank (*.zyb)"},
          {"--title=Save preset", "--getsavefilename", "@/", "Zyl Preset (*.zyl)"},
          {"--title=Load bank", "--getopenfilename", "@/", "Zyl Bank (*.zyb)"},
          {"--title=Load preset (endian-reversed)", "--getopenfilename", "@/", "Zyl Preset (*.zyl)"},
          {"--title=Save bank", "--getsavefilename", "@/all.zyb", "Zyl Bank (*.zyb)"},
          {"--title=Save preset", "--getsavefilename", "@/one.zyl", "Zyl Preset (*.zyl)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chooser);
        std::filesystem::remove_all(root + "/config");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Two saves chosen; a load answered with a path that is not whole, which counts as
        // cancelled, and one cancelled; then two saves cancelled in a new process.
        programs.addAnswering(c.chooser, {folder + "/all.zyb", folder + "/one.zyl", "all.zyb"});
        const std::vector<std::string> env = {std::string("ZYL_FILE_CHOOSER=") + c.chooser};
        const hosttool::Run first = editor({}, click(kSaveBank) + click(kSavePreset) + click(kLoadBank) +
                                               rightClick(kLoadPreset),
                                           "", env);
        ASSERT_EQ(first.status, 0) << first.output;
        const hosttool::Run second = editor({}, click(kSaveBank) + click(kSavePreset), "", env);
        ASSERT_EQ(second.status, 0) << second.output;
        EXPECT_TRUE(dialogTitles(first).empty() && dialogTitles(second).empty()) << first.output << second.output;
        for (size_t k = 0; k < c.expected.size(); ++k) {
            std::vector<std::string> expected = c.expected[k];
            for (std::string& a : expected) {
                if (const size_t at = a.find('~'); at != std::string::npos) a.replace(at, 1, home());
                if (const size_t at = a.find('@'); at != std::string::npos) a.replace(at, 1, folder);
            }
            EXPECT_EQ(programs.arguments(c.chooser, static_cast<int>(k + 1)), expected) << "run " << k + 1;
        }
        EXPECT_TRUE(programs.arguments(c.chooser, static_cast<int>(c.expected.size() + 1)).empty());
        EXPECT_EQ(readBytes(folder + "/all.zyb"), bankOf(factoryChunk()));
        EXPECT_EQ(readBytes(folder + "/one.zyl"), presetImageOf(bankOf(factoryChunk()), 0));
    }
}

TEST_F(PresetFilesEndToEnd, ThePlugInsOwnChooserDrivenByKeys) {
    // HOME holds a factory bank, a bank of P presets and a folder with a bank of Q presets;
    // every run starts on preset 5 of an R bank, with preferences of its own.
    const std::vector<char> factory = bankOf(factoryChunk());
    const std::vector<char> start = distinctBank('R', 5);
    writeBytes(home() + "/a.zyb", factory);
    writeBytes(home() + "/b.zyb", distinctBank('P', 3));
    std::filesystem::create_directories(home() + "/sub");
    writeBytes(home() + "/sub/c.zyb", distinctBank('Q', 0));
    writeBytes(home() + "/kept.zyb", {'o', 'l', 'd'});
    writeBytes(home() + "/replaced.zyb", {'o', 'l', 'd'});
    const std::vector<std::string> setup = startingFrom(start);
    struct Case {
        const char* what;
        std::string gestures;
        std::string answers;
        std::vector<std::string> titles;
        const char* program;     // the host's program at the end
        const char* savedName;   // a file in HOME that then holds the R bank
    };
    const Case cases[] = {
        {"save under a typed name, the extension added", click(kSaveBank), "type mine; key Return", {"Save bank"}, "R05",
         "mine.zyb"},
        {"save over a file: a second Return replaces it", click(kSaveBank),
         "type replaced; key Return; key Return", {"Save bank"}, "R05", "replaced.zyb"},
        {"save over a file: Escape at the question keeps it", click(kSaveBank), "type kept.zyb; key Return; key Escape",
         {"Save bank"}, "R05", nullptr},
        {"load the file selected first", click(kLoadBank), "key Return", {"Load bank"}, "Default", nullptr},
        {"load the next file down", click(kLoadBank), "key Down; key Return", {"Load bank"}, "P00", nullptr},
        {"load by typing its first letter", click(kLoadBank), "type b; key Return", {"Load bank"}, "P00", nullptr},
        {"load from a folder", click(kLoadBank), "key Home; key Return; key Return", {"Load bank"}, "Q00", nullptr},
        {"into a folder and back up", click(kLoadBank), "key Home; key Return; key BackSpace; type b; key Return",
         {"Load bank"}, "P00", nullptr},
        {"Escape cancels, also the endian-reversed load", rightClick(kLoadBank) + click(kLoadBank),
         "key Escape | key Escape", {"Load bank (endian-reversed)", "Load bank"}, "R05", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root + "/config");
        const hosttool::Run run = editor(setup, c.gestures, c.answers, {"ZYL_FILE_CHOOSER=builtin"});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(dialogTitles(run), c.titles) << run.output;
        EXPECT_EQ(programName(run), c.program) << run.output;
        if (c.savedName) {
            EXPECT_EQ(readBytes(home() + "/" + c.savedName), start);
        }
    }
    EXPECT_EQ(readBytes(home() + "/kept.zyb"), std::vector<char>({'o', 'l', 'd'}));
    EXPECT_FALSE(std::filesystem::exists(home() + "/kept.zyb.zyb"));
}

}  // namespace
