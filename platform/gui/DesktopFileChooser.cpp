/*
 * Lets the user pick a file through zenity or kdialog, run as a separate program. pickFileChooser
 * settles which chooser applies; runDesktopFileChooser then turns the selector into that program's
 * argument vector, runs it while a ModalOwner looks after the editor window, and judges the result
 * by exit status and printed output. Both argument builders share the start folder and the filter
 * list, so either dialog opens in the same place with the same file types. A chosen path is the
 * one thing written back to the selector.
 */
#include "platform/gui/DesktopFileChooser.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "platform/gui/CNewFileSelector.h"
#include "platform/gui/ModalOwner.h"
#include "platform/os/Process.h"

// Works on a copy, so the selector's own list stays as it is. Types count as the same when their
// extensions are equal, whatever their descriptions say; a default with an empty extension adds
// nothing.
std::vector<CFileExtension> chooserFilters(const CNewFileSelector& selector) {
    std::vector<CFileExtension> list = selector.getFileExtensions();
    const CFileExtension* fallback = selector.getDefaultExtension();
    if (fallback && !fallback->getExtension().empty()) {
        bool present = false;
        for (const CFileExtension& e : list) present = present || e.getExtension() == fallback->getExtension();
        if (!present) list.insert(list.begin(), *fallback);
    }
    return list;
}

namespace {

// A description without the characters the choosers' filter syntax gives a meaning to.
std::string plainDescription(const CFileExtension& e) {
    std::string d = e.getDescription();
    for (char& ch : d)
        if (ch == '|' || ch == '(' || ch == ')' || ch == '\n') ch = ' ';
    // A type without a description is shown by its extension, so its filter entry still has a
    // label.
    return d.empty() ? e.getExtension() : d;
}

// What the chooser printed: one path and a newline.
std::string firstLine(const std::string& output) {
    const size_t end = output.find('\n');
    return end == std::string::npos ? output : output.substr(0, end);
}

}  // namespace

// A forced name is taken without looking on the PATH; an unknown value falls through to the
// search.
FileChooserKind pickFileChooser() {
    const char* forced = std::getenv("ZYL_FILE_CHOOSER");
    if (forced) {
        if (std::strcmp(forced, "builtin") == 0) return FileChooserKind::builtin;
        if (std::strcmp(forced, "zenity") == 0) return FileChooserKind::zenity;
        if (std::strcmp(forced, "kdialog") == 0) return FileChooserKind::kdialog;
    }
    if (isOnPath("zenity")) return FileChooserKind::zenity;
    if (isOnPath("kdialog")) return FileChooserKind::kdialog;
    return FileChooserKind::builtin;
}

std::string chooserStartFolder(const CNewFileSelector& selector) {
    auto isFolder = [](const std::string& path) {
        struct stat st;
        return !path.empty() && path[0] == '/' && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    };
    std::string folder = selector.getInitialDirectory();
    if (!isFolder(folder)) {
        const char* home = std::getenv("HOME");
        folder = home ? home : "";
        // HOME passes the same test as the initial folder, so an unset, relative or missing one
        // ends at "/".
        if (!isFolder(folder)) folder = "/";
    }
    // The slash lets callers append a file name directly: "/home/u" becomes "/home/u/", while "/"
    // stays as it is.
    if (folder.back() != '/') folder.push_back('/');
    return folder;
}

std::vector<std::string> zenityArguments(const CNewFileSelector& selector) {
    // Every value joined to its option, so that no value can be read as an option.
    std::vector<std::string> args = {"zenity", "--file-selection"};
    const bool save = selector.getStyle() == CNewFileSelector::kSelectSaveFile;
    if (save) {
        args.push_back("--save");
        args.push_back("--confirm-overwrite");
    }
    if (!selector.getTitle().empty()) args.push_back("--title=" + selector.getTitle());
    std::string start = chooserStartFolder(selector);
    if (save) start += selector.getDefaultSaveName();
    args.push_back("--filename=" + start);
    for (const CFileExtension& e : chooserFilters(selector)) {
        const std::string pattern = "*." + e.getExtension();
        // A type "Preset" with extension "abc" gives "Preset (*.abc) | *.abc": the label before
        // the bar, the pattern after it.
        args.push_back("--file-filter=" + plainDescription(e) + " (" + pattern + ") | " + pattern);
    }
    return args;
}

std::vector<std::string> kdialogArguments(const CNewFileSelector& selector) {
    std::vector<std::string> args = {"kdialog"};
    if (!selector.getTitle().empty()) args.push_back("--title=" + selector.getTitle());
    const bool save = selector.getStyle() == CNewFileSelector::kSelectSaveFile;
    args.push_back(save ? "--getsavefilename" : "--getopenfilename");
    // An absolute path: it starts with "/", never with "-".
    std::string start = chooserStartFolder(selector);
    if (save) start += selector.getDefaultSaveName();
    args.push_back(start);
    std::string filter;
    for (const CFileExtension& e : chooserFilters(selector)) {
        // kdialog takes all types as one argument, one per line, so the newline goes only between
        // entries.
        if (!filter.empty()) filter += "\n";
        filter += plainDescription(e) + " (*." + e.getExtension() + ")";
    }
    if (!filter.empty()) args.push_back(filter);
    return args;
}

// Changes only the path of a save dialog: with default extension "abc", "/tmp/one" becomes
// "/tmp/one.abc", unless the name already matches. The test sees just the part after the last
// slash, so a dot in a folder name plays no role.
std::string withDefaultExtension(const CNewFileSelector& selector, const std::string& path) {
    const CFileExtension* e = selector.getDefaultExtension();
    if (!e || e->getExtension().empty() || selector.getStyle() != CNewFileSelector::kSelectSaveFile) return path;
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || e->matches(name)) return path;
    return path + "." + e->getExtension();
}

bool runDesktopFileChooser(CNewFileSelector& selector, FileChooserKind kind, bool& failed) {
    failed = false;
    const std::vector<std::string> args =
        kind == FileChooserKind::kdialog ? kdialogArguments(selector) : zenityArguments(selector);
    ModalOwner owner(selector.getFrame());
    const ProcessResult result = runProgram(args, true, [&owner] { owner.service(); });
    owner.service();  // input that reached the editor window in the last round goes nowhere
    // Without its status (the host reaped it first) what it printed tells a choice from a cancel.
    const bool lost = result.exitStatus == kStatusLost;
    // Status 0 means chosen and 1 cancelled; another status, such as 127, counts as a failure to
    // run. A lost status passes on to the output check below.
    if (!result.started || (result.exitStatus != 0 && result.exitStatus != 1 && !lost)) {
        failed = true;
        return false;
    }
    if (result.exitStatus == 1) return false;  // cancelled
    const std::string path = firstLine(result.output);
    // An unusable path counts as a cancel: `failed` stays false, so the caller does not open a
    // second chooser.
    if (path.empty() || path[0] != '/') return false;
    // As typed: the user confirmed this very name, should it replace a file.
    selector.addSelectedFile(path);
    return true;
}
