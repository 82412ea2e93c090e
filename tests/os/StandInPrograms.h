#pragma once
// Stand-in programs for tests: small scripts in a folder of their own, put first on the
// PATH for the life of the object, that record their arguments and answer as told.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class StandInPrograms {
public:
    StandInPrograms() {
        char pattern[] = "/tmp/zyl-standin-XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        folder = made ? made : "";
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "/usr/bin:/bin";
        setenv("PATH", (folder + ":" + oldPath).c_str(), 1);
    }
    ~StandInPrograms() {
        setenv("PATH", oldPath.c_str(), 1);
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    StandInPrograms(const StandInPrograms&) = delete;
    StandInPrograms& operator=(const StandInPrograms&) = delete;

    // A program `name` that writes its arguments (each followed by a NUL) to the file
    // argumentsOf(name), prints `output`, and exits with `status` after `delaySeconds`.
    void add(const std::string& name, const std::string& output, int status, double delaySeconds = 0) {
        writeFile(folder + "/" + name + ".out", output);
        std::string script = "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + argumentsOf(name) + "'\n";
        script += "/bin/cat '" + folder + "/" + name + ".out'\n";
        if (delaySeconds > 0) script += "/bin/sleep " + std::to_string(delaySeconds) + "\n";
        script += "exit " + std::to_string(status) + "\n";
        const std::string file = folder + "/" + name;
        writeFile(file, script);
        chmod(file.c_str(), 0755);
    }
    // Leaves only the given PATH: no program of the system is found.
    void hideSystemPrograms() { setenv("PATH", folder.c_str(), 1); }

    std::string argumentsOf(const std::string& name) const { return folder + "/" + name + ".args"; }
    // What the last run of `name` got, argv[1] onwards; empty when it did not run.
    std::vector<std::string> arguments(const std::string& name) const {
        std::ifstream in(argumentsOf(name), std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> list;
        size_t start = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i] == '\0') {
                list.push_back(all.substr(start, i - start));
                start = i + 1;
            }
        }
        return list;
    }
    bool ran(const std::string& name) const { return access(argumentsOf(name).c_str(), F_OK) == 0; }
    const std::string& getFolder() const { return folder; }

    static void writeFile(const std::string& path, const std::string& content) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }

private:
    std::string folder;
    std::string oldPath;
};
