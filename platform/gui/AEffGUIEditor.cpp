/*
 * Connects the host's editor calls to the frame: idle and keys go to it while a window is open and
 * do nothing otherwise, and edit gestures go out to the effect.
 */
#include "platform/gui/AEffGUIEditor.h"

#include "platform/vst/AudioEffect.h"

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect) {
    if (effect) effect->setEditor(this);
}

AEffGUIEditor::~AEffGUIEditor() {
    if (frame) frame->close();
    frame = nullptr;
}

// Hands out the address of a member, so the pointer holds only while the editor lives.
bool AEffGUIEditor::getRect(ERect** r) {
    *r = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parent) {
    AEffEditor::open(parent);
    return true;
}

void AEffGUIEditor::close() {
    if (frame) frame->close();
    frame = nullptr;
    AEffEditor::close();
}

void AEffGUIEditor::idle() {
    if (frame) frame->handleIdle();
}

bool AEffGUIEditor::onKeyDown(VstKeyCode& key) { return frame && frame->platformOnKeyDown(key) > 0; }

bool AEffGUIEditor::onKeyUp(VstKeyCode& key) { return frame && frame->platformOnKeyUp(key) > 0; }

void AEffGUIEditor::beginEdit(int32_t index) {
    // With 10 parameters, indices 0 to 9 pass; -1 and 10 are dropped.
    if (effect && index >= 0 && index < effect->getAeffect()->numParams) effect->beginEdit(index);
}

void AEffGUIEditor::endEdit(int32_t index) {
    if (effect && index >= 0 && index < effect->getAeffect()->numParams) effect->endEdit(index);
}
