#pragma once
// The editor base of the preset system: the preset and bank image codec, the stored
// defaults and memories in the user's preferences, the remembered folder and file names,
// and (with a window) the preset strip. It exists from the effect's construction to its
// destruction, window or not.
#include <cstddef>
#include <memory>

#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CControlListener.h"
#include "plugin/EditorLink.h"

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
    const char* getCurrDir() const { return currDir; }
    const char* getCurrBankFile() const { return currBankFile; }
    const char* getCurrPresetFile() const { return currPresetFile; }

protected:
    static constexpr int kPathBufferSize = 257;

    // The preset strip's name field and menu follow the codec; without a window there is
    // nothing to update. name24 points at a raw 24-byte name that need not end in NUL:
    // copy at most 24 bytes before treating it as text.
    void stripSelect(int preset);
    void stripSetCurrentTitle(const char* name24);
    void stripSetNameText(const char* name24);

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
};
