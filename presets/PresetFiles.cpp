// Preset files (one preset image) and bank files (one bank image), saved and loaded
// through the file selector of the open window.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/gui/CNewFileSelector.h"
#include "plugin/CPresetSystemEffect.h"
#include "plugin/ImageFormat.h"
#include "presets/CPresetSystemEditor.h"
#include "presets/PlatformGlue.h"

using namespace zyl;

namespace {

// The texts in which preset and bank dialogs differ; chooseFile picks one set by use and otherwise
// treats both alike.
struct FileKind {
    const char* description;
    const char* extension;
    const char* saveTitle;
    const char* loadTitle;
    const char* reversedLoadTitle;
};

constexpr FileKind kPresetFile{"Zyl Preset", "zyl", "Save preset", "Load preset", "Load preset (endian-reversed)"};
constexpr FileKind kBankFile{"Zyl Bank", "zyb", "Save bank", "Load bank", "Load bank (endian-reversed)"};

const FileKind& kindOf(CPresetSystemEditor::ImageUse use) {
    return use == CPresetSystemEditor::ImageUse::preset ? kPresetFile : kBankFile;
}

// Gives the reason that fileAlert places after the colon and closes with a full stop, so the texts
// start in lower case and have no final stop. A result of read yields an empty text.
const char* refusal(CPresetSystemEditor::ImageResult result, CPresetSystemEditor::ImageUse use) {
    using R = CPresetSystemEditor::ImageResult;
    switch (result) {
    case R::notOurs: return "it is no Zyl preset or bank file";
    case R::otherKind:
        return use == CPresetSystemEditor::ImageUse::preset ? "it is no preset file (a bank file?)"
                                                            : "it is no bank file (a preset file?)";
    case R::damaged: return "the file is damaged or cut short";
    case R::tooLarge: return "the file is too large for a preset or bank file";
    case R::read: break;
    }
    return "";
}

}  // namespace

void CPresetSystemEditor::fileAlert(const char* verb, const char* name, const char* reason) {
    char text[1024];
    // snprintf cuts a text beyond 1023 characters, so long names cannot overrun the buffer.
    std::snprintf(text, sizeof text, "Could not %s \"%s\": %s.", verb, name, reason);
    XPlatDisplayAlert(text, frame);
}

// Runs the dialog and, on success, leaves the choice in currDir and in currPresetFile or
// currBankFile, where the save and load steps pick it up. False means cancelled, not possible, or
// already reported to the user.
bool CPresetSystemEditor::chooseFile(ImageUse use, bool save, bool endianReversed) {
    if (!frame || !currDir || !currPresetFile || !currBankFile) return false;
    const FileKind& kind = kindOf(use);
    CNewFileSelector* selector =
        CNewFileSelector::create(frame, save ? CNewFileSelector::kSelectSaveFile : CNewFileSelector::kSelectFile);
    if (!selector) return false;
    // The remembered name serves twice: it is offered as the default when saving, and its buffer
    // receives the name chosen.
    char* fileName = use == ImageUse::preset ? currPresetFile : currBankFile;
    const CFileExtension extension(kind.description, kind.extension);
    selector->setTitle(save ? kind.saveTitle : endianReversed ? kind.reversedLoadTitle : kind.loadTitle);
    selector->setInitialDirectory(currDir);
    if (save) {
        selector->setDefaultSaveName(fileName);
        selector->setDefaultExtension(extension);
    } else {
        selector->addFileExtension(extension);
        selector->setAllowMultiFileSelection(false);
    }
    // A cancelled dialog, or a selection of other than one file, changes neither the remembered
    // folder nor the name.
    bool chosen = selector->runModal() && selector->getNumSelectedFiles() == 1;
    if (chosen) {
        const char* path = selector->getSelectedFile(0);
        // Only a whole path is taken: anything else would leave the remembered file in
        // place, and the next step would write or read that one instead.
        if (!path || !XPlatGetFileNameAndDir(path, fileName, currDir)) {
            fileAlert(save ? "save" : "load", path ? path : "",
                      path && std::strchr(path, '/') ? "the folder or file name is longer than 256 bytes"
                                                     : "the chooser gave no full path");
            chosen = false;
        }
    }
    // Reached after a cancelled, a refused and an accepted choice alike, so the selector is
    // released in each case.
    selector->forget();
    return chosen;
}

// Builds the whole image in memory before opening the file, so a failed build creates nothing on
// the disk.
void CPresetSystemEditor::saveImageFile(ImageUse use) {
    if (!chooseFile(use, true, false)) return;
    const char* name = use == ImageUse::preset ? currPresetFile : currBankFile;
    char* image = nullptr;
    const int length = use == ImageUse::preset ? PresetToBuffer(&image) : BankToBuffer(&image);
    // Takes over the array that the codec allocated, which frees it on each return below.
    std::unique_ptr<char[]> owned(image);
    if (!image || length <= 0) {
        fileAlert("save", name, "there is no preset to save");
        return;
    }
    void* file = nullptr;
    XPlatFileOpen(name, currDir, &file, true);
    if (!file) {
        fileAlert("save", name, std::strerror(errno));
        return;
    }
    // The count is not checked here: a short write is recorded in the file object and comes back
    // as the error of the close.
    XPlatFileWrite(file, image, length);
    // The new contents replace the old file inside this call, so a save has succeeded only once it
    // returns 0.
    if (const int error = XPlatFileClose(file)) {
        char reason[512];
        std::snprintf(reason, sizeof reason, "%s; the file on disk is as it was", std::strerror(error));
        fileAlert("save", name, reason);
    }
}

// Takes the file through three stages: a check of its length, a read of all its bytes, and
// readImage, which decides whether they fit the requested use. Failures end in one alert that
// names the file.
void CPresetSystemEditor::loadImageFile(ImageUse use, bool endianReversed) {
    if (!chooseFile(use, false, endianReversed)) return;
    CPresetSystemEffect* fx = presetEffect;
    if (!fx) return;
    const char* name = use == ImageUse::preset ? currPresetFile : currBankFile;
    void* file = nullptr;
    const long length = XPlatFileOpen(name, currDir, &file, false);
    if (!file) {
        fileAlert("load", name, std::strerror(errno));
        return;
    }
    // Nothing is read into memory before the length is known to be one of ours.
    ImageResult result = length <= 4 ? ImageResult::damaged
                         : length > kMaxImageSize ? ImageResult::tooLarge
                                                  : ImageResult::read;
    // At this point read means no more than an acceptable length; the real verdict replaces it
    // below.
    if (result == ImageResult::read) {
        std::unique_ptr<char[]> bytes(new (std::nothrow) char[static_cast<size_t>(length)]);
        const long got = bytes ? XPlatFileRead(file, bytes.get(), length) : 0;
        XPlatFileClose(file);
        file = nullptr;
        // The number of bytes that arrived is passed on, not the length seen at opening. A file
        // that shrank in between is therefore judged by what was read.
        result = readImage(bytes.get(), static_cast<size_t>(got), use, endianReversed);
    }
    // Still open only if the length was refused; the branch above closes the file and sets the
    // pointer to null.
    if (file) XPlatFileClose(file);
    if (result != ImageResult::read) fileAlert("load", name, refusal(result, use));
    if (result != ImageResult::read && result != ImageResult::otherKind) return;

    if (use == ImageUse::bank) {
        // A bank file always ends on preset 0, whatever its header selected.
        if (PresetRecord* store = fx->getPresets()) {
            char first[kPresetNameSize + 1];
            // Fetched from the store after the load, so the strip shows the name that preset 0 has
            // now.
            readNameText(store[0], first);
            stripSelect(0);
            stripSetNameText(first);
        }
        fx->setPresetNo(0);
    }
    // Marks the window for redrawing, because the loaded values may change controls all over it.
    if (frame) frame->invalid();
}

void CPresetSystemEditor::savePreset() { saveImageFile(ImageUse::preset); }
void CPresetSystemEditor::saveBank() { saveImageFile(ImageUse::bank); }
void CPresetSystemEditor::loadPreset(bool endianReversed) { loadImageFile(ImageUse::preset, endianReversed); }
void CPresetSystemEditor::loadBank(bool endianReversed) { loadImageFile(ImageUse::bank, endianReversed); }
