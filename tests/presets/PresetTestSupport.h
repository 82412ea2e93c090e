#pragma once
// What the preset manager's tests share: the file chooser and the alert replaced by
// recorders, preferences in a folder of the test's own, and the window opened offscreen.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/CNewFileSelector.h"
#include "platform/gui/offscreen/OffscreenFrame.h"
#include "presets/CPresetSystemEditor.h"
#include "tests/os/OsTestSupport.h"
#include "tests/plugin/TestSupport.h"

namespace presets_test {

// What a file dialog was asked to show.
struct ChooserCall {
    CNewFileSelector::Style style;
    std::string title;
    std::string initialDirectory;
    std::string defaultSaveName;
    std::string defaultExtension;  // "" when none was set
    std::vector<std::string> filters;
    bool multiple;
};

// Answers every file dialog of its lifetime from a script: a path, or a cancel.
class ScriptedChooser {
public:
    ScriptedChooser();
    ~ScriptedChooser();
    void choose(const std::string& path) { script.push_back(path); }
    void cancel() { script.push_back(std::nullopt); }
    std::vector<ChooserCall> calls;

private:
    static bool present(CNewFileSelector& selector);
    std::vector<std::optional<std::string>> script;
    size_t next = 0;
    FileChooserPresenter previous;
};

// Records the text of every alert of its lifetime.
class RecordedAlerts {
public:
    RecordedAlerts();
    ~RecordedAlerts();
    std::vector<std::string> texts;
};

class PresetWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A new instance, as another plug-in in the same process; shares the preferences.
    std::unique_ptr<ZylMurmex2Effect> another() const { return testing_support::makeEffect(); }
    static CPresetSystemEditor* editorOf(ZylMurmex2Effect& fx) {
        return static_cast<CPresetSystemEditor*>(fx.getEditor());
    }
    std::string file(const std::string& name) const { return temp / name; }

    os_testing::TempFolder temp;
    std::unique_ptr<os_testing::ScopedEnv> config;
    OffscreenPlatformScope offscreen;
    std::unique_ptr<ZylMurmex2Effect> fx;
    CPresetSystemEditor* editor = nullptr;
    int parent = 0;
};

// The whole of a file, as chars.
std::vector<char> contents(const std::string& path);
void writeFile(const std::string& path, const std::vector<char>& bytes);

}  // namespace presets_test
