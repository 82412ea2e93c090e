#include "editor/ZylMurmex2Editor.h"

#include "platform/vst/AudioEffect.h"
#include "plugin/CPresetSystemEffect.h"

ZylMurmex2Editor::ZylMurmex2Editor(CPresetSystemEffect* effect) : CPresetSystemEditor(effect) {
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<VstInt16>(zyl::kEditorHeight);
    rect.right = static_cast<VstInt16>(zyl::kEditorWidth);
}

ZylMurmex2Editor::~ZylMurmex2Editor() {
    if (effect) effect->setEditor(nullptr);
}

bool ZylMurmex2Editor::open(void* parent) {
    // The window is built on the GUI kit's frame; without one there is nothing to show.
    if (!parent || !frame) return false;
    AEffGUIEditor::open(parent);
    return CPresetSystemEditor::open(parent);
}

void ZylMurmex2Editor::close() {
    CPresetSystemEditor::close();
    AEffGUIEditor::close();
}

void ZylMurmex2Editor::idle() {
    if (!frame) return;
    CPresetSystemEditor::idle();
}

void ZylMurmex2Editor::setParameter(VstInt32 index, float value) {
    (void)value;  // the control takes the effect's own value
    if (!frame || static_cast<unsigned>(index) > 24u || !presetEffect || presetEffect->isDummy(index)) return;
    // The window's controls follow here once the window is built on the kit's frame.
}

void ZylMurmex2Editor::valueChanged(CControl* control) { CPresetSystemEditor::valueChanged(control); }

void ZylMurmex2Editor::suspend() {}

void ZylMurmex2Editor::resume() {}

// [construction thread] The effect's editor object, made without a window.
EditorLink* createEditorObject(CPresetSystemEffect* effect) { return new ZylMurmex2Editor(effect); }
