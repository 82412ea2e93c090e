/*
 * Replaces the file dialog and the alert box with recorders and opens the preset window for a
 * test. The replacements are plain functions, so they reach the current recorder through two
 * file-wide pointers, set by the constructors and cleared by the destructors; only one recorder of
 * each kind should be alive at a time. SetUp redirects the preferences before it makes the effect,
 * and TearDown closes the window before the effect goes.
 */
#include "tests/presets/PresetTestSupport.h"

#include "platform/gui/CAlertBox.h"

namespace presets_test {
namespace {
ScriptedChooser* activeChooser = nullptr;
RecordedAlerts* activeAlerts = nullptr;
}  // namespace

ScriptedChooser::ScriptedChooser() : previous(setFileChooserPresenter(&ScriptedChooser::present)) {
    activeChooser = this;
}

ScriptedChooser::~ScriptedChooser() {
    setFileChooserPresenter(previous);
    activeChooser = nullptr;
}

bool ScriptedChooser::present(CNewFileSelector& selector) {
    ScriptedChooser& self = *activeChooser;
    ChooserCall call{selector.getStyle(), selector.getTitle(), selector.getInitialDirectory(),
                     selector.getDefaultSaveName(), "", {}, selector.getAllowMultiFileSelection()};
    if (const CFileExtension* e = selector.getDefaultExtension()) call.defaultExtension = e->getExtension();
    for (const CFileExtension& e : selector.getFileExtensions())
        call.filters.push_back(e.getDescription() + "|" + e.getExtension());
    // Recorded before the script is consulted, so a cancelled or unexpected dialog still counts
    // among the calls.
    self.calls.push_back(call);
    if (self.next >= self.script.size()) {
        ADD_FAILURE() << "a file dialog the test did not expect: " << call.title;
        return false;
    }
    const std::optional<std::string>& answer = self.script[self.next++];
    if (!answer) return false;
    selector.addSelectedFile(*answer);
    return true;
}

RecordedAlerts::RecordedAlerts() {
    activeAlerts = this;
    setAlertPresenter([](CFrame*, const char* text) { activeAlerts->texts.emplace_back(text); });
}

RecordedAlerts::~RecordedAlerts() {
    setAlertPresenter(nullptr);
    activeAlerts = nullptr;
}

void PresetWindowTest::SetUp() {
    config = std::make_unique<os_testing::ScopedEnv>("XDG_CONFIG_HOME", temp / "config");
    fx = testing_support::makeEffect();
    editor = editorOf(*fx);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->open(&parent));
    ASSERT_NE(editor->getFrame(), nullptr);
}

void PresetWindowTest::TearDown() {
    // editor is null when a test has dropped the effect itself, or when SetUp stopped because
    // there was none.
    if (editor) editor->close();
    fx.reset();
}

std::vector<char> contents(const std::string& path) {
    const std::vector<unsigned char> b = os_testing::readWholeFile(path);
    return std::vector<char>(b.begin(), b.end());
}

void writeFile(const std::string& path, const std::vector<char>& bytes) {
    os_testing::writeWholeFile(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

}  // namespace presets_test
