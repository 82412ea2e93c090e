// Starting programs: arguments reach the program as given (no shell between), output and
// exit status come back, a missing program is a failure; openDocument hands xdg-open the
// path as its one argument and reports its exit status.
#include <gtest/gtest.h>

#include <csignal>

#include "StandInPrograms.h"
#include "platform/os/Process.h"

namespace {

// A shell in between would expand $HOME, the backquoted id and possibly the *, split a;b|c&d and
// drop the empty string, so the list comes back unchanged only without one.
const std::vector<std::string> kOddArguments = {
    "plain", "two words", "it's", "\"quoted\"", "-leading-dash", "--opt=x", "$HOME", "`id`", "a;b|c&d",
    "\xff\xfe not utf-8", "", "*", "new\nline"};

TEST(RunProgram, ArgumentsArriveAsGivenAndOutputAndStatusComeBack) {
    StandInPrograms programs;
    // The status 7 is neither 0 nor -1, so it cannot be mistaken for a default or a failure to
    // start.
    programs.add("recorder", "printed \xff bytes\n", 7);
    std::vector<std::string> argv = {"recorder"};
    argv.insert(argv.end(), kOddArguments.begin(), kOddArguments.end());
    const ProcessResult r = runProgram(argv, true);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitStatus, 7);
    EXPECT_EQ(r.output, "printed \xff bytes\n");
    EXPECT_EQ(programs.arguments("recorder"), kOddArguments);
}

TEST(RunProgram, MissingProgramIsNotStarted) {
    StandInPrograms programs;
    programs.hideSystemPrograms();
    const ProcessResult r = runProgram({"no-such-program-here"}, true);
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.exitStatus, -1);
    // An empty argument list names no program and counts as not started.
    EXPECT_FALSE(runProgram({}).started);
}

TEST(RunProgram, IdleRunsWhileTheProgramRuns) {
    StandInPrograms programs;
    programs.add("slow", "done", 0, 0.3);
    int idles = 0;
    const ProcessResult r = runProgram({"slow"}, true, [&idles] { ++idles; });
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.output, "done");
    // Five calls in 0.3 seconds ask for one about every 60 ms at the least.
    EXPECT_GE(idles, 5);
}

TEST(RunProgram, SignalledProgramHasNoExitStatus) {
    // $$ is the shell's own process id, so sh ends by a signal. A program that never started also
    // has status -1; the started flag tells the two apart.
    const ProcessResult r = runProgram({"sh", "-c", "kill -TERM $$"});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitStatus, -1);
}

TEST(RunProgram, StatusReapedByTheHostFirstIsLostNotFailed) {
    StandInPrograms programs;
    programs.add("printer", "/chosen/path\n", 3);
    programs.add("xdg-open", "", 1);
    // With SIGCHLD ignored the kernel discards a child's status, so waiting for it fails and the 3
    // cannot be learned. The output does not depend on that and still arrives.
    void (*previous)(int) = signal(SIGCHLD, SIG_IGN);  // a host that lets the system reap its children
    const ProcessResult r = runProgram({"printer"}, true);
    const bool opened = openDocument("/tmp/manual.pdf");
    // The setting holds for the whole process, so it is put back for the tests that follow.
    signal(SIGCHLD, previous);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitStatus, kStatusLost);
    EXPECT_EQ(r.output, "/chosen/path\n");
    EXPECT_TRUE(opened);  // it started; what it answered is not known
}

TEST(OpenDocument, PassesThePathAsOneArgumentAndReportsTheExitStatus) {
    struct Case {
        const char* name;
        bool present;
        int status;
        bool opened;
    };
    const Case cases[] = {
        {"exit 0", true, 0, true},
        {"exit 1", true, 1, false},
        {"exit 4", true, 4, false},
        {"missing", false, 0, false},
    };
    const std::string path = "/tmp/a folder/-it's \"the\" manual \xe9.pdf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInPrograms programs;
        // Otherwise the missing case could find an xdg-open installed on the machine.
        programs.hideSystemPrograms();
        if (c.present) programs.add("xdg-open", "", c.status);
        EXPECT_EQ(openDocument(path), c.opened);
        if (c.present) {
            EXPECT_EQ(programs.arguments("xdg-open"), std::vector<std::string>{path});
        }
    }
}

TEST(OpenDocument, AnOpenerThatRunsTheViewerItselfCountsAsOpened) {
    StandInPrograms programs;
    // Waiting out the 8 seconds would give status 1 and so false; a true result means openDocument
    // stopped waiting and took the running program as a success.
    programs.add("xdg-open", "", 1, 8);  // would fail, but only once the "viewer" closes
    int idles = 0;
    EXPECT_TRUE(openDocument("/tmp/manual.pdf", [&idles] { ++idles; }));
    EXPECT_GT(idles, 10);
}

TEST(OpenDocument, EmptyPathIsRefused) {
    StandInPrograms programs;
    programs.add("xdg-open", "", 0);
    EXPECT_FALSE(openDocument(""));
    EXPECT_FALSE(programs.ran("xdg-open"));
}

TEST(IsOnPath, FindsExecutablesOnly) {
    StandInPrograms programs;
    programs.hideSystemPrograms();
    programs.add("present", "", 0);
    StandInPrograms::writeFile(programs.getFolder() + "/not-executable", "x");
    EXPECT_TRUE(isOnPath("present"));
    EXPECT_FALSE(isOnPath("not-executable"));
    EXPECT_FALSE(isOnPath("absent"));
    // The file is there and executable, but isOnPath takes names to look up, not paths.
    EXPECT_FALSE(isOnPath(programs.getFolder() + "/present"));
}

}  // namespace
