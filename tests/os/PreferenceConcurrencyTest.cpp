// One preference key written and read by several processes and threads at once: every
// read is a whole value that some writer set, never a mix of two.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/Preferences.h"
#include "tests/os/OsTestSupport.h"

using namespace os_testing;

namespace {

// Above the longest value the writers make, 1000 + 59999 = 60999 bytes, so none is refused for its
// size.
constexpr size_t kLimit = 65536;
// Below 256, so the write number fits the one byte that valueOf keeps for it.
constexpr int kWrites = 150;
constexpr int kReads = 1500;

// Writer w's value number i: its own byte, a length that changes with i.
std::vector<unsigned char> valueOf(int writer, int i) {
    // Writer 1's write 2 gives 15838 + 104729 = 120567, which leaves 567, so 1567 bytes. Lengths
    // jump between writes, so a value cut short or run on into another shows up by size as well as
    // by content.
    const size_t length = 1000 + static_cast<size_t>((i * 7919 + writer * 104729) % 60000);
    std::vector<unsigned char> v(length, static_cast<unsigned char>('A' + writer));
    v[0] = static_cast<unsigned char>(i & 0xff);  // the write number, so consecutive values differ
    return v;
}

// 0 when v is whole: one writer's byte throughout and one of its lengths.
int checkWhole(const std::vector<unsigned char>& v, int writers) {
    // Results 1 to 4 name the check that failed: too short, unknown writer, mixed bytes, or a
    // length and write number that no single write has.
    if (v.size() < 2) return 1;
    const unsigned char fill = v[1];
    const int writer = fill - 'A';
    if (writer < 0 || writer >= writers) return 2;
    // Starts at 1, because byte 0 holds the write number and not the fill.
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i] != fill) return 3;
    for (int i = 0; i < kWrites; ++i)
        if (valueOf(writer, i).size() == v.size() && v[0] == (i & 0xff)) return 0;
    return 4;
}

TEST(PreferenceConcurrency, ProcessesSeeWholeValuesOnly) {
    TempFolder temp;
    const std::string folder = temp / "prefs";
    // Seeded before the first fork, so a reader that starts ahead of the writers still finds a
    // value; a missing one counts as a failure.
    FilePreferenceStore(folder, kLimit).setBytes("Memo", valueOf(0, 0).data(), valueOf(0, 0).size());
    constexpr int writers = 3, readers = 3;
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child has to leave through _exit: returning would run temp's destructor and delete
        // the folder under the other processes.
        if (pid == 0) {
            FilePreferenceStore store(folder, kLimit);
            for (int i = 0; i < kWrites; ++i) {
                const auto v = valueOf(w, i);
                store.setBytes("Memo", v.data(), v.size());
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (int r = 0; r < readers; ++r) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0; i < kReads; ++i) {
                FilePreferenceStore store(folder, kLimit);  // a new instance each time, like a new plug-in
                std::vector<unsigned char> v;
                // Exit 10 means no value was found; 11 to 14 carry checkWhole's result, so 13 is a
                // value with mixed bytes.
                if (!store.copyBytes("Memo", v)) ::_exit(10);
                if (const int bad = checkWhole(v, writers)) ::_exit(10 + bad);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The printed status is the raw wait status: exit 13 reads as 13 * 256 = 3328.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << pid << " status " << status;
    }
    std::vector<unsigned char> last;
    ASSERT_TRUE(FilePreferenceStore(folder, kLimit).copyBytes("Memo", last));
    EXPECT_EQ(checkWhole(last, writers), 0);
}

TEST(PreferenceConcurrency, ANewInstanceSeesTheLatestValue) {
    TempFolder temp;
    const std::string folder = temp / "prefs";
    for (int i = 0; i < 5; ++i) {
        // The writing process is gone before the read, and this one never held the value, so it
        // has to come from the folder.
        ASSERT_EQ(runInChild([&] {
                      const auto v = valueOf(1, i);
                      FilePreferenceStore(folder, kLimit).setBytes("DefaultPreset", v.data(), v.size());
                      return 0;
                  }),
                  0);
        std::vector<unsigned char> back;
        ASSERT_TRUE(FilePreferenceStore(folder, kLimit).copyBytes("DefaultPreset", back));
        EXPECT_EQ(back, valueOf(1, i));
    }
    ASSERT_EQ(runInChild([&] {
                  FilePreferenceStore(folder, kLimit).remove("DefaultPreset");
                  return 0;
              }),
              0);
    std::vector<unsigned char> back;
    EXPECT_FALSE(FilePreferenceStore(folder, kLimit).copyBytes("DefaultPreset", back));
}

TEST(PreferenceConcurrency, ThreadsOfOneProcessSeeWholeValuesOnly) {
    TempFolder temp;
    const std::string folder = temp / "prefs";
    FilePreferenceStore(folder, kLimit).setBytes("Memo", valueOf(0, 0).data(), valueOf(0, 0).size());
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < 2; ++w)
        threads.emplace_back([&, w] {
            FilePreferenceStore store(folder, kLimit);
            for (int i = 0; i < kWrites / 3; ++i) {
                const auto v = valueOf(w, i);
                store.setBytes("Memo", v.data(), v.size());
            }
        });
    for (int r = 0; r < 2; ++r)
        threads.emplace_back([&] {
            FilePreferenceStore store(folder, kLimit);
            for (int i = 0; i < kReads / 3; ++i) {
                std::vector<unsigned char> v;
                // Only writers 0 and 1 run here, hence the 2. Failures are added up in an atomic
                // and judged once all threads have joined.
                if (!store.copyBytes("Memo", v) || checkWhole(v, 2) != 0) ++bad;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace
