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
    // A program `name` that answers its runs in turn, as a file chooser does: run k (from 1)
    // prints answers[k - 1] and a newline and exits 0; an empty answer, or a run beyond the
    // list, exits 1 (cancelled). arguments(name, k) is what run k got.
    void addAnswering(const std::string& name, const std::vector<std::string>& answers) {
        const std::string base = folder + "/" + name;
        // The runs of an earlier answering program of that name are forgotten.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string file = entry.path().filename().string();
            if (file == name + ".runs" || file.rfind(name + ".answer.", 0) == 0 || file.rfind(name + ".args.", 0) == 0)
                std::filesystem::remove(entry.path(), error);
        }
        for (size_t k = 0; k < answers.size(); ++k)
            if (!answers[k].empty()) writeFile(base + ".answer." + std::to_string(k + 1), answers[k] + "\n");
        std::string script = "#!/bin/sh\n";
        script += "run=$(( $(/bin/cat '" + base + ".runs' 2>/dev/null || echo 0) + 1 ))\n";
        script += "echo $run > '" + base + ".runs'\n";
        script += "printf '%s\\0' \"$@\" > '" + base + ".args.'$run\n";
        script += "[ -f '" + base + ".answer.'$run ] || exit 1\n";
        script += "/bin/cat '" + base + ".answer.'$run\n";
        writeFile(base, script);
        chmod(base.c_str(), 0755);
    }
    // Leaves only the given PATH: no program of the system is found.
    void hideSystemPrograms() { setenv("PATH", folder.c_str(), 1); }

    std::string argumentsOf(const std::string& name) const { return folder + "/" + name + ".args"; }
    // What the last run of `name` got, argv[1] onwards; empty when it did not run.
    std::vector<std::string> arguments(const std::string& name) const { return argumentsIn(argumentsOf(name)); }
    // What run k (from 1) of a program of addAnswering got; empty when it did not run.
    std::vector<std::string> arguments(const std::string& name, int run) const {
        return argumentsIn(folder + "/" + name + ".args." + std::to_string(run));
    }
    bool ran(const std::string& name) const { return access(argumentsOf(name).c_str(), F_OK) == 0; }
    const std::string& getFolder() const { return folder; }

    static void writeFile(const std::string& path, const std::string& content) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }

private:
    static std::vector<std::string> argumentsIn(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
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

    std::string folder;
    std::string oldPath;
};
