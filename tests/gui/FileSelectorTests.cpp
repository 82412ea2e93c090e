// The file selector: its settings, the test seam, the choice of chooser, the argument
// vectors of the desktop choosers with stand-in zenity and kdialog on the PATH (odd names
// among them), cancels and failures, and an editor window that keeps painting but takes
// no input while a dialog runs.
#include <sys/stat.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>

#include "../os/StandInPrograms.h"
#include "KitTestSupport.h"
#include "platform/gui/CNewFileSelector.h"
#include "platform/gui/DesktopFileChooser.h"
#include "platform/gui/ModalOwner.h"

namespace {

// Sets an environment variable for a scope, or unsets it with null.
class EnvScope {
public:
    // The old value is copied into a string before the change, because the pointer getenv returns
    // may no longer hold it once setenv or unsetenv has run. hadOld tells a variable that was set
    // to an empty string from one that was not set at all.
    EnvScope(const char* name, const char* value) : name(name) {
        const char* old = std::getenv(name);
        hadOld = old != nullptr;
        if (old) oldValue = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Scopes in one block end in reverse order, so two of them on the same name would still unwind
    // to the first value.
    ~EnvScope() {
        if (hadOld) {
            setenv(name, oldValue.c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    // Just the pointer is kept, so the name must outlive the scope; the tests here pass string
    // literals.
    const char* name;
    bool hadOld = false;
    std::string oldValue;
};

const CFileExtension kPreset("Zyl Preset", "zyl");
const CFileExtension kBank("Zyl Bank", "zyb");

// What the presenter saw, copied out of the selector so that it can be checked after the selector
// has been released.
struct SelectorCall {
    int style;
    std::string title, folder, saveName;
    std::vector<std::string> extensions;
    std::string defaultExtension;
};
// The presenter is a free function without a context argument, so a test hands it `answer` and
// reads `calls` through these globals. They outlast a test, so one that uses them must clear
// `calls` first.
std::vector<SelectorCall> calls;
std::string answer;

// The settings are recorded before the answer is looked at, so a cancelled run leaves a record
// too. An empty `answer` plays the cancel: it returns false and adds no file.
bool recordingPresenter(CNewFileSelector& s) {
    SelectorCall c{s.getStyle(), s.getTitle(), s.getInitialDirectory(), s.getDefaultSaveName(), {}, ""};
    for (const CFileExtension& e : s.getFileExtensions()) c.extensions.push_back(e.getExtension());
    // The default extension may be null; the record then keeps an empty string.
    if (s.getDefaultExtension()) c.defaultExtension = s.getDefaultExtension()->getExtension();
    calls.push_back(c);
    if (answer.empty()) return false;
    s.addSelectedFile(answer);
    return true;
}

TEST(FileExtension, KeepsItsPartsAndMatchesNamesOfItsExtension) {
    const CFileExtension e("Zyl Preset", "zyl", "application/x-zyl", 42);
    EXPECT_EQ(e.getDescription(), "Zyl Preset");
    EXPECT_EQ(e.getExtension(), "zyl");
    EXPECT_EQ(e.getMimeType(), "application/x-zyl");
    EXPECT_EQ(e.getMacType(), 42);
    EXPECT_EQ(kPreset.getMimeType(), "");
    EXPECT_EQ(kPreset.getMacType(), 0);
    EXPECT_TRUE(e.matches("a.zyl"));
    EXPECT_TRUE(e.matches("A B.ZYL"));
    // The byte 0xff is not valid UTF-8: names are matched as bytes and need not be well-formed
    // text.
    EXPECT_TRUE(e.matches("\xff.zyl"));
    // A match needs the dot and the extension at the very end. "zyl" has no dot, ".zyl.bak" has
    // the extension in the middle, and "a_zyl" has another character in place of the dot.
    EXPECT_FALSE(e.matches("zyl"));
    EXPECT_FALSE(e.matches(".zyl.bak"));
    EXPECT_FALSE(e.matches("a_zyl"));
    EXPECT_FALSE(e.matches("a.zyb"));
    EXPECT_TRUE(e == CFileExtension("Zyl Preset", "zyl", "application/x-zyl", 42));
    // Both share the description and the extension and differ in MIME and Mac type, so equality
    // must look beyond the first two parts.
    EXPECT_FALSE(e == kPreset);
}

TEST(FileSelector, ThePresenterSeesTheSettingsAndItsAnswerIsTheSelection) {
    calls.clear();
    // The setter returns the presenter it replaces. It is kept here and put back near the end,
    // where the same call also shows that the recording one was still installed.
    const FileChooserPresenter old = setFileChooserPresenter(&recordingPresenter);
    CNewFileSelector* s = CNewFileSelector::create(nullptr, CNewFileSelector::kSelectSaveFile);
    ASSERT_NE(s, nullptr);
    s->setTitle("Save bank");
    s->setInitialDirectory("/tmp/x/");
    s->setDefaultSaveName("my bank.zyb");
    s->setDefaultExtension(kBank);
    s->setAllowMultiFileSelection(false);

    answer = "/tmp/x/chosen.zyb";
    EXPECT_TRUE(s->runModal());
    EXPECT_EQ(s->getNumSelectedFiles(), 1);
    EXPECT_STREQ(s->getSelectedFile(0), "/tmp/x/chosen.zyb");
    EXPECT_EQ(s->getSelectedFile(1), nullptr);

    answer.clear();  // a cancel leaves no file, also after an earlier choice
    // The same selector runs a second time, so this run has to drop the file left by the first.
    EXPECT_FALSE(s->runModal());
    EXPECT_EQ(s->getNumSelectedFiles(), 0);
    EXPECT_EQ(s->getSelectedFile(0), nullptr);
    s->forget();

    // Two runs give two records, the cancelled one included. ASSERT stops the test here, before
    // calls[0] could be read from an empty vector.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].style, CNewFileSelector::kSelectSaveFile);
    EXPECT_EQ(calls[0].title, "Save bank");
    EXPECT_EQ(calls[0].folder, "/tmp/x/");
    EXPECT_EQ(calls[0].saveName, "my bank.zyb");
    EXPECT_EQ(calls[0].defaultExtension, "zyb");
    EXPECT_EQ(setFileChooserPresenter(old), &recordingPresenter);
    // The style value 2 is refused with null instead of giving a selector of an undefined kind.
    EXPECT_EQ(CNewFileSelector::create(nullptr, static_cast<CNewFileSelector::Style>(2)), nullptr);
}

TEST(FileSelector, HoldsItsFrameWhileItLives) {
    OffscreenPlatformScope offscreen;
    CFrame* frame = new CFrame(CRect(0, 0, 100, 100), reinterpret_cast<void*>(1), nullptr);
    CNewFileSelector* s = CNewFileSelector::create(frame, CNewFileSelector::kSelectFile);
    // One reference comes from new, the second is the selector's.
    EXPECT_EQ(frame->getNbReference(), 2);
    EXPECT_EQ(s->getFrame(), frame);
    frame->close();  // the editor closes first: the selector still holds a live frame
    // Closing gave up the frame's own reference, 2 down to 1. The one left is the selector's, so
    // the pointer stays valid up to the forget below.
    EXPECT_EQ(frame->getNbReference(), 1);
    s->forget();
}

TEST(FileSelector, PicksTheForcedChooserElseTheFirstOnThePath) {
    struct Case {
        const char* forced;
        bool zenity, kdialog;
        FileChooserKind kind;
    };
    // A known name in the variable wins even if that program is not on the PATH, as with "zenity"
    // and neither installed. An unknown name such as "other" counts as unset, and then zenity goes
    // before kdialog, and the built-in chooser comes last.
    const Case cases[] = {
        {nullptr, true, true, FileChooserKind::zenity},   {nullptr, false, true, FileChooserKind::kdialog},
        {nullptr, false, false, FileChooserKind::builtin}, {"builtin", true, true, FileChooserKind::builtin},
        {"kdialog", true, false, FileChooserKind::kdialog}, {"zenity", false, false, FileChooserKind::zenity},
        {"other", false, true, FileChooserKind::kdialog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.forced ? c.forced : "unset") + (c.zenity ? " zenity" : "") +
                     (c.kdialog ? " kdialog" : ""));
        // Made anew in each round, so a program added for one case is not found in the next.
        // Hiding the system's programs keeps a zenity installed on the test machine from deciding
        // the result.
        StandInPrograms programs;
        programs.hideSystemPrograms();
        if (c.zenity) programs.add("zenity", "", 0);
        if (c.kdialog) programs.add("kdialog", "", 0);
        // A null `forced` unsets the variable, so a value from the surrounding shell has no
        // influence.
        EnvScope env("ZYL_FILE_CHOOSER", c.forced);
        EXPECT_EQ(pickFileChooser(), c.kind);
    }
}

// A folder with awkward names for the choosers' start folder.
class DesktopChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so the pattern must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/zyl-chooser-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // The name holds a leading dash, spaces, both kinds of quotes and two bytes that are not
        // UTF-8. It would come out changed if it passed through a shell or a text conversion.
        odd = root + "/-it's a \"folder\" \xff\xfe/";
        ASSERT_EQ(mkdir(odd.c_str(), 0755), 0);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // Runs `selector` with the stand-in `program` answering `output` and `status`.
    bool run(CNewFileSelector* s, const char* program, const std::string& output, int status) {
        // Forcing the chooser through the variable makes runModal pick this program whatever else
        // is installed. `programs` belongs to the fixture, so the recorded arguments can still be
        // read after the return.
        programs.add(program, output, status);
        EnvScope env("ZYL_FILE_CHOOSER", program);
        EnvScope noDisplay("DISPLAY", nullptr);  // so a fallback cannot open a window
        return s->runModal();
    }

    // `root` has no final slash and `odd` has one; the expected paths below are built on that.
    std::string root, odd;
    StandInPrograms programs;
};

TEST_F(DesktopChooserTest, ArgumentVectorsCarryTitleFolderFilterAndName) {
    struct Case {
        const char* program;
        CNewFileSelector::Style style;
        std::vector<std::string> expected;  // "@" stands for the odd folder
    };
    // The save name starts with a dash but is joined to the absolute folder, so the argument
    // begins with "/" and cannot be taken for an option. Since kdialog gets folder and name as
    // bare arguments, this matters most there.
    const Case cases[] = {
        {"zenity", CNewFileSelector::kSelectFile,
         {"--file-selection", "--title=Load preset", "--filename=@", "--file-filter=Zyl Preset (*.zyl) | *.zyl"}},
        {"zenity", CNewFileSelector::kSelectSaveFile,
         {"--file-selection", "--save", "--confirm-overwrite", "--title=Save preset", "--filename=@-my \"best\" 'one'.zyl",
          "--file-filter=Zyl Preset (*.zyl) | *.zyl"}},
        {"kdialog", CNewFileSelector::kSelectFile,
         {"--title=Load preset", "--getopenfilename", "@", "Zyl Preset (*.zyl)"}},
        {"kdialog", CNewFileSelector::kSelectSaveFile,
         {"--title=Save preset", "--getsavefilename", "@-my \"best\" 'one'.zyl", "Zyl Preset (*.zyl)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + (c.style ? " save" : " open"));
        CNewFileSelector* s = CNewFileSelector::create(nullptr, c.style);
        s->setInitialDirectory(odd.c_str());
        // Saving takes its filter from the default extension, opening from the added list. Both
        // must lead to the same filter text.
        if (c.style == CNewFileSelector::kSelectSaveFile) {
            s->setTitle("Save preset");
            s->setDefaultSaveName("-my \"best\" 'one'.zyl");
            s->setDefaultExtension(kPreset);
        } else {
            s->setTitle("Load preset");
            s->addFileExtension(kPreset);
        }
        // Empty output with status 1 is a cancel, hence false; this run is made for the arguments
        // it records.
        EXPECT_FALSE(run(s, c.program, "", 1));
        s->forget();
        std::vector<std::string> expected;
        // The string is taken by value because the "@" in it is replaced by the real folder, known
        // only at run time.
        for (std::string a : c.expected) {
            const size_t at = a.find('@');
            if (at != std::string::npos) a.replace(at, 1, odd);
            expected.push_back(a);
        }
        // Comparing whole vectors also catches a changed order, an extra argument, or one argument
        // split in two at a space.
        EXPECT_EQ(programs.arguments(c.program), expected);
    }
}

TEST_F(DesktopChooserTest, ChosenPathComesBackByteForByteAndCancelChoosesNothing) {
    struct Case {
        const char* program;
        std::string output;
        int status;
        bool chosen;
        std::string path;
    };
    const std::string odd = this->odd;
    // The status is judged before the output: a path printed with status 1 still chooses nothing.
    // With status 0 the output must be an absolute path, and its final newline, if there is one,
    // is cut off while the other bytes stay as they are.
    const Case cases[] = {
        {"zenity", odd + "-a b's \"c\".zyl\n", 0, true, odd + "-a b's \"c\".zyl"},
        {"kdialog", odd + "\xff\xfe.zyl\n", 0, true, odd + "\xff\xfe.zyl"},
        {"zenity", odd + "no newline.zyl", 0, true, odd + "no newline.zyl"},
        {"zenity", "", 1, false, ""},             // cancelled
        {"kdialog", odd + "x.zyl\n", 1, false, ""},  // cancelled, whatever it printed
        {"zenity", "", 0, false, ""},             // nothing printed
        {"zenity", "relative.zyl\n", 0, false, ""},  // not a path
        {"zenity", "", 255, false, ""},           // failed: the own chooser has no display here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output + " " + std::to_string(c.status));
        CNewFileSelector* s = CNewFileSelector::create(nullptr, CNewFileSelector::kSelectFile);
        s->addFileExtension(kPreset);
        EXPECT_EQ(run(s, c.program, c.output, c.status), c.chosen);
        // ASSERT ends the test on a wrong count, since getSelectedFile(0) may then be null and a
        // std::string must not be built from null.
        ASSERT_EQ(s->getNumSelectedFiles(), c.chosen ? 1 : 0);
        if (c.chosen) {
            EXPECT_EQ(std::string(s->getSelectedFile(0)), c.path);
        }
        s->forget();
    }
}

// Both outcomes return false; `failed` is what separates them, so that a caller can turn to
// another chooser after a failure but not after a cancel.
TEST_F(DesktopChooserTest, FailureToRunIsToldApartFromCancel) {
    CNewFileSelector* s = CNewFileSelector::create(nullptr, CNewFileSelector::kSelectFile);
    bool failed = false;
    programs.add("zenity", "", 1);
    EXPECT_FALSE(runDesktopFileChooser(*s, FileChooserKind::zenity, failed));
    EXPECT_FALSE(failed);
    // Adding the program again changes its answer: status 1 was a cancel, 255 is a failure.
    programs.add("zenity", "", 255);
    EXPECT_FALSE(runDesktopFileChooser(*s, FileChooserKind::zenity, failed));
    EXPECT_TRUE(failed);
    // No kdialog was added, and the system's is hidden now, so there is nothing to start. That
    // must count as a failure too.
    programs.hideSystemPrograms();
    EXPECT_FALSE(runDesktopFileChooser(*s, FileChooserKind::kdialog, failed));
    EXPECT_TRUE(failed);
    s->forget();
}

TEST_F(DesktopChooserTest, ChoiceStandsWhenTheHostReapsTheChooserFirst) {
    // With SIGCHLD ignored the kernel reaps children by itself, and waitpid fails with ECHILD
    // instead of giving a status. The printed path must then be enough for the choice to stand.
    void (*previous)(int) = signal(SIGCHLD, SIG_IGN);
    CNewFileSelector* s = CNewFileSelector::create(nullptr, CNewFileSelector::kSelectFile);
    const bool chosen = run(s, "zenity", odd + "x.zyl\n", 0);
    // Put back before the checks, because a failing ASSERT returns at once and would leave the
    // signal ignored for later tests.
    signal(SIGCHLD, previous);
    EXPECT_TRUE(chosen);
    ASSERT_EQ(s->getNumSelectedFiles(), 1);
    EXPECT_EQ(std::string(s->getSelectedFile(0)), odd + "x.zyl");
    s->forget();
}

TEST_F(DesktopChooserTest, StartFolderFallsBackToHomeForMissingOrRelativeFolders) {
    // HOME has no final slash here, yet the results below end in one: the slash is added to the
    // fallback as well.
    EnvScope home("HOME", root.c_str());
    CNewFileSelector* s = CNewFileSelector::create(nullptr, CNewFileSelector::kSelectFile);
    const std::pair<std::string, std::string> cases[] = {
        {odd, odd},
        {odd.substr(0, odd.size() - 1), odd},  // the final "/" added
        {"", root + "/"},
        {"-relative/", root + "/"},
        {root + "/missing/", root + "/"},
    };
    for (const auto& [given, expected] : cases) {
        s->setInitialDirectory(given.c_str());
        EXPECT_EQ(chooserStartFolder(*s), expected) << given;
    }
    s->forget();
}

TEST(ModalOwner, EditorWindowTakesNoPressWhileADialogRunsAndAgainAfter) {
    OffscreenPlatformScope offscreen;
    CFrame* frame = new CFrame(CRect(0, 0, 100, 100), reinterpret_cast<void*>(1), nullptr);
    std::vector<std::string> log;
    // The view covers 10 to 50 both ways, so the events at (20, 20) would be logged if they
    // reached it.
    frame->addView(new ProbeView(CRect(10, 10, 50, 50), &log));
    OffscreenFrame* window = OffscreenFrame::of(frame);
    {
        ModalOwner owner(frame);
        window->press(CPoint(20, 20));
        window->release(CPoint(20, 20));
        window->scroll(CPoint(20, 20), 4);
        // Counted after the pointer events and before the invalidation, so a rise comes from the
        // repaint that service() runs.
        const int paints = window->getPaintCount();
        frame->invalid();
        owner.service();
        EXPECT_GT(window->getPaintCount(), paints);  // still painted
    }
    // Checked after the owner is gone: the events were dropped, not held back and delivered at the
    // end of the dialog.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(frame->getModalView(), nullptr);
    window->press(CPoint(20, 20));
    window->release(CPoint(20, 20));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "down");
    frame->close();
}

TEST(ModalOwner, LeavesAModalViewOfTheFrameInPlace) {
    OffscreenPlatformScope offscreen;
    CFrame* frame = new CFrame(CRect(0, 0, 100, 100), reinterpret_cast<void*>(1), nullptr);
    std::vector<std::string> log;
    auto* popup = new ProbeView(CRect(10, 10, 50, 50), &log);
    // The frame takes over the reference to the popup and releases it in close(), so the test does
    // not forget it.
    ASSERT_TRUE(frame->setModalView(popup));
    { ModalOwner owner(frame); }
    // The owner found a modal view already in place, and its end must not take away a view it did
    // not set.
    EXPECT_EQ(frame->getModalView(), popup);
    frame->close();
}

TEST(ModalOwner, SurvivesItsFrameClosingMeanwhile) {
    OffscreenPlatformScope offscreen;
    CFrame* frame = new CFrame(CRect(0, 0, 100, 100), reinterpret_cast<void*>(1), nullptr);
    // Declared after `offscreen`, so it is destroyed first, though after the frame has closed. Its
    // destructor must therefore cope with a closed frame just as service() does.
    ModalOwner owner(frame);
    frame->close();
    owner.service();  // no window any more: nothing happens
}

}  // namespace
