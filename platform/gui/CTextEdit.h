#pragma once
// A one-line text field, drawn as its label while idle and on its back colour, framed in
// its frame colour, with a caret while editing. A left click gives it the keyboard (the frame's focus, and the
// window takes the window system's input focus until editing ends); typed text goes in at
// the caret; Return or a click elsewhere commits, telling the listener (a whole gesture:
// beginEdit, valueChanged, endEdit), Escape restores the text it had. The text is UTF-8,
// at most 255 bytes, never cut inside a character.
//
// Keys while editing: characters, Backspace, Delete, Left, Right, Home, End (with Shift
// they select), Ctrl+A (selects all), Return, Enter, Escape. A drag selects, a double
// click selects all; typing replaces the selection. Other keys with Ctrl or Alt, and every
// other key, are left to others (-1), so the host's shortcuts keep working.
#include "platform/gui/CParamDisplay.h"

class TextLayout;

class CTextEdit : public CTextLabel {
public:
    CTextEdit(const CRect& size, CControlListener* listener, int32_t tag, const char* text = nullptr,
              CBitmap* background = nullptr, int32_t style = 0);
    ~CTextEdit() override;

    // All operations: [ui thread].
    // Sets the text; while editing, the edit starts again from it with the caret at its end.
    void setText(const char* text) override;
    // Copies the text with its NUL into `text`, which must hold 256 bytes.
    void getText(char* text) const;
    using CTextLabel::getText;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    int32_t onKeyDown(VstKeyCode& key) override;
    int32_t onKeyUp(VstKeyCode& key) override;

    bool wantsFocus() const override { return true; }
    // The frame's focus arrives: editing starts with the caret at the end.
    void takeFocus() override;
    // The focus goes elsewhere: the edit commits (unless Escape ended it).
    void looseFocus() override;
    void removed(CViewContainer* container) override;

    bool isTextEditing() const { return textEditing; }
    // The caret, a byte index into the text; the selection runs from the anchor to it.
    size_t getCaret() const { return caret; }
    void setCaret(size_t index);  // and no selection
    // The selected bytes [from, to); from == to without a selection.
    void getSelection(size_t& from, size_t& to) const;
    void selectAll();
    // Ends editing: commit keeps the text and tells the listener, otherwise the old text
    // comes back. Does nothing while not editing.
    void endTextEdit(bool commit);

    bool isTypeOf(const char* name) const override;

protected:
    // Replaces the selection with `bytes` when the whole of it fits.
    bool insertAtCaret(const char* bytes, size_t length);
    // Removes the selection; false without one.
    bool deleteSelection();
    // The caret moves to `index`; with `extend` the anchor stays, else it follows.
    void moveCaret(size_t index, bool extend);
    // What a key does while editing: 1 used, -1 not.
    int32_t editKey(const VstKeyCode& key, bool apply);
    // The field's layout of the text, in its font.
    TextLayout& layout();
    // The x of the text's left edge, scrolled so that the caret is in view.
    double textLeft();

    bool textEditing = false;
    std::string textBeforeEdit;
    size_t caret = 0;
    size_t anchor = 0;
    double scrollX = 0;  // pixels of text scrolled out on the left to keep the caret in view
    TextLayout* textLayout = nullptr;
};
