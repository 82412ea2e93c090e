#pragma once
// The editor base of the preset system: the preset and bank image codec, the stored
// defaults and memories in the user's preferences, the remembered folder and file names,
// and (with a window) the preset strip. It exists from the effect's construction to its
// destruction, window or not.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CControlListener.h"
#include "plugin/EditorLink.h"
#include "plugin/PresetRecord.h"

class COptionMenu;
class CPSKickButton;
class CPSRockerSwitch;
class CSaveLoadButton;
class CTextEdit;
class CPresetSystemEffect;
class PreferenceStore;
struct newpresetheader;

class CPresetSystemEditor : public AEffGUIEditor, public CControlListener, public EditorLink {
public:
    // Registers with the effect as its editor.  [construction thread]
    explicit CPresetSystemEditor(CPresetSystemEffect* effect);
    // Stores the folder and file names in the preferences.  [destruction thread]
    ~CPresetSystemEditor() override;

    bool open(void* parent) override;  // [ui thread] false while there is no frame
    void close() override;             // [ui thread]
    void idle() override;              // [ui thread]

    void valueChanged(CControl* control) override;  // [ui thread] the strip's tags 35..54
    virtual void endLearn() {}
    virtual void endCancel() {}
    // The host renamed the current program: the name field and the current menu entry
    // show it (at once on the window's thread, at the next idle from any other).
    void nameChangedExternal(char* name) override;  // [any thread]
    void loadDefaults() override;                   // [construction thread]

    // The image codec. Readers take data the caller has bounded: a body of
    // header->bodySize bytes; an old preset image of 24 + 4 * count bytes; an old bank
    // image of numSlots slots of 24 + 4 * numValues bytes; an old MIDI map of 4 * count.
    virtual void BufferToBankOld(const char* data, bool swap, int numSlots, int numValues);  // [any thread]
    void BufferToBank(const char* body, newpresetheader* header, bool swap) override;         // [any thread]
    int BankToBuffer(char** out) override;                                                   // [any thread]
    virtual void BufferToPresetOld(const char* data, bool swap, int count);                   // [any thread]
    virtual void BufferToPreset(const char* body, newpresetheader* header, bool swap);        // [any thread]
    virtual int PresetToBuffer(char** out);                                                  // [any thread]
    virtual void BufferToMidiOld(const char* data, bool swap, int count);
    virtual void BufferToMidi(const char* body, newpresetheader* header, bool swap);
    virtual int MidiToBuffer(char** out);

    // Files through the file selector of an open window; defaults, memos and paths in the
    // preferences. A file save replaces the file whole or not at all; a file that cannot
    // be saved or loaded is named in an alert with the reason. A refused load, of a file
    // or of a stored image, changes nothing.
    virtual void loadBank(bool endianReversed);   // [ui thread]
    virtual void saveBank();                      // [ui thread]
    virtual void saveDefaultBank();               // [ui thread]
    virtual void resetDefaultBank();              // [ui thread]
    virtual void loadDefaultBank();               // [ui thread]
    virtual void loadPreset(bool endianReversed); // [ui thread]
    virtual void savePreset();                    // [ui thread]
    virtual void saveDefaultPreset();             // [ui thread]
    virtual void resetDefaultPreset();            // [ui thread]
    virtual void loadDefaultPreset();             // [ui thread]
    virtual void storeA();                        // [ui thread]
    virtual void storeB();                        // [ui thread]
    virtual void recallA();                       // [ui thread]
    virtual void recallB();                       // [ui thread]
    virtual void loadMidi(bool) {}
    virtual void saveMidi() {}
    virtual void saveDefaultMidi() {}
    virtual void resetDefaultMidi();
    virtual void loadDefaultMidi() {}
    virtual void storePathsAndFilenames();        // [ui thread]
    virtual void recallPathsAndFilenames();       // [ui thread]

    void nameChangedInternal(char* name);
    void keyFocusChanged(bool) {}
    int recallKeyFocus() { return 0; }

    // What an image blob or file holds, recognised by its unique ID and kind and handed
    // to the matching reader within its length. `invertOrder` reads it as if its byte
    // order were the other one. Anything but `read` has changed nothing.
    enum class ImageUse { bank, preset };
    enum class ImageResult {
        read,       // handed to its reader, which may still refuse values out of range
        notOurs,    // the unique ID matched in neither byte order
        otherKind,  // ours, but not a layout of the use asked for
        damaged,    // shorter than its layout or its header says
        tooLarge,   // larger than any image we write
    };
    ImageResult readImage(const char* data, size_t length, ImageUse use, bool invertOrder = false);  // [any thread]

    void setParameter(VstInt32 index, float value) override { (void)index; (void)value; }  // [any thread]
    void suspend() override {}  // [any thread]
    void resume() override {}   // [any thread]

    CPresetSystemEffect* getPresetEffect() const { return presetEffect; }
    // The preset strip's controls, null while the window is closed.  [ui thread]
    CTextEdit* getPresetNameEdit() const { return presetNameEdit; }
    COptionMenu* getPresetMenu() const { return presetMenu; }
    CPSRockerSwitch* getPresetRocker() const { return presetRocker; }
    CPSKickButton* getManualButton() const { return manualButton; }
    // The strip control of tag 35..54, or null.  [ui thread]
    CControl* getStripControl(int tag) const;
    // The manual below the user's home folder.
    static const char* manualPath();
    const char* getCurrDir() const { return currDir; }
    const char* getCurrBankFile() const { return currBankFile; }
    const char* getCurrPresetFile() const { return currPresetFile; }

protected:
    static constexpr int kPathBufferSize = 257;
    static constexpr int kStripRects = 13;

    // The preset strip's name field and menu follow the codec and the host's renames.
    // On the window's thread the controls change at once (nothing without a window); from
    // any other thread the change is recorded and the next idle applies it. name24 points
    // at a raw 24-byte name that need not end in NUL.  [any thread]
    void stripSelect(int preset);
    void stripSetCurrentTitle(const char* name24);
    void stripSetNameText(const char* name24);
    // Applies what other threads recorded.  [ui thread]
    void applyPendingStrip();
    // The menu's current entry, its title, the name field's text.  [ui thread]
    void showSelection(int preset);
    void showCurrentTitle(const char* text);
    void showNameText(const char* text);
    // Opens the manual with the desktop's viewer; an alert when that fails.  [ui thread]
    void openManual();

    // The window's thread: the one that opened or last idled it. Views are touched on it
    // only.
    bool onUiThread() const { return std::this_thread::get_id() == uiThread.load(std::memory_order_relaxed); }
    void takeUiThread() { uiThread.store(std::this_thread::get_id(), std::memory_order_relaxed); }
    std::atomic<bool> windowOpen{false};

    void storeImage(const char* key, int (CPresetSystemEditor::*writer)(char**));
    void loadStoredImage(const char* key, ImageUse use);

    // The preset and bank files. chooseFile runs the file selector of the open window and,
    // when one file was chosen, takes its folder and name into currDir and the name buffer
    // of its kind; false when there is nothing more to do.  [ui thread]
    bool chooseFile(ImageUse use, bool save, bool endianReversed);
    void saveImageFile(ImageUse use);
    void loadImageFile(ImageUse use, bool endianReversed);
    void fileAlert(const char* verb, const char* name, const char* reason);

    CPresetSystemEffect* presetEffect;
    char* currDir = nullptr;
    char* currBankFile = nullptr;
    char* currPresetFile = nullptr;
    std::unique_ptr<PreferenceStore> preferences;

    // The strip, in the order of its creation's table; the frame owns the controls.
    CTextEdit* presetNameEdit = nullptr;
    COptionMenu* presetMenu = nullptr;
    CPSRockerSwitch* presetRocker = nullptr;
    CSaveLoadButton* savePresetButton = nullptr;
    CSaveLoadButton* loadPresetButton = nullptr;
    CPSKickButton* storeAButton = nullptr;
    CPSKickButton* recallAButton = nullptr;
    CPSKickButton* storeBButton = nullptr;
    CPSKickButton* recallBButton = nullptr;
    CPSKickButton* defaultPresetButton = nullptr;
    CSaveLoadButton* saveBankButton = nullptr;
    CSaveLoadButton* loadBankButton = nullptr;
    CPSKickButton* defaultBankButton = nullptr;
    // Name field, menu, rocker, load preset, save preset, default preset, store A,
    // store B, recall A, recall B, load bank, save bank, default bank.
    CRect stripRects[kStripRects];
    CPSKickButton* manualButton = nullptr;
    CRect manualRect;

private:
    // What other threads asked of the strip, for the next idle: menu entry titles (bit k
    // of pendingTitles: entry k's title waits in pendingTitle[k]), the selection (-1:
    // none) and the name field's text.
    struct PendingName {
        std::atomic<char> bytes[zyl::kPresetNameSize];
        void store(const char* name24);
        void load(char text[zyl::kPresetNameSize + 1]) const;
    };
    std::atomic<uint32_t> pendingTitles{0};
    PendingName pendingTitle[zyl::kNumPresets];
    std::atomic<int> pendingSelection{-1};
    std::atomic<bool> pendingNameText{false};
    PendingName pendingName;
    // The menu's current entry once what waits is applied: where a recorded title goes.
    std::atomic<int> stripCurrent{0};
    std::atomic<std::thread::id> uiThread{};
};
