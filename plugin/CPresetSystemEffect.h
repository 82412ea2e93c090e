#pragma once
// The effect base of the preset system: the store of 16 presets, the current preset, the
// template record, the preset operations and the host chunk. The host sees one program
// whose chunk holds all 16 presets. The operations on the store hold the state lock,
// so two of them never interleave; setParameter only tries it (StateLock.h).
#include <atomic>
#include <cstdint>

#include "platform/vst/AudioEffectX.h"
#include "plugin/PresetRecord.h"
#include "plugin/StateLock.h"

class EditorLink;

class CPresetSystemEffect : public AudioEffectX {
public:
    explicit CPresetSystemEffect(audioMasterCallback audioMaster);
    ~CPresetSystemEffect() override;

    void resume() override {}

    // Writes value unclamped into the current preset for index 0..24.  [any thread]
    void setParameter(VstInt32 index, float value) override;
    // The current preset's value for 0..24, else -1.  [any thread]
    float getParameter(VstInt32 index) override;

    VstInt32 getProgram() override { return 0; }  // [any thread]
    void setProgram(VstInt32) override {}         // [any thread]
    void setProgramName(char* name) override;     // [any thread]
    void getProgramName(char* text) override;     // [any thread]
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;  // [any thread]

    // The chunk header and a bank image of all 16 presets; valid until the next call.  [any thread]
    VstInt32 getChunk(void** data, bool isPreset) override;
    // 0 when read, -1 when refused; a refused chunk leaves the store as it was.  [any thread]
    VstInt32 setChunk(void* data, VstInt32 size, bool isPreset) override;
    VstInt32 setChunkOld(const void* data, VstInt32 size, bool isPreset, bool swapped);  // [any thread]

    VstInt32 processEvents(VstEvents*) override { return 0; }
    VstInt32 canDo(char*) override { return 0; }

    // Preset operations of the image codec and the preset strip.
    virtual long getPresetNo();                    // [any thread]
    virtual void setPresetNo(long n);              // [any thread] applies preset n through setParameter
    virtual void setPresetName(const char* name);  // [any thread] renames the current preset
    virtual void attachMidi(int, int) {}
    virtual void detachMidiParam(int) {}
    virtual void detachMidiCC(int) {}
    virtual int getMidiCC(int) { return 0; }
    virtual int getMidiParam(int) { return 0; }
    virtual int getMidiActivity() { return 0; }
    virtual void beginLearn() {}
    virtual void endLearn() {}
    virtual void setLearnParam(int) {}
    virtual void beginCancel() {}
    virtual void endCancel() {}
    virtual VstInt32 getUniqueID();            // [any thread]
    virtual void initializePreset(long n);     // [any thread] preset n = the template record
    virtual bool isDummy(int index) = 0;       // [any thread]
    virtual bool isDummyOld(int index) = 0;    // [any thread]
    virtual void loadDefaults();               // [construction thread]
    virtual void initPresets() {}              // [construction thread]
    virtual void initMidi() {}

    // The 16 records of the store; null when it could not be made.
    PresetRecord* getPresets() { return presets; }
    const PresetRecord& getTemplateRecord() const { return templateRecord; }
    bool isLoadingPreset() const { return loadingPreset.load(std::memory_order_relaxed); }

    // Holds the state lock for a scope, as the preset operations do.  [any thread but the audio thread]
    class StateScope {
    public:
        explicit StateScope(CPresetSystemEffect& fx) : lock(fx.stateLock) { lock.enter(); }
        ~StateScope() { lock.leave(); }
        StateScope(const StateScope&) = delete;
        StateScope& operator=(const StateScope&) = delete;

    private:
        StateLock& lock;
    };

protected:
    // Brings the store and whatever follows the live values back to them, after
    // setParameter calls that ran beside a holder of the state lock.  [the lock's holder]
    virtual void syncState() {}
    // True while this thread applies a preset: its setParameter calls leave the store alone.
    bool loadingHere() const { return loadingPreset.load(std::memory_order_relaxed) && stateLock.heldHere(); }

    StateLock stateLock{[](void* fx) { static_cast<CPresetSystemEffect*>(fx)->syncState(); }, this};
    PresetRecord* presets = nullptr;
    std::atomic<int64_t> presetNo{0};
    PresetRecord templateRecord;
    std::atomic<bool> loadingPreset{false};
    char* chunkBuffer = nullptr;
    int chunkCapacity = 0;
    EditorLink* editorLink = nullptr;  // set by the concrete effect once its editor exists
};
