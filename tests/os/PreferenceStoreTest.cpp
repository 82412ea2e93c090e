// The file-backed preference store: where it keeps values, what comes back, what reads
// as missing, and that a failed write leaves the old value.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/Preferences.h"
#include "tests/os/OsTestSupport.h"

using namespace os_testing;

namespace {

// Counts the value's bytes only; the kind byte in front of them in the file comes on top.
constexpr size_t kLimit = 4096;

std::vector<unsigned char> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

class Preferences : public ::testing::Test {
protected:
    // A new instance per call, so a value read back through another open() does not come from the
    // instance that set it.
    std::unique_ptr<FilePreferenceStore> open() { return std::make_unique<FilePreferenceStore>(temp / "prefs", kLimit); }
    TempFolder temp;
};

TEST_F(Preferences, ValuesComeBackByteForByteInANewInstance) {
    std::string longPath = "/";
    while (longPath.size() < 254) longPath += "d/";
    longPath.resize(255, 'x');
    // The literal is split before the e because a hex escape takes every hex digit that follows,
    // so the e would become part of it. The length 3 in the last entry keeps the NUL and the b,
    // where a plain literal would end after the a.
    const std::string strings[] = {
        "", "/home/someone/Presets/", longPath, std::string("\xff\xfe\x80 Gr\xc3\xbc\xc3\x9f" "e/", 12),
        "line\nbreak", std::string("a\0b", 3),
    };
    // Exactly the limit, the largest value that must be kept. Steps of 7 run through all 256 byte
    // values, since 7 is odd.
    std::vector<unsigned char> big(kLimit);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i * 7);
    const std::vector<unsigned char> blobs[] = {{}, bytesOf(std::string("\0\1\2", 3)), big};

    for (const std::string& s : strings) {
        open()->setString("CurrDir", s);
        std::string back;
        ASSERT_TRUE(open()->copyString("CurrDir", back));
        EXPECT_EQ(back, s);
    }
    for (const auto& b : blobs) {
        open()->setBytes("DefaultBank", b.data(), b.size());
        // Starts with a stray 9, so reading the empty blob passes only if copyBytes clears what
        // was there.
        std::vector<unsigned char> back{9};
        ASSERT_TRUE(open()->copyBytes("DefaultBank", back)) << b.size();
        EXPECT_EQ(back, b);
    }
}

TEST_F(Preferences, AStringIsNoBlobAndTheLatestSetWins) {
    auto store = open();
    store->setString("K", "text");
    std::vector<unsigned char> blob;
    EXPECT_FALSE(store->copyBytes("K", blob));
    // Same key, other kind: the blob replaces the string, so the key never holds both.
    store->setBytes("K", "\1\2", 2);
    std::string text;
    EXPECT_FALSE(store->copyString("K", text));
    ASSERT_TRUE(store->copyBytes("K", blob));
    EXPECT_EQ(blob, bytesOf("\1\2"));
    store->remove("K");
    EXPECT_FALSE(open()->copyBytes("K", blob));
    store->remove("K");  // a second remove does nothing
}

TEST_F(Preferences, TheSameValueAgainIsNotRewritten) {
    auto store = open();
    // Tells a write from a skipped one by the file's inode number, which changes when a new file
    // takes the old one's place. The EXPECT_NE below gives the equal case its meaning: it shows
    // that a real write does change the number.
    auto inode = [&] {
        struct stat st {};
        ::stat(store->pathOf("CurrDir").c_str(), &st);
        return st.st_ino;
    };
    store->setString("CurrDir", "/x/");
    const auto first = inode();
    store->setString("CurrDir", "/x/");
    EXPECT_EQ(inode(), first);
    store->setBytes("CurrDir", "/x/", 3);
    EXPECT_NE(inode(), first) << "the same bytes of another kind are another value";
    std::vector<unsigned char> back;
    EXPECT_TRUE(store->copyBytes("CurrDir", back));
}

TEST_F(Preferences, WhatCannotBeAValueReadsAsMissing) {
    auto store = open();
    store->setString("Seed", "x");  // makes the folder
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
    };
    const Case cases[] = {
        {"missing", [](const std::string&) {}},
        {"empty file", [](const std::string& p) { writeWholeFile(p, {}); }},
        {"unknown kind", [](const std::string& p) { writeWholeFile(p, bytesOf("zabc")); }},
        {"one byte beyond the limit",
         [](const std::string& p) {
             // One kind byte and 4097 value bytes, against a limit of 4096.
             std::vector<unsigned char> b(kLimit + 2, 'b');
             writeWholeFile(p, b);
         }},
        {"huge sparse file",
         [](const std::string& p) {
             // The kind byte is valid, so only the size can rule the file out: 8 GiB, which as a
             // hole take up hardly any disk space.
             writeWholeFile(p, bytesOf("b"));
             ASSERT_EQ(::truncate(p.c_str(), 8ll << 30), 0);
         }},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"a pipe without a writer", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        const std::string path = store->pathOf("Value");
        std::filesystem::remove_all(path);
        c.make(path);
        std::vector<unsigned char> blob;
        std::string text;
        // Opening a pipe that has no writer for plain blocking reads waits for one, so a store
        // that did so would hang here rather than fail.
        EXPECT_FALSE(store->copyBytes("Value", blob)) << c.what;
        EXPECT_FALSE(store->copyString("Value", text)) << c.what;
    }
    std::filesystem::remove_all(store->pathOf("Value"));
    std::vector<unsigned char> tooBig(kLimit + 1, 1);
    store->setBytes("Value", tooBig.data(), tooBig.size());
    EXPECT_FALSE(std::filesystem::exists(store->pathOf("Value"))) << "a value beyond the limit is not written";
}

TEST_F(Preferences, KeysStayInsideTheFolder) {
    auto store = open();
    const char* keys[] = {"../escape", "a/b", "/etc/passwd", ".hidden", "..", ".", "%2E", "tab\there", "\xff"};
    for (const char* key : keys) {
        const std::string path = store->pathOf(key);
        ASSERT_FALSE(path.empty()) << key;
        EXPECT_EQ(std::filesystem::path(path).parent_path().string(), store->getFolder()) << key;
        // The store's temporaries start with a dot and old ones are swept when a store opens, so a
        // value under such a name could be lost.
        EXPECT_NE(std::filesystem::path(path).filename().string()[0], '.') << key;
        store->setString(key, key);
        std::string back;
        ASSERT_TRUE(store->copyString(key, back)) << key;
        EXPECT_EQ(back, key);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), std::filesystem::directory_iterator()), 1)
        << "nothing beside the store's own folder";
    std::string back;
    // If dots were escaped but percent signs left alone, this key and "." could share a file, and
    // the read below would return "other".
    store->setString("%2E", "other");
    ASSERT_TRUE(store->copyString(".", back));
    EXPECT_EQ(back, ".") << "distinct keys keep distinct files";
    // An empty path stands for a refused key: empty, null or, at 200 characters, too long.
    EXPECT_TRUE(store->pathOf("").empty());
    EXPECT_TRUE(store->pathOf(nullptr).empty());
    EXPECT_TRUE(store->pathOf(std::string(200, 'k').c_str()).empty());
}

TEST_F(Preferences, FolderFollowsXdgConfigHome) {
    const std::string id = "example.zyl.test";
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", temp / "xdg");
        EXPECT_EQ(preferenceFolder(id.c_str()), temp / "xdg" + "/" + id);
    }
    // Unset, relative and empty all count as no setting, so the folder falls back to .config under
    // HOME.
    for (std::optional<std::string> xdg : {std::optional<std::string>(), std::optional<std::string>("relative/dir"),
                                           std::optional<std::string>("")}) {
        ScopedEnv x("XDG_CONFIG_HOME", xdg);
        ScopedEnv home("HOME", temp / "home");
        EXPECT_EQ(preferenceFolder(id.c_str()), temp / "home/.config/" + id) << xdg.value_or("(unset)");
    }
    for (const char* bad : {"", ".", "..", "a/b"}) EXPECT_TRUE(preferenceFolder(bad).empty()) << bad;

    // The folder and its parents are made on the first write, private to the user.
    ScopedEnv xdg("XDG_CONFIG_HOME", temp / "deep/er/config");
    auto store = openPreferenceStore(id.c_str(), kLimit);
    store->setString("CurrDir", "/x/");
    std::string back;
    ASSERT_TRUE(openPreferenceStore(id.c_str(), kLimit)->copyString("CurrDir", back));
    EXPECT_EQ(back, "/x/");
    struct stat st;
    ASSERT_EQ(::stat((temp / "deep/er/config/" + id).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Preferences, AFailedWriteLeavesTheOldValueWhole) {
    std::vector<unsigned char> old(kLimit / 2, 'o');
    open()->setBytes("DefaultBank", old.data(), old.size());
    // Done in a child, because the file size limit and the ignored signal hold for the whole
    // process, and a lowered hard limit cannot normally be raised again.
    const int rc = runInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        // At 100 bytes the new 4096-byte value breaks off part way; the 2048 old bytes were
        // written before the limit applied.
        rlimit limit{100, 100};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        std::vector<unsigned char> fresh(kLimit, 'n');
        open()->setBytes("DefaultBank", fresh.data(), fresh.size());
        return 0;
    });
    ASSERT_EQ(rc, 0);
    std::vector<unsigned char> back;
    ASSERT_TRUE(open()->copyBytes("DefaultBank", back));
    EXPECT_EQ(back, old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp / "prefs"), std::filesystem::directory_iterator()), 1)
        << "the temporary file is gone";

    // A folder that cannot be made: the write is dropped, nothing else happens.
    writeWholeFile(temp / "file", {});
    // Its parent is a regular file, so making the folder fails whatever rights the user has, even
    // for root.
    FilePreferenceStore blocked(temp / "file/prefs", kLimit);
    blocked.setString("CurrDir", "/x/");
    std::string text;
    EXPECT_FALSE(blocked.copyString("CurrDir", text));
}

TEST_F(Preferences, TemporariesOfDeadWritersAreSweptOnlyWhenOld) {
    open()->setString("CurrDir", "/x/");
    const std::string stale = temp / "prefs/.CurrDir.AAAAAA";
    const std::string recent = temp / "prefs/.CurrDir.BBBBBB";
    writeWholeFile(stale, bytesOf("shalf"));
    writeWholeFile(recent, bytesOf("shalf"));
    // Age is what sets the two files apart: same content and name pattern, but one is dated two
    // hours back and the other was just written.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
    std::filesystem::last_write_time(stale, old);
    // Opening alone does the sweep; no read or write is needed.
    open();
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(recent)) << "a live writer's file is left alone";
}

}  // namespace
