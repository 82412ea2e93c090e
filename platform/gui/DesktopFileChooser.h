#pragma once
// The choosers behind CNewFileSelector: the desktop's (zenity, kdialog), started with an
// argument vector, and the kit's own window.
#include <string>
#include <vector>

class CFileExtension;
class CNewFileSelector;

enum class FileChooserKind { zenity, kdialog, builtin };

// The chooser runModal uses: ZYL_FILE_CHOOSER when it names one, else zenity or kdialog
// when on the PATH, else the kit's own.
FileChooserKind pickFileChooser();

// The folder a dialog opens in: the selector's initial folder when it is an absolute
// path of an existing folder, else $HOME, else "/"; always ending in "/".
std::string chooserStartFolder(const CNewFileSelector& selector);

// The file types a dialog shows: the added ones, the default one first when it is not
// among them.
std::vector<CFileExtension> chooserFilters(const CNewFileSelector& selector);

// The argument vectors of the desktop choosers for `selector`.
std::vector<std::string> zenityArguments(const CNewFileSelector& selector);
std::vector<std::string> kdialogArguments(const CNewFileSelector& selector);

// Runs the desktop chooser and adds the chosen path to `selector`. False when the user
// cancelled; `failed` is set when the program could not run (not started, or an exit
// status other than chosen or cancelled), so that the caller can fall back.  [ui thread]
bool runDesktopFileChooser(CNewFileSelector& selector, FileChooserKind kind, bool& failed);

// The kit's own chooser window; false when cancelled or without a display.  [ui thread]
bool runBuiltinFileChooser(CNewFileSelector& selector);

// A saved name with the default extension added when it has none of it.
std::string withDefaultExtension(const CNewFileSelector& selector, const std::string& path);
