// The kit's own file chooser: a folder's sub-folders and the files of the dialog's types,
// a name field when saving, driven by mouse and keyboard.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/gui/CNewFileSelector.h"
#include "platform/gui/CParamDisplay.h"
#include "platform/gui/DesktopFileChooser.h"
#include "platform/gui/x11/X11DialogWindow.h"

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 440;
constexpr double kMargin = 12;
constexpr double kRow = 22;
constexpr double kButtonWidth = 90;
constexpr double kButtonHeight = 28;
// Counted in bytes, not characters: a two-byte UTF-8 letter uses up two of the 255.
constexpr size_t kMaxName = 255;
constexpr double kTypeAheadSeconds = 1.0;
const CColor kInk = MakeCColor(26, 26, 26);

struct Entry {
    std::string name;  // bytes as the folder holds them
    bool folder;
};

// stat() follows symbolic links, so a link to a folder counts as a folder; a path that stat()
// cannot reach answers false.
bool isFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Read from the monotonic clock, so setting the system time cannot shorten or stretch the
// type-ahead pause. Only the difference between two calls means anything.
double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// A name shorter than the prefix is ruled out by size before the compare. "Kick.wav" matches "ki";
// an empty prefix matches every name.
bool startsWithIgnoringCase(const std::string& name, const std::string& prefix) {
    return name.size() >= prefix.size() && strncasecmp(name.data(), prefix.data(), prefix.size()) == 0;
}

// Mouse and keys both end in select(), which moves the highlight, and activate(), which enters a
// folder or settles on a file through choose(). `nameFocus` decides, when saving, whether the keys
// and the accept button work on the name field or on the list; when opening it stays false.
// `selected` is -1 or an index into `entries`, and load() rebuilds both together.
class FileChooserWindow : public X11DialogWindow {
public:
    explicit FileChooserWindow(CNewFileSelector& selector)
        : selector(selector), save(selector.getStyle() == CNewFileSelector::kSelectSaveFile),
          types(chooserFilters(selector)) {
        folder = chooserStartFolder(selector);
        if (save) {
            name = selector.getDefaultSaveName();
            // A suggested name must be a single folder entry, as editName() demands of typed text:
            // one with a slash or over 255 bytes is dropped and the field starts empty.
            if (name.find('/') != std::string::npos || name.size() > kMaxName) name.clear();
            caret = name.size();
            nameFocus = true;
        }
        // When saving, a file that already has the suggested name is highlighted, while the focus
        // stays in the name field.
        load(save ? name : std::string());
    }

    bool create() {
        std::string title = selector.getTitle();
        if (title.empty()) title = save ? "Save" : "Open";
        return X11DialogWindow::create(kWidth, kHeight, title);
    }

    // Set by choose() alone, so it is still false after Cancel, Escape, the close box or a lost
    // display.
    bool chosen = false;

protected:
    void draw(cairo_t* cr) override {
        cairo_set_source_rgb(cr, 0.95, 0.95, 0.94);
        cairo_paint(cr);

        // The folder and the way up.
        drawText(cr, folder, kInk, kMargin, kMargin, upX() - 2 * kMargin, 24, -1, -1, true);
        drawButton(cr, upX(), kMargin, 70, 24, "Up", pressed == kPressUp, false);

        // The list.
        const double top = listTop(), bottom = listBottom();
        // The half-pixel offset puts the one-pixel outline on pixel centres, so that cairo draws
        // it sharp instead of smearing it over two rows.
        cairo_rectangle(cr, kMargin + 0.5, top + 0.5, kWidth - 2 * kMargin - 1, bottom - top - 1);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_save(cr);
        // Keeps the highlight and long names inside the outline just drawn; cairo_restore() below
        // lifts the clip again.
        cairo_rectangle(cr, kMargin + 1, top + 1, kWidth - 2 * kMargin - 2, bottom - top - 2);
        cairo_clip(cr);
        // Stops at the last whole row that fits, or at the end of the entries when the folder is
        // shorter than the list.
        for (int row = 0; row < visibleRows() && scroll + row < static_cast<int>(entries.size()); ++row) {
            const int index = scroll + row;
            const Entry& e = entries[index];
            const double y = top + 1 + row * kRow;
            if (index == selected) {
                cairo_rectangle(cr, kMargin + 1, y, kWidth - 2 * kMargin - 2, kRow);
                // Strong blue while the keys work on the list, pale while they go to the name
                // field, so the user can see what Return will act on.
                if (!nameFocus) {
                    cairo_set_source_rgb(cr, 0.26, 0.45, 0.76);
                } else {
                    cairo_set_source_rgb(cr, 0.80, 0.85, 0.92);
                }
                cairo_fill(cr);
            }
            const bool light = index == selected && !nameFocus;
            const CColor ink = light ? MakeCColor(255, 255, 255) : e.folder ? MakeCColor(140, 107, 26) : kInk;
            drawText(cr, e.folder ? e.name + "/" : e.name, ink, kMargin + 8, y, kWidth - 2 * kMargin - 16, kRow);
        }
        cairo_restore(cr);

        // The name field.
        if (save) {
            const double y = nameTop();
            drawText(cr, "Name:", kInk, kMargin, y, 60, 26);
            const double x = nameX(), w = kWidth - kMargin - x;
            cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, 25);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, nameFocus ? 2 : 1);
            if (nameFocus) {
                cairo_set_source_rgb(cr, 0.26, 0.45, 0.76);
            } else {
                cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
            }
            cairo_stroke(cr);
            // Scrolled so that the caret is always in view.
            const double caretAt = caretX(name, caret);
            // The field is 480 wide and the text keeps 6 free at each side, leaving 468. A caret
            // at 500 shifts the text left by 32 and is drawn at the right end of that room; up to
            // 468 nothing moves.
            const double room = w - 12;
            const double shift = caretAt > room ? caretAt - room : 0;
            cairo_save(cr);
            cairo_rectangle(cr, x + 2, y + 2, w - 4, 22);
            cairo_clip(cr);
            // Drawn into a box far wider than the field and with no ellipsis, because caretX()
            // measures the uncut text; the clip does the cutting.
            drawText(cr, name, kInk, x + 6 - shift, y, 4096, 26, -1, 0);
            if (nameFocus) {
                cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
                cairo_rectangle(cr, x + 6 - shift + caretAt, y + 5, 1, 16);
                cairo_fill(cr);
            }
            cairo_restore(cr);
        }

        // The types shown, or what the last action has to say.
        std::string line = message;
        if (line.empty()) {
            // Reads "Wave (*.wav), aif (*.aif)" for a type described as "Wave" and one without a
            // description, whose extension stands in for it.
            for (const CFileExtension& t : types) {
                if (!line.empty()) line += ", ";
                line += (t.getDescription().empty() ? t.getExtension() : t.getDescription()) + " (*." + t.getExtension() + ")";
            }
        }
        drawText(cr, line, message.empty() ? MakeCColor(90, 90, 90) : MakeCColor(166, 26, 13), kMargin,
                 kHeight - kMargin - kButtonHeight - 26, kWidth - 2 * kMargin, 20);

        const double by = kHeight - kMargin - kButtonHeight;
        drawButton(cr, cancelX(), by, kButtonWidth, kButtonHeight, "Cancel", pressed == kPressCancel, false);
        drawButton(cr, acceptX(), by, kButtonWidth, kButtonHeight, save ? "Save" : "Open", pressed == kPressAccept, true);
    }

    void onKey(const VstKeyCode& key) override {
        switch (key.virt) {
            case VKEY_ESCAPE: finish(); return;
            case VKEY_RETURN:
            case VKEY_ENTER: activate(); return;
            // select() clamps, so these moves need no range check: with nothing selected (-1), Up
            // asks for -2 and gets the first entry.
            case VKEY_UP: select(selected - 1); return;
            case VKEY_DOWN: select(selected + 1); return;
            case VKEY_PAGEUP: select(selected - visibleRows()); return;
            case VKEY_PAGEDOWN: select(selected + visibleRows()); return;
            case VKEY_TAB:
                if (save) {
                    nameFocus = !nameFocus;
                    redraw();
                }
                return;
            default: break;
        }
        // Only with the focus in the name field do these keys move the caret; otherwise Home and
        // End fall through to the list below.
        if (save && nameFocus) {
            switch (key.virt) {
                case VKEY_LEFT: caret = previousChar(caret); redraw(); return;
                case VKEY_RIGHT: caret = nextChar(caret); redraw(); return;
                case VKEY_HOME: caret = 0; redraw(); return;
                case VKEY_END: caret = name.size(); redraw(); return;
                case VKEY_DELETE:
                    // At the end of the name there is nothing to delete. The count spans one whole
                    // UTF-8 character, so no stray bytes stay behind.
                    if (caret < name.size()) editName(caret, nextChar(caret) - caret, "");
                    return;
                default: break;
            }
        }
        switch (key.virt) {
            case VKEY_HOME: select(0); return;
            case VKEY_END: select(static_cast<int>(entries.size()) - 1); return;
            case VKEY_BACK:
                // When saving, Backspace edits the name even from the list and takes the focus
                // there. With the caret at the start, or when opening, it leaves for the parent
                // folder instead.
                if (save && caret > 0) {
                    nameFocus = true;
                    const size_t from = previousChar(caret);
                    editName(from, caret - from, "");
                } else {
                    goUp();
                }
                return;
            default: break;
        }
        const std::string text = typedText(key);
        if (text.empty()) return;
        // Typing when saving goes into the name from wherever the focus was; when opening there is
        // no field, so the letters search the list.
        if (save) {
            nameFocus = true;
            editName(caret, 0, text);
        } else {
            typeAhead(text);
        }
    }

    void onPress(int x, int y, int button, bool doubleClick) override {
        if (button == 4 || button == 5) {
            scrollBy(button == 4 ? -3 : 3);
            return;
        }
        if (button != 1) return;
        // A button is only remembered here and acts in onRelease(), so sliding off it before
        // letting go calls it off.
        pressed = buttonAt(x, y);
        if (pressed != kPressNone) {
            redraw();
            return;
        }
        if (save && y >= nameTop() && y < nameTop() + 26 && x >= nameX()) {
            nameFocus = true;
            // The caret goes to the end wherever in the field the click lands.
            caret = name.size();
            redraw();
            return;
        }
        if (y >= listTop() && y < listBottom() && x >= kMargin && x < kWidth - kMargin) {
            // The inverse of draw(), whose rows start one pixel below the list's top, at 46: a
            // click at y = 100 gives (100 - 47) / 22 = 2, the third row shown. Below the last
            // entry the index is out of range and the click is ignored.
            const int index = scroll + static_cast<int>((y - listTop() - 1) / kRow);
            if (index < 0 || index >= static_cast<int>(entries.size())) return;
            select(index);
            if (doubleClick) {
                // Double-clicking a file counts as both saves: `confirmed` gets the very path
                // activate() will work out, so it does not ask about replacing it. For a folder
                // this is skipped, and activate() enters it because select() has just moved the
                // focus to the list.
                if (!entries[index].folder && save) confirmed = folder + withExtension(entries[index].name);
                activate();
            }
        }
    }

    void onRelease(int x, int y, int button) override {
        if (button != 1 || pressed == kPressNone) return;
        // Cleared before anything else runs, so the button is drawn up again whether or not the
        // release lands on it.
        const Press was = pressed;
        pressed = kPressNone;
        redraw();
        if (buttonAt(x, y) != was) return;
        if (was == kPressUp) goUp();
        if (was == kPressCancel) finish();
        if (was == kPressAccept) activate();
    }

private:
    enum Press { kPressNone, kPressUp, kPressCancel, kPressAccept };

    double upX() const { return kWidth - kMargin - 70; }
    double listTop() const { return kMargin + 34; }
    // Saving gives up 36 pixels for the name field: the list ends at 334 instead of 370.
    double listBottom() const { return kHeight - kMargin - kButtonHeight - 30 - (save ? 36 : 0); }
    double nameTop() const { return listBottom() + 8; }
    double nameX() const { return kMargin + 56; }
    double acceptX() const { return kWidth - kMargin - kButtonWidth; }
    double cancelX() const { return acceptX() - 8 - kButtonWidth; }
    // Whole rows only: (370 - 46 - 2) / 22 gives 14 when opening, and 13 when saving. At least
    // one, so that paging moves and scrolling stays in range.
    int visibleRows() const { return std::max(1, static_cast<int>((listBottom() - listTop() - 2) / kRow)); }

    // Repeats the rectangles draw() paints; a button moved in one has to move in the other.
    Press buttonAt(int x, int y) const {
        auto in = [x, y](double bx, double by, double bw, double bh) {
            return x >= bx && x < bx + bw && y >= by && y < by + bh;
        };
        const double by = kHeight - kMargin - kButtonHeight;
        if (in(upX(), kMargin, 70, 24)) return kPressUp;
        if (in(cancelX(), by, kButtonWidth, kButtonHeight)) return kPressCancel;
        if (in(acceptX(), by, kButtonWidth, kButtonHeight)) return kPressAccept;
        return kPressNone;
    }

    // Without types every file is listed. load() asks this for files alone, so folders stay
    // reachable whatever the types are.
    bool shown(const std::string& file) const {
        if (types.empty()) return true;
        for (const CFileExtension& t : types)
            if (t.matches(file)) return true;
        return false;
    }

    // Reads the folder; selects the entry named `mark` when there is one.
    void load(const std::string& mark) {
        entries.clear();
        message.clear();
        if (DIR* dir = opendir(folder.c_str())) {
            while (dirent* d = readdir(dir)) {
                const std::string entry = d->d_name;
                if (entry.empty() || entry[0] == '.') continue;  // itself, its parent, hidden files
                struct stat st;
                // A link whose target is gone fails here and is left out.
                if (stat((folder + entry).c_str(), &st) != 0) continue;
                if (S_ISDIR(st.st_mode)) {
                    entries.push_back({entry, true});
                } else if (S_ISREG(st.st_mode) && shown(entry)) {
                    entries.push_back({entry, false});
                }
            }
            closedir(dir);
        } else {
            message = "This folder cannot be read.";
        }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            // Folders come first, then names regardless of case. Names equal but for case fall
            // back to byte order, so "Kick" and "kick" keep the same places on every load.
            if (a.folder != b.folder) return a.folder;
            const int c = strcasecmp(a.name.c_str(), b.name.c_str());
            return c != 0 ? c < 0 : a.name < b.name;
        });
        selected = -1;
        for (size_t i = 0; i < entries.size(); ++i)
            if (!mark.empty() && entries[i].name == mark) selected = static_cast<int>(i);
        // When opening, a folder without the marked entry starts on its first file, or on its
        // first sub-folder if it has no files, so Return has something to act on. When saving,
        // nothing is selected, and the typed name stands.
        if (selected < 0 && !save && !entries.empty()) {
            selected = 0;
            for (size_t i = 0; i < entries.size(); ++i) {
                if (!entries[i].folder) {
                    selected = static_cast<int>(i);
                    break;
                }
            }
        }
        scroll = 0;
        keepInView();
        // A question asked about a file in the folder just left no longer counts as answered.
        confirmed.clear();
        redraw();
    }

    void select(int index) {
        if (entries.empty()) return;
        // Clamped to the list, so a page past the end lands on the last entry. An empty folder has
        // returned above, leaving `selected` at -1.
        index = std::max(0, std::min(index, static_cast<int>(entries.size()) - 1));
        selected = index;
        // A file picked when saving lends its name to the field; a folder leaves what was typed
        // alone, so the user can change folders and keep the name.
        if (save && !entries[index].folder) {
            name = entries[index].name.size() <= kMaxName ? entries[index].name : name;
            caret = name.size();
        }
        nameFocus = false;
        message.clear();
        keepInView();
        redraw();
    }

    // Moves the list by as little as it takes: with 14 rows from 0, selecting 14 scrolls to 1 and
    // shows it last.
    void keepInView() {
        if (selected < 0) return;
        if (selected < scroll) scroll = selected;
        if (selected >= scroll + visibleRows()) scroll = selected - visibleRows() + 1;
    }

    // The wheel moves the view alone; the selection may leave it until the next select() brings it
    // back.
    void scrollBy(int rows) {
        const int most = std::max(0, static_cast<int>(entries.size()) - visibleRows());
        scroll = std::max(0, std::min(scroll + rows, most));
        redraw();
    }

    void goUp() {
        if (folder == "/") return;
        // From "/home/a/" the last slash is cut, `left` becomes "a" and the folder "/home/", slash
        // kept. Marking "a" leaves the user on the folder they came out of.
        std::string path = folder.substr(0, folder.size() - 1);
        const size_t slash = path.rfind('/');
        const std::string left = path.substr(slash + 1);
        folder = path.substr(0, slash + 1);
        load(left);
        // With that folder highlighted the focus goes to the list, so Return enters it again
        // instead of saving under the typed name.
        if (save && !entries.empty() && selected >= 0) nameFocus = false;
    }

    void enter(const std::string& sub) {
        // `sub` may refer to a name inside `entries`, which load() empties, so the whole path is
        // built first and `sub` is not used after it.
        const std::string path = folder + sub + "/";
        if (!isFolder(path)) return;
        folder = path;
        load(std::string());
    }

    // The extension is worked out on the full path, and the folder is then cut off by length; this
    // relies on the result still beginning with `folder`.
    std::string withExtension(const std::string& file) const {
        return withDefaultExtension(selector, folder + file).substr(folder.size());
    }

    void activate() {
        const bool onFolder = selected >= 0 && selected < static_cast<int>(entries.size()) && entries[selected].folder;
        // When saving, a highlighted folder is entered only if the focus is on the list or no name
        // is typed; otherwise the name wins and the folder is just where it goes.
        if (onFolder && (!save || !nameFocus || name.empty())) {
            enter(entries[selected].name);
            return;
        }
        if (!save) {
            if (selected < 0 || selected >= static_cast<int>(entries.size())) return;
            choose(folder + entries[selected].name);
            return;
        }
        if (name.empty()) return;
        const std::string file = withExtension(name);
        const std::string path = folder + file;
        // A name that turns out to be a folder is entered, not saved over, and the field is
        // emptied for the real name.
        if (isFolder(path)) {
            name.clear();
            caret = 0;
            enter(file);
            return;
        }
        if (file.size() > kMaxName) {  // the name with its extension no longer fits a folder entry
            message = "That name is too long.";
            redraw();
            return;
        }
        // `confirmed` holds the full path that was asked about, so a second Save passes only for
        // that same file; editing the name or changing folder clears it.
        if (exists(path) && confirmed != path) {
            // Replacing a file takes a second Save.
            confirmed = path;
            message = "\xe2\x80\x9c" + file + "\xe2\x80\x9d exists: Save again to replace it.";
            redraw();
            return;
        }
        choose(path);
    }

    void choose(const std::string& path) {
        selector.addSelectedFile(path);
        chosen = true;
        finish();
    }

    size_t previousChar(size_t at) const { return utf8Previous(name.data(), at); }
    size_t nextChar(size_t at) const { return utf8Next(name.data(), name.size(), at); }

    void editName(size_t at, size_t count, const std::string& text) {
        // Refused as a whole, never shortened, so a paste or letter cannot leave half a character:
        // at 254 bytes, a two-byte letter is turned away.
        if (text.find('/') != std::string::npos) return;  // a name, not a path
        if (name.size() - count + text.size() > kMaxName) return;
        name.replace(at, count, text);
        caret = at + text.size();
        message.clear();
        confirmed.clear();
        redraw();
    }

    // Letters at most a second apart add up: "d" then "r" looks for "dr", while after a longer
    // pause "r" starts afresh. The first match in list order is selected; without one the
    // selection stays.
    void typeAhead(const std::string& text) {
        const double t = now();
        if (t - lastTyped > kTypeAheadSeconds) typed.clear();
        lastTyped = t;
        typed += text;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (startsWithIgnoringCase(entries[i].name, typed)) {
                select(static_cast<int>(i));
                return;
            }
        }
    }

    CNewFileSelector& selector;
    const bool save;
    const std::vector<CFileExtension> types;
    std::string folder;  // ends in "/"
    std::vector<Entry> entries;
    int selected = -1;
    int scroll = 0;
    std::string name;
    size_t caret = 0;
    bool nameFocus = false;
    std::string message;
    std::string confirmed;  // the existing file a second Save replaces
    std::string typed;
    double lastTyped = 0;
    Press pressed = kPressNone;
};

}  // namespace

bool runBuiltinFileChooser(CNewFileSelector& selector) {
    // False also covers a missing display and a window that could not be made; the caller gets the
    // same answer as for a cancelled dialog.
    if (!std::getenv("DISPLAY")) return false;
    FileChooserWindow window(selector);
    if (!window.create()) return false;
    window.runModal(selector.getFrame());
    return window.chosen;
}
