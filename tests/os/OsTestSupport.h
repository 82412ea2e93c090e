#pragma once
// What tests of files and preferences share: a private folder, an environment variable
// set for one scope, and a function run in a child process.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace os_testing {

// A new empty folder under the system's temporary folder, removed with all it holds.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return folder; }
    std::string operator/(const std::string& name) const { return folder + "/" + name; }

private:
    std::string folder;
};

// Sets (or with nullopt, unsets) an environment variable until the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name;
    std::optional<std::string> old;
};

// Runs f in a forked child; the child's exit status is f's result (0..255), or -1 when it
// died of a signal. The child leaves with _exit, so no test state of the parent runs twice.
int runInChild(const std::function<int()>& f);

std::vector<unsigned char> readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace os_testing
