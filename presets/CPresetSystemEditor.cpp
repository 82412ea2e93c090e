/*
 * Moves preset and bank images between the effect and the user's preferences, and remembers the
 * last folder and file names. Saving runs an image writer and stores its bytes under a key;
 * loading fetches the bytes and hands them to readImage with the kind expected. loadDefaults runs
 * the startup sequence, and the destructor writes the paths back. The preference store and each
 * path buffer may be null, so the methods check before using them.
 */
#include "presets/CPresetSystemEditor.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/os/Preferences.h"
#include "plugin/CPresetSystemEffect.h"
#include "plugin/ImageFormat.h"
#include "plugin/PluginInfo.h"

namespace {

// These keys name data already in users' preferences; with a changed key, what was saved under the
// old one is no longer found.
constexpr const char* kKeyCurrDir = "CurrDir";
constexpr const char* kKeyCurrBank = "CurrBank";
constexpr const char* kKeyCurrPreset = "CurrPreset";
constexpr const char* kKeyDefaultBank = "DefaultBank";
constexpr const char* kKeyDefaultPreset = "DefaultPreset";
constexpr const char* kKeyMemoA = "MemoAPreset";
constexpr const char* kKeyMemoB = "MemoBPreset";
constexpr const char* kKeyDefaultMidi = "DefaultMidi";

// The () zeroes the buffer, so it starts as an empty string. A failed allocation gives null
// instead of throwing.
char* newPathBuffer(int size) { return new (std::nothrow) char[size](); }

}  // namespace

CPresetSystemEditor::CPresetSystemEditor(CPresetSystemEffect* effect)
    : AEffGUIEditor(effect), presetEffect(effect), preferences(openPreferenceStore(zyl::kPreferenceIdentifier, zyl::kMaxImageSize)) {
    currDir = newPathBuffer(kPathBufferSize);
    currBankFile = newPathBuffer(kPathBufferSize);
    currPresetFile = newPathBuffer(kPathBufferSize);
}

CPresetSystemEditor::~CPresetSystemEditor() {
    // Must come before the buffers are freed, since it reads them.
    storePathsAndFilenames();
    delete[] currDir;
    delete[] currBankFile;
    delete[] currPresetFile;
}

// Creates no window of its own; it only reports whether a frame and an effect are there.
bool CPresetSystemEditor::open(void* parent) {
    (void)parent;
    if (!frame || !presetEffect) return false;
    return true;
}

void CPresetSystemEditor::close() {}

void CPresetSystemEditor::idle() { AEffGUIEditor::idle(); }

void CPresetSystemEditor::valueChanged(CControl* control) {
    // The strip's controls exist only while a window is open.
    (void)control;
}

// The preset strip exists only while a window is open; without one the store alone
// holds names and selection, and the next open shows them.
void CPresetSystemEditor::stripSelect(int preset) { (void)preset; }
void CPresetSystemEditor::stripSetCurrentTitle(const char* name24) { (void)name24; }
void CPresetSystemEditor::stripSetNameText(const char* name24) { (void)name24; }

// Only the display follows here; nameChangedInternal also passes the name on to the effect.
void CPresetSystemEditor::nameChangedExternal(char* name) {
    if (!name) return;
    stripSetNameText(name);
    stripSetCurrentTitle(name);
}

void CPresetSystemEditor::nameChangedInternal(char* name) {
    if (!name) return;
    stripSetNameText(name);
    stripSetCurrentTitle(name);
    if (presetEffect) presetEffect->setPresetName(name);
}

// The order counts. The bank is read first, then preset 0 is selected, so that the default preset
// is read with slot 0 current and after the bank, which could otherwise overwrite it.
void CPresetSystemEditor::loadDefaults() {
    loadDefaultBank();
    if (presetEffect) presetEffect->setPresetNo(0);
    loadDefaultPreset();
    loadDefaultMidi();
    recallPathsAndFilenames();
}

// Calls the writer through a member pointer, so an override in a subclass is the one that runs.
// The writer must allocate with new[], because the image is freed here with delete[].
void CPresetSystemEditor::storeImage(const char* key, int (CPresetSystemEditor::*writer)(char**)) {
    if (!preferences) return;
    char* image = nullptr;
    const int length = (this->*writer)(&image);
    // A writer that returns no image or no positive length leads to a size of 0, never to a
    // negative length turned into a huge size_t.
    preferences->setBytes(key, image, image && length > 0 ? static_cast<size_t>(length) : 0);
    preferences->synchronize();
    delete[] image;
}

// Loads quietly: a missing key, a blob of 4 bytes or less, or an image readImage refuses leaves
// things as they are, and the caller is not told.
void CPresetSystemEditor::loadStoredImage(const char* key, ImageUse use) {
    if (!preferences) return;
    std::vector<unsigned char> blob;
    if (!preferences->copyBytes(key, blob) || blob.size() <= 4) return;
    readImage(reinterpret_cast<const char*>(blob.data()), blob.size(), use);
}

// Each key is tied to one kind of image, and the loaders below must ask for the same kind; a
// preset image read as a bank would be refused as otherKind.
void CPresetSystemEditor::saveDefaultBank() { storeImage(kKeyDefaultBank, &CPresetSystemEditor::BankToBuffer); }
void CPresetSystemEditor::saveDefaultPreset() { storeImage(kKeyDefaultPreset, &CPresetSystemEditor::PresetToBuffer); }
void CPresetSystemEditor::storeA() { storeImage(kKeyMemoA, &CPresetSystemEditor::PresetToBuffer); }
void CPresetSystemEditor::storeB() { storeImage(kKeyMemoB, &CPresetSystemEditor::PresetToBuffer); }

void CPresetSystemEditor::loadDefaultBank() { loadStoredImage(kKeyDefaultBank, ImageUse::bank); }
void CPresetSystemEditor::loadDefaultPreset() { loadStoredImage(kKeyDefaultPreset, ImageUse::preset); }
void CPresetSystemEditor::recallA() { loadStoredImage(kKeyMemoA, ImageUse::preset); }
void CPresetSystemEditor::recallB() { loadStoredImage(kKeyMemoB, ImageUse::preset); }

// Removes only the stored copy; the presets in use stay. The next loadDefaults then finds no bank
// and keeps what the effect already has.
void CPresetSystemEditor::resetDefaultBank() {
    if (!preferences) return;
    preferences->remove(kKeyDefaultBank);
    preferences->synchronize();
}

void CPresetSystemEditor::resetDefaultPreset() {
    if (!preferences) return;
    preferences->remove(kKeyDefaultPreset);
    preferences->synchronize();
}

void CPresetSystemEditor::resetDefaultMidi() {
    if (!preferences) return;
    preferences->remove(kKeyDefaultMidi);
    preferences->synchronize();
}

void CPresetSystemEditor::storePathsAndFilenames() {
    // All three buffers are needed: if one could not be allocated, none of the paths is stored.
    // Recalling treats each buffer on its own.
    if (!preferences || !currDir || !currBankFile || !currPresetFile) return;
    preferences->setString(kKeyCurrDir, currDir);
    preferences->setString(kKeyCurrBank, currBankFile);
    preferences->setString(kKeyCurrPreset, currPresetFile);
    preferences->synchronize();
}

void CPresetSystemEditor::recallPathsAndFilenames() {
    if (!preferences) return;
    const std::pair<const char*, char*> entries[] = {
        {kKeyCurrDir, currDir}, {kKeyCurrBank, currBankFile}, {kKeyCurrPreset, currPresetFile}};
    for (const auto& [key, buffer] : entries) {
        std::string text;
        // A key that is not stored leaves its buffer as it was, while an unusable text clears it.
        // A text with a NUL inside is unusable because it would end early when read as a C string.
        if (!buffer || !preferences->copyString(key, text)) continue;
        // At most 255 bytes come back; a longer text leaves the buffer empty.
        if (text.size() < kPathBufferSize - 1 && text.find('\0') == std::string::npos)
            std::memcpy(buffer, text.c_str(), text.size() + 1);
        else
            buffer[0] = 0;
    }
}
