#include "platform/gui/AEffGUIEditor.h"

#include "platform/vst/AudioEffect.h"

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect) {
    if (effect) effect->setEditor(this);
}

AEffGUIEditor::~AEffGUIEditor() = default;

bool AEffGUIEditor::getRect(ERect** r) {
    *r = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parent) {
    AEffEditor::open(parent);
    return true;
}

void AEffGUIEditor::close() {
    frame = nullptr;
    AEffEditor::close();
}

void AEffGUIEditor::idle() {}
