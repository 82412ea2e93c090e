/*
 * Gives tests real files, environment variables and child processes to work on, and undoes its
 * changes when a scope ends. Both guard classes act in their constructor and put things back in
 * their destructor, so nested guards unwind in reverse order. The child runner hands back only an
 * exit status, so anything else a child produces has to travel through files.
 */
#include "tests/os/OsTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace os_testing {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zyl-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs this writable copy, and folder is set
    // only once the name is final.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Tests make folders read-only; give them back before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(folder, ignored);
}

ScopedEnv::ScopedEnv(const char* name_, std::optional<std::string> value) : name(name_) {
    // Copied at once, since the setenv below may invalidate the pointer. An unset variable leaves
    // old without a value, which is not the same as one set to an empty string.
    if (const char* was = std::getenv(name_)) old = was;
    if (value)
        ::setenv(name_, value->c_str(), 1);
    else
        ::unsetenv(name_);
}

ScopedEnv::~ScopedEnv() {
    if (old)
        ::setenv(name.c_str(), old->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

int runInChild(const std::function<int()>& f) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Stays 255 when f throws, so an exception reaches the parent as a nonzero status.
        int rc = 255;
        try {
            rc = f();
        } catch (...) {
        }
        ::_exit(rc);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<unsigned char> readWholeFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void writeWholeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace os_testing
