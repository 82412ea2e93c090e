// The preset strip of the editor base: the row of controls along the bottom of the window
// that names, selects, steps, loads, saves and memorises presets and opens the manual.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gui/CBitmap.h"
#include "platform/gui/COptionMenu.h"
#include "platform/gui/CTextEdit.h"
#include "platform/gui/ModalOwner.h"
#include "platform/os/Process.h"
#include "plugin/CPresetSystemEffect.h"
#include "presets/CPresetSystemEditor.h"
#include "presets/PlatformGlue.h"
#include "presets/PresetStripControls.h"
#include "resources/WindowLayout.h"

using namespace zyl;
using namespace zyl::layout;

namespace {

// The name field: its text and frame colours, its back colour.
constexpr CColor kNameBackColor = {209, 227, 238, 255};
constexpr CColor kNameTextColor = {36, 36, 32, 255};
// The strip's menu: pop-up list on the current entry, check mark, no text of its own.
constexpr int32_t kMenuStyle = 0x1E00;
constexpr int kMenuColumn = 8;
// What the name field keeps of a typed name, and what the effect stores of it.
constexpr size_t kNameFieldBytes = kPresetNameSize;
constexpr size_t kStoredNameBytes = kMaxPresetNameChars;

// A raw 24-byte name as text.
void nameText(const char* name24, char text[kPresetNameSize + 1]) {
    std::memcpy(text, name24, kPresetNameSize);
    text[kPresetNameSize] = 0;
}

void presetNameText(CPresetSystemEffect* fx, int preset, char text[kPresetNameSize + 1]) {
    // Emptied first, so a missing effect, a missing preset store or an index out of range yields
    // an empty string and not stale text from the caller's reused buffer.
    text[0] = 0;
    if (fx && fx->getPresets() && preset >= 0 && preset < kNumPresets) readNameText(fx->getPresets()[preset], text);
}

// The start of `text` of at most `bytes` bytes, never cut inside a UTF-8 character.
std::string cutName(const char* text, size_t bytes) {
    return std::string(text, utf8Cut(text, std::strlen(text), bytes));
}

// HOME wins, and an empty HOME counts as unset. The password entry of the real user is the
// fallback, and an empty result tells openManual that there is no folder to look in.
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// The caller holds the new bitmap's reference and gives it back with forget() once the controls
// that use it are made.
CBitmap* stripBitmap(int id) { return new CBitmap(CResourceDescription(id)); }

// Whole pixels: the height is cut to an integer before the division, so the rocker's 70-pixel
// strip with 5 frames gives 14.
int imageHeight(CBitmap* bitmap, int frames) { return static_cast<int>(bitmap->getHeight()) / frames; }

}  // namespace

// Each byte is atomic but the name as a whole is not. A reader may see a mix of two names while a
// store is running; the flag or bit that the writer sets afterwards makes applyPendingStrip read
// the name again.
void CPresetSystemEditor::PendingName::store(const char* name24) {
    for (int i = 0; i < kPresetNameSize; ++i) bytes[i].store(name24[i], std::memory_order_relaxed);
}

// Call it after taking the matching flag with acquire, which makes the bytes stored before that
// flag was set visible here.
void CPresetSystemEditor::PendingName::load(char text[kPresetNameSize + 1]) const {
    for (int i = 0; i < kPresetNameSize; ++i) text[i] = bytes[i].load(std::memory_order_relaxed);
    text[kPresetNameSize] = 0;
}

const char* CPresetSystemEditor::manualPath() { return ZYL_MANUAL_PATH; }

// Builds the strip's controls from kStripPlaces into an existing frame. Without a frame or an
// effect it returns false before anything is created.
bool CPresetSystemEditor::open(void* parent) {
    (void)parent;
    if (!frame || !presetEffect) return false;
    CPresetSystemEffect* fx = presetEffect;
    const int current = static_cast<int>(fx->getPresetNo());
    // Set before the controls exist, because stripSetCurrentTitle on another thread uses this
    // number to choose the entry it renames.
    stripCurrent.store(current, std::memory_order_relaxed);
    char name[kPresetNameSize + 1];

    // One bitmap serves both the name field and the menu, so it is released after the loop and not
    // within a case.
    CBitmap* back = stripBitmap(kStripBack);
    for (const StripPlace& place : kStripPlaces) {
        CRect rect(place.left, place.top, place.right, place.bottom);
        const CPoint origin(0, 0);
        switch (place.kind) {
            case StripKind::nameField: {
                // Centred on the small font: 244.5 to 259.5 for its 11 pixels.
                const double c = (rect.top + rect.bottom) / 2, half = kNormalFontSmall->size / 2 + 2;
                rect.top = c - half;
                rect.bottom = c + half;
                presetNameText(fx, current, name);
                auto* edit = new CTextEdit(rect, this, place.tag, name, back, 0);
                // The back image is laid out in frame coordinates, so the field's own corner as
                // offset shows the part of the image that lies behind it.
                edit->setBackOffset(CPoint(rect.left, rect.top));
                edit->setBackColor(kNameBackColor);
                edit->setFont(kNormalFontSmall);
                edit->setFontColor(kNameTextColor);
                edit->setFrameColor(kNameTextColor);
                edit->setHoriAlign(kCenterText);
                frame->addView(edit);
                presetNameEdit = edit;
                stripRects[0] = rect;
                break;
            }
            case StripKind::menu: {
                auto* menu = new COptionMenu(rect, this, place.tag, back, nullptr, 0);
                menu->setBackOffset(CPoint(rect.left, rect.top));
                menu->setNbItemsPerColumn(kMenuColumn);
                menu->setStyle(kMenuStyle);
                // Entries are added in preset order, so entry k stands for preset k. The menu case
                // of valueChanged and applyPendingStrip both depend on this.
                for (int k = 0; k < kNumPresets; ++k) {
                    presetNameText(fx, k, name);
                    menu->addEntry(name, k, 0);
                }
                menu->setCurrent(current, false);
                frame->addView(menu);
                presetMenu = menu;
                stripRects[1] = rect;
                break;
            }
            case StripKind::rocker: {
                CBitmap* bitmap = stripBitmap(place.image);
                // The frame count comes from the image table, as the rocker has five images where
                // the buttons below have three.
                auto* rocker = new CPSRockerSwitch(rect, this, place.tag, imageHeight(bitmap, imageSize(place.image).frames),
                                                   bitmap, origin, kHorizontal);
                // The control holds its own reference to the bitmap, so the one from new is
                // dropped here; keeping it would leak a bitmap each time the window opens.
                bitmap->forget();
                frame->addView(rocker);
                presetRocker = rocker;
                stripRects[2] = rect;
                break;
            }
            case StripKind::saveLoad: {
                CBitmap* bitmap = stripBitmap(place.image);
                auto* button = new CSaveLoadButton(rect, this, place.tag, imageHeight(bitmap, 3), bitmap, origin);
                bitmap->forget();
                frame->addView(button);
                // The tag decides which member and which stripRects slot the button gets. Slots
                // are fixed per control and do not follow the table's order: the preset buttons
                // take 3 and 4, the bank buttons 10 and 11.
                switch (place.tag) {
                    case kLoadBankTag: loadBankButton = button; stripRects[10] = rect; break;
                    case kSaveBankTag: saveBankButton = button; stripRects[11] = rect; break;
                    case kLoadPresetTag: loadPresetButton = button; stripRects[3] = rect; break;
                    case kSavePresetTag: savePresetButton = button; stripRects[4] = rect; break;
                    default: break;
                }
                break;
            }
            case StripKind::kick:
            case StripKind::doubleClickKick: {
                CBitmap* bitmap = stripBitmap(place.image);
                // Both kinds of kick button share this code; the last argument alone makes the two
                // default buttons wait for a double-click.
                auto* button = new CPSKickButton(rect, this, place.tag, imageHeight(bitmap, 3), bitmap, origin,
                                                 place.kind == StripKind::doubleClickKick);
                bitmap->forget();
                frame->addView(button);
                switch (place.tag) {
                    case kDefaultBankTag: defaultBankButton = button; stripRects[12] = rect; break;
                    case kDefaultPresetTag: defaultPresetButton = button; stripRects[5] = rect; break;
                    case kStoreATag: storeAButton = button; stripRects[6] = rect; break;
                    case kStoreBTag: storeBButton = button; stripRects[7] = rect; break;
                    case kRecallATag: recallAButton = button; stripRects[8] = rect; break;
                    case kRecallBTag: recallBButton = button; stripRects[9] = rect; break;
                    // The manual button's rectangle is kept apart from the stripRects array.
                    case kManualTag: manualButton = button; manualRect = rect; break;
                    default: break;
                }
                break;
            }
        }
    }
    back->forget();
    return true;
}

// Drops the pointers and deletes nothing. Afterwards getStripControl returns null, and the show
// functions and applyPendingStrip skip the views, so calls that arrive between two windows touch
// no old control.
void CPresetSystemEditor::close() {
    presetNameEdit = nullptr;
    presetMenu = nullptr;
    presetRocker = nullptr;
    savePresetButton = loadPresetButton = saveBankButton = loadBankButton = nullptr;
    storeAButton = recallAButton = storeBButton = recallBButton = nullptr;
    defaultPresetButton = defaultBankButton = nullptr;
    manualButton = nullptr;
}

// Carries changes recorded by other threads into the controls, on the window's thread, before the
// base class does its idle work.
void CPresetSystemEditor::idle() {
    applyPendingStrip();
    AEffGUIEditor::idle();
}

// Null for a tag outside the strip, and for the strip's own tags while no window is open.
CControl* CPresetSystemEditor::getStripControl(int tag) const {
    switch (tag) {
        case kNameFieldTag: return presetNameEdit;
        case kMenuTag: return presetMenu;
        case kRockerTag: return presetRocker;
        case kLoadBankTag: return loadBankButton;
        case kSaveBankTag: return saveBankButton;
        case kLoadPresetTag: return loadPresetButton;
        case kSavePresetTag: return savePresetButton;
        case kDefaultBankTag: return defaultBankButton;
        case kDefaultPresetTag: return defaultPresetButton;
        case kStoreATag: return storeAButton;
        case kStoreBTag: return storeBButton;
        case kRecallATag: return recallAButton;
        case kRecallBTag: return recallBButton;
        case kManualTag: return manualButton;
        default: return nullptr;
    }
}

// Turns a control's value into an action on the effect and brings the other strip controls into
// line. The show functions are called directly here, which also discards older changes still
// pending from other threads.
void CPresetSystemEditor::valueChanged(CControl* control) {
    CPresetSystemEffect* fx = presetEffect;
    if (!fx || !control) return;
    const float value = control->getValue();
    char name[kPresetNameSize + 1];
    switch (control->getTag()) {
        case kNameFieldTag: {
            if (!presetNameEdit) return;
            char typed[CTextLabel::kMaxTextBytes + 1];
            presetNameEdit->getText(typed);
            // The field and the menu may show one byte more than the effect stores. With 22 ASCII
            // letters and a two-byte character, 24 bytes in all, both show the full name, while
            // the effect gets the 22 letters because byte 23 would split the character.
            const std::string shown = cutName(typed, kNameFieldBytes);
            showNameText(shown.c_str());
            showCurrentTitle(shown.c_str());
            // The effect keeps 23 bytes: cut where a character ends.
            fx->setPresetName(cutName(shown.c_str(), kStoredNameBytes).c_str());
            break;
        }
        case kRockerTag: {
            const int n = static_cast<int>(fx->getPresetNo());
            if (value == 0) return;
            // Steps stop at both ends without wrapping: at preset 0 a press on the left gives 0
            // again, and at kNumPresets - 1 a press on the right stays there.
            const int next = value > 0 ? (n < kNumPresets - 1 ? n + 1 : n) : (n > 0 ? n - 1 : 0);
            showSelection(next);
            presetNameText(fx, next, name);
            showNameText(name);
            // The number goes first, since setPresetName takes no index and the name belongs to
            // the preset just chosen.
            fx->setPresetNo(next);
            fx->setPresetName(name);
            break;
        }
        case kMenuTag: {
            if (!presetMenu) return;
            // The value arrives as a float; adding a half before the cut rounds it to the nearest
            // entry, so 2.9999 gives 3 and not 2.
            const int next = static_cast<int>(value + 0.5f);
            showSelection(next);
            const CMenuItem* entry = presetMenu->getCurrent();
            // Copied into a string, so the text used below no longer depends on the menu entry
            // while the effect changes preset.
            const std::string title = entry ? entry->getTitle() : "";
            fx->setPresetNo(next);
            fx->setPresetName(title.c_str());
            showNameText(title.c_str());
            break;
        }
        // 0.5 is the button's plain right-click and reaches loadBank as true. The save cases
        // ignore the value, so either mouse button does the same there.
        case kLoadBankTag: loadBank(value == 0.5f); break;
        case kSaveBankTag: saveBank(); break;
        case kLoadPresetTag: loadPreset(value == 0.5f); break;
        case kSavePresetTag: savePreset(); break;
        case kDefaultBankTag:
            // The button sends 1.0 for a double-click, which saves the default, and 0.5 with Ctrl
            // held, which resets it. The limit of 0.75 lies between the two.
            if (value >= 0.75f) saveDefaultBank();
            else resetDefaultBank();
            break;
        case kDefaultPresetTag:
            if (value >= 0.75f) saveDefaultPreset();
            else resetDefaultPreset();
            break;
        case kStoreATag: storeA(); break;
        case kStoreBTag: storeB(); break;
        case kRecallATag: recallA(); break;
        case kRecallBTag: recallB(); break;
        case kManualTag: openManual(); break;
        default: break;  // the window's own tags, and 41..46
    }
}

// Looks for the manual under the home folder and opens it. No home folder, no regular file at the
// path and a failed openDocument all end in the same alert.
void CPresetSystemEditor::openManual() {
    const std::string relative = manualPath();
    const std::string alert = "Could not open manual file:\n~/" + relative;
    const std::string home = homeFolder();
    struct stat info{};
    bool opened = false;
    if (!home.empty()) {
        const std::string path = home + "/" + relative;
        // stat follows symbolic links, so a link to a regular file is accepted, while a folder
        // with the manual's name is refused.
        if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            // xdg-open with the path as its one argument; the window keeps painting.
            ModalOwner owner(frame);
            opened = openDocument(path, [&owner] { owner.service(); });
        }
    }
    if (!opened) XPlatDisplayAlert(alert.c_str(), frame);
    // Checked again at this point because the window was serviced during the opening, and close()
    // clears the pointer.
    if (manualButton) {
        // Released, although the mouse button may still be down.
        manualButton->clearPressed();
        manualButton->setDirty(true);
    }
}

// On the window's thread a change supersedes what other threads recorded before it of
// the same kind, also while the strip is absent (the next window reads the store).
void CPresetSystemEditor::showSelection(int preset) {
    stripCurrent.store(preset, std::memory_order_relaxed);
    pendingSelection.store(-1, std::memory_order_relaxed);
    if (presetMenu) presetMenu->setCurrent(preset, false);
}

// Renames the current entry and clears its bit in the pending set, so that an older title from
// another thread cannot overwrite this one at the next idle. For preset 3 the mask clears bit
// value 8 and leaves the other presets' titles pending.
void CPresetSystemEditor::showCurrentTitle(const char* text) {
    const int k = stripCurrent.load(std::memory_order_relaxed);
    if (k >= 0 && k < kNumPresets) pendingTitles.fetch_and(~(1u << k), std::memory_order_relaxed);
    if (!presetMenu) return;
    if (CMenuItem* entry = presetMenu->getCurrent()) entry->setTitle(text);
}

void CPresetSystemEditor::showNameText(const char* text) {
    pendingNameText.store(false, std::memory_order_relaxed);
    if (presetNameEdit) presetNameEdit->setText(text);
}

void CPresetSystemEditor::stripSelect(int preset) {
    if (preset < 0 || preset >= kNumPresets) return;
    if (onUiThread()) return showSelection(preset);
    // Updated at once and not at the next idle, so a stripSetCurrentTitle that follows on the same
    // thread already aims at the new preset. Select first, then set the title.
    stripCurrent.store(preset, std::memory_order_relaxed);
    // There is one slot, not a queue: of several selections between two idles, the last one is
    // shown.
    pendingSelection.store(preset, std::memory_order_release);
}

void CPresetSystemEditor::stripSetCurrentTitle(const char* name24) {
    if (!name24) return;
    if (onUiThread()) {
        char text[kPresetNameSize + 1];
        nameText(name24, text);
        return showCurrentTitle(text);
    }
    const int k = stripCurrent.load(std::memory_order_relaxed);
    if (k < 0 || k >= kNumPresets) return;
    // The bytes go in before the bit is set with release. In the other order the window's thread
    // could take the bit, read the old name and not look again.
    pendingTitle[k].store(name24);
    // One bit per preset in a 32-bit word, so kNumPresets must not exceed 32.
    pendingTitles.fetch_or(1u << k, std::memory_order_release);
}

// The text must have all 24 bytes readable, with or without a terminator. Off the window's thread
// it is recorded, and a later name replaces one not yet shown.
void CPresetSystemEditor::stripSetNameText(const char* name24) {
    if (!name24) return;
    if (onUiThread()) {
        char text[kPresetNameSize + 1];
        nameText(name24, text);
        return showNameText(text);
    }
    pendingName.store(name24);
    pendingNameText.store(true, std::memory_order_release);
}

void CPresetSystemEditor::applyPendingStrip() {
    // Returns before any flag is taken, so changes recorded while the strip is absent stay pending
    // until there are controls to show them.
    if (!presetMenu || !presetNameEdit) return;
    char text[kPresetNameSize + 1];
    // Takes all bits and clears them in one step. A title recorded after this sets its bit again
    // and is handled at the next idle.
    uint32_t titles = pendingTitles.exchange(0, std::memory_order_acquire);
    // Ends as soon as no bits are left: with bits 0 and 2 set, entries 0 and 2 are retitled and
    // the loop stops after three rounds.
    for (int k = 0; titles; ++k, titles >>= 1) {
        if (!(titles & 1u)) continue;
        pendingTitle[k].load(text);
        if (CMenuItem* entry = presetMenu->getEntry(k)) entry->setTitle(text);
    }
    // -1 means that no selection is waiting, which is why 0 can stand for the first preset.
    const int selection = pendingSelection.exchange(-1, std::memory_order_acquire);
    if (selection >= 0) presetMenu->setCurrent(selection, false);
    if (pendingNameText.exchange(false, std::memory_order_acquire)) {
        pendingName.load(text);
        presetNameEdit->setText(text);
    }
}

void CPresetSystemEditor::nameChangedExternal(char* name) {
    if (!name) return;
    char name24[kPresetNameSize] = {};
    // Copies at most 24 bytes and leaves the rest zero: "Hall" becomes four letters and 20 zeros.
    // A name of 24 bytes or more fills the array without a terminator, which the strip functions
    // allow for.
    std::memcpy(name24, name, strnlen(name, kPresetNameSize));
    stripSetNameText(name24);
    stripSetCurrentTitle(name24);
}

// Updates the strip as an external change does, then also hands the name to the effect. A missing
// effect still leaves the strip updated.
void CPresetSystemEditor::nameChangedInternal(char* name) {
    if (!name) return;
    nameChangedExternal(name);
    if (presetEffect) presetEffect->setPresetName(name);
}
