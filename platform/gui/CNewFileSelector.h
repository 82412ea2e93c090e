#pragma once
// The file selector of the kit: a modal dialog that picks one file to open or a name to
// save under. It runs the desktop's chooser where there is one (zenity or kdialog on the
// PATH) and otherwise the kit's own chooser window, so that loading and saving also work
// on a bare X server. The editor window keeps redrawing while either is open.
//
// ZYL_FILE_CHOOSER=builtin|zenity|kdialog forces one of them (tests, CI); unset or any
// other value picks the first of zenity, kdialog and the own window that is available.
//
// Paths are bytes: a name that is not UTF-8 is passed through unchanged.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/CBaseObject.h"

class CFrame;

// A file type: description ("Zyl Preset"), extension without the dot ("zyl"), and the
// MIME type and Mac file type some choosers use (empty and 0 when not given).
class CFileExtension {
public:
    CFileExtension(const char* description, const char* extension, const char* mimeType = nullptr,
                   int32_t macType = 0);

    const std::string& getDescription() const { return description; }
    const std::string& getExtension() const { return extension; }
    const std::string& getMimeType() const { return mimeType; }
    int32_t getMacType() const { return macType; }
    // True when `name` ends in "." and the extension (ASCII letters in any case).
    bool matches(const std::string& name) const;

    bool operator==(const CFileExtension& other) const;

private:
    std::string description;
    std::string extension;
    std::string mimeType;
    int32_t macType;
};

class CNewFileSelector : public CBaseObject {
public:
    enum Style {
        kSelectFile = 0,      // an existing file to open
        kSelectSaveFile = 1,  // a name to save under
    };

    // A selector over `parent`, the window that stays redrawn while the dialog runs (may
    // be null). Starts with one reference, released with forget(). Null for an unknown
    // style.  [ui thread]
    static CNewFileSelector* create(CFrame* parent = nullptr, Style style = kSelectFile);

    // Settings, before runModal.  [ui thread]
    void setTitle(const char* title);
    void setInitialDirectory(const char* directory);
    void setDefaultSaveName(const char* name);
    void setDefaultExtension(const CFileExtension& extension);
    void addFileExtension(const CFileExtension& extension);
    void setAllowMultiFileSelection(bool state) { allowMultiple = state; }

    // Shows the dialog and returns once the user has chosen or cancelled: true when a
    // file was chosen. A cancel leaves no selected file.  [ui thread]
    bool runModal();

    int32_t getNumSelectedFiles() const { return static_cast<int32_t>(selected.size()); }
    // The chosen path (absolute, "/" separators, NUL-terminated); null past the end.
    const char* getSelectedFile(uint32_t index) const;

    // What a chooser reads and fills in.
    CFrame* getFrame() const { return frame; }
    Style getStyle() const { return style; }
    const std::string& getTitle() const { return title; }
    const std::string& getInitialDirectory() const { return initialDirectory; }
    const std::string& getDefaultSaveName() const { return defaultSaveName; }
    const CFileExtension* getDefaultExtension() const { return hasDefaultExtension ? &defaultExtension : nullptr; }
    const std::vector<CFileExtension>& getFileExtensions() const { return extensions; }
    bool getAllowMultiFileSelection() const { return allowMultiple; }
    void addSelectedFile(const std::string& path) { selected.push_back(path); }
    void clearSelectedFiles() { selected.clear(); }

    bool isTypeOf(const char* name) const override;

private:
    CNewFileSelector(CFrame* frame, Style style);
    ~CNewFileSelector() override;

    CFrame* frame;  // holds a reference
    Style style;
    std::string title;
    std::string initialDirectory;
    std::string defaultSaveName;
    CFileExtension defaultExtension{"", ""};
    bool hasDefaultExtension = false;
    std::vector<CFileExtension> extensions;
    bool allowMultiple = false;
    std::vector<std::string> selected;
};

// Runs the dialog of `selector`: adds the chosen path(s) to it and answers whether one was
// chosen. Tests put one in place of the real choosers to record the calls.
using FileChooserPresenter = bool (*)(CNewFileSelector& selector);
// Sets the presenter of every runModal from now on (null: the real choosers); answers the
// one it replaces.  [ui thread]
FileChooserPresenter setFileChooserPresenter(FileChooserPresenter presenter);
