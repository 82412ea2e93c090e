/*
 * Collects the settings of a dialog, runs a chooser and keeps the paths it picked. runModal hands
 * the selector itself to the presenter, or to runRealChooser when none is set; the chooser reads
 * the settings, calls addSelectedFile and answers whether something was chosen. The paths stay in
 * `selected` until the next run or clearSelectedFiles.
 */
#include "platform/gui/CNewFileSelector.h"

#include <cstdio>
#include <cstring>

#include "platform/gui/CFrame.h"
#include "platform/gui/DesktopFileChooser.h"

namespace {
FileChooserPresenter currentPresenter = nullptr;

bool runRealChooser(CNewFileSelector& selector) {
    const FileChooserKind kind = pickFileChooser();
    if (kind != FileChooserKind::builtin) {
        bool failed = false;
        if (runDesktopFileChooser(selector, kind, failed)) return true;
        // Without a failure, false means that nothing was chosen, so no second dialog opens.
        if (!failed) return false;
        // A chooser that cannot run (no display for it, a broken install) still leaves a way
        // to load and save.
        std::fprintf(stderr, "Zyl: the desktop file chooser did not run; using the built-in one\n");
    }
    return runBuiltinFileChooser(selector);
}
}  // namespace

FileChooserPresenter setFileChooserPresenter(FileChooserPresenter presenter) {
    FileChooserPresenter old = currentPresenter;
    currentPresenter = presenter;
    return old;
}

CFileExtension::CFileExtension(const char* description, const char* extension, const char* mimeType,
                               int32_t macType)
    : description(description ? description : ""), extension(extension ? extension : ""),
      mimeType(mimeType ? mimeType : ""), macType(macType) {}

bool CFileExtension::matches(const std::string& name) const {
    // Needs room for the dot as well, which also keeps the subtraction below from wrapping.
    // "a.zyl" with "zyl" gives 5 - 3 - 1 = 1, the place of the dot; an empty extension matches
    // nothing.
    if (extension.empty() || name.size() < extension.size() + 1) return false;
    const size_t dot = name.size() - extension.size() - 1;
    if (name[dot] != '.') return false;
    for (size_t i = 0; i < extension.size(); ++i) {
        char a = name[dot + 1 + i];
        char b = extension[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

bool CFileExtension::operator==(const CFileExtension& other) const {
    return description == other.description && extension == other.extension && mimeType == other.mimeType &&
           macType == other.macType;
}

CNewFileSelector* CNewFileSelector::create(CFrame* parent, Style style) {
    if (style != kSelectFile && style != kSelectSaveFile) return nullptr;
    return new CNewFileSelector(parent, style);
}

CNewFileSelector::CNewFileSelector(CFrame* frame, Style style) : frame(frame), style(style) {
    // Held until the destructor, so the frame object outlives the dialog.
    if (frame) frame->remember();
}

CNewFileSelector::~CNewFileSelector() {
    if (frame) frame->forget();
}

// Null becomes empty, since a std::string must not be assigned a null pointer.
void CNewFileSelector::setTitle(const char* text) { title = text ? text : ""; }
void CNewFileSelector::setInitialDirectory(const char* directory) { initialDirectory = directory ? directory : ""; }
void CNewFileSelector::setDefaultSaveName(const char* name) { defaultSaveName = name ? name : ""; }

void CNewFileSelector::setDefaultExtension(const CFileExtension& extension) {
    defaultExtension = extension;
    hasDefaultExtension = true;
}

void CNewFileSelector::addFileExtension(const CFileExtension& extension) { extensions.push_back(extension); }

bool CNewFileSelector::runModal() {
    selected.clear();
    // Keeps the selector alive should a handler release it while the dialog runs.
    CBaseObjectGuard guard(this);
    const bool chosen = currentPresenter ? currentPresenter(*this) : runRealChooser(*this);
    // Paths added before a cancel are dropped; a chooser that answers true but adds none still
    // gives false.
    if (!chosen) selected.clear();
    return !selected.empty();
}

const char* CNewFileSelector::getSelectedFile(uint32_t index) const {
    // The pointer can go stale when `selected` changes, so copy the path before another run.
    return index < selected.size() ? selected[index].c_str() : nullptr;
}

bool CNewFileSelector::isTypeOf(const char* name) const {
    return std::strcmp(name, "CNewFileSelector") == 0 || CBaseObject::isTypeOf(name);
}
