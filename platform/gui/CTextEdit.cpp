/*
 * Edits one line of UTF-8 text held in the label's own string, with caret and anchor as byte
 * indexes into it. takeFocus() opens an edit and saves the old text; keys pass through editKey()
 * and the mouse through moveCaret(); endTextEdit() closes the edit by keeping or restoring the
 * text. The helpers that change text or caret mostly leave the repaint to their callers. Both
 * drawing and hit testing start from textLeft(), which also updates the scroll position, so a
 * click lands on the character that is seen there.
 */
#include "platform/gui/CTextEdit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gui/CFrame.h"
#include "platform/gui/TextLayout.h"

namespace {
// Writes one to four bytes without a NUL and returns their count, so `out` needs room for four.
// U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC. The range is not checked here;
// isTypedCharacter() has already refused surrogates and values from 0x110000 up.
size_t encodeUtf8(uint32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xc0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3f));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xe0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out[2] = static_cast<char>(0x80 | (c & 0x3f));
        return 3;
    }
    out[0] = static_cast<char>(0xf0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out[3] = static_cast<char>(0x80 | (c & 0x3f));
    return 4;
}

// Refuses control characters (below 0x20, 0x7f, 0x80 to 0x9f), surrogate halves and values beyond
// Unicode. A key without a character carries 0 and fails here too.
bool isTypedCharacter(int32_t c) {
    return c >= 0x20 && c != 0x7f && !(c >= 0x80 && c < 0xa0) && !(c >= 0xd800 && c < 0xe000) && c < 0x110000;
}

void setPlatformKeyboardFocus(CFrame* frame, bool take) {
    if (frame && frame->getPlatformFrame()) frame->getPlatformFrame()->setKeyboardFocus(take);
}
}  // namespace

CTextEdit::CTextEdit(const CRect& size, CControlListener* listener, int32_t tag, const char* text,
                     CBitmap* background, int32_t style)
    : CTextLabel(size, text, background, style) {
    setListener(listener);
    setTag(tag);
}

CTextEdit::~CTextEdit() { delete textLayout; }

// Font and text are handed over on each call, so the layout matches `text` even right after an
// edit. The object is made once and kept, so a reference from an earlier call stays valid but
// shows the newer text.
TextLayout& CTextEdit::layout() {
    if (!textLayout) textLayout = new TextLayout(font);
    textLayout->setFont(font);
    textLayout->setText(text.data(), text.size());
    return *textLayout;
}

void CTextEdit::setText(const char* t) {
    CTextLabel::setText(t);
    if (textEditing) {
        // The old indexes could lie past the end of a shorter text or inside one of its
        // characters.
        caret = anchor = text.size();
        scrollX = 0;
    }
    invalid();
}

void CTextEdit::getText(char* out) const {
    if (!out) return;
    std::memcpy(out, text.c_str(), text.size() + 1);
}

void CTextEdit::setCaret(size_t index) {
    // Bytes of the form 10xxxxxx continue a character. In "a" followed by C3 A9, index 2 falls on
    // A9 and moves back to 1; the end of the text is allowed as it is.
    index = std::min(index, text.size());
    // Onto the start of a character.
    while (index > 0 && index < text.size() && (static_cast<unsigned char>(text[index]) & 0xc0) == 0x80) --index;
    caret = anchor = index;
    invalid();
}

void CTextEdit::getSelection(size_t& from, size_t& to) const {
    from = std::min(anchor, caret);
    to = std::max(anchor, caret);
}

void CTextEdit::selectAll() {
    anchor = 0;
    caret = text.size();
    invalid();
}

// Clamps to the text but does not look for a character start as setCaret() does, so callers pass
// positions from the layout, the selection or the ends of the text.
void CTextEdit::moveCaret(size_t index, bool extend) {
    caret = std::min(index, text.size());
    if (!extend) anchor = caret;
}

// The result lets Backspace and Delete stop after removing a selection, and go on to a single
// character only when there was none.
bool CTextEdit::deleteSelection() {
    size_t from, to;
    getSelection(from, to);
    if (from == to) return false;
    text.erase(from, to - from);
    caret = anchor = from;
    return true;
}

double CTextEdit::textLeft() {
    TextLayout& l = layout();
    const CRect r = textRect();
    const double width = l.getWidth();
    if (width <= r.getWidth()) {
        scrollX = 0;
        return l.alignedX(r, horiAlign);
    }
    const double caretX = l.getCaretX(caret);
    // In a field 100 wide, a caret at 150 with no scroll gives scrollX = 51, which puts it at 99,
    // still inside the right edge.
    if (caretX - scrollX > r.getWidth() - 1) scrollX = caretX - r.getWidth() + 1;
    if (caretX - scrollX < 0) scrollX = caretX;
    // After a deletion the text may be shorter than the scroll assumes; this pulls it back so no
    // gap opens on the right. The extra pixel leaves room for the caret behind the last character.
    if (scrollX > width - r.getWidth() + 1) scrollX = width - r.getWidth() + 1;
    if (scrollX < 0) scrollX = 0;
    return r.left - scrollX;
}

void CTextEdit::draw(CDrawContext* context) {
    if (!textEditing) {
        drawText(context, text.c_str());
        return;
    }
    setDirty(false);
    // While editing the field shows its back colour, whatever its background: the text
    // being typed stands out from the panel.
    context->setFillColor(backColor);
    context->drawRect(size, kDrawFilled);
    cairo_t* cr = context->getCairo();
    const CRect r = textRect();
    const double left = textLeft();
    TextLayout& l = layout();
    l.setAntialias(antialias);
    cairo_save(cr);
    // Scrolled text runs past both edges of the field, so everything up to the restore is clipped
    // to it.
    cairo_rectangle(cr, size.left, size.top, size.getWidth(), size.getHeight());
    cairo_clip(cr);
    const double top = r.top + (r.getHeight() - l.getHeight()) / 2;
    size_t from, to;
    getSelection(from, to);
    if (from != to) {
        const double x0 = left + l.getCaretX(from);
        const double x1 = left + l.getCaretX(to);
        // The selection is a quarter-opaque wash of the font colour, painted before the text so
        // that the letters stay on top.
        cairo_set_source_rgba(cr, fontColor.red / 255.0, fontColor.green / 255.0, fontColor.blue / 255.0, 0.25);
        cairo_rectangle(cr, std::min(x0, x1), size.top + 1, std::fabs(x1 - x0), size.getHeight() - 2);
        cairo_fill(cr);
    }
    l.draw(cr, left, top, fontColor);
    // The caret: a one-pixel bar on whole pixels, as tall as the font's line.
    const double x = std::floor(left + l.getCaretX(caret)) + 0.5;
    const double lineHeight = l.getLineHeight();
    const double y = r.top + (r.getHeight() - lineHeight) / 2;
    cairo_set_source_rgba(cr, fontColor.red / 255.0, fontColor.green / 255.0, fontColor.blue / 255.0, 1);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, x, std::max(y, size.top));
    cairo_line_to(cr, x, std::min(y + lineHeight, size.bottom));
    cairo_stroke(cr);
    cairo_restore(cr);
    // A frame while editing, so the field shows it has the keyboard.
    context->setFrameColor(frameColor);
    context->drawRect(size, kDrawStroked);
}

CMouseEventResult CTextEdit::onMouseDown(CPoint& where, const long& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    // The frame gave this field its focus before the press arrived; a field outside a
    // frame's routing takes it here.
    if (!textEditing) {
        if (frame && frame->getFocusView() != this) frame->setFocusView(this);
        if (!textEditing) takeFocus();
    }
    if (buttons & kDoubleClick) {
        selectAll();
        // Asking for no further moves keeps a slight drag after the double click from shrinking
        // the selection.
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    // textLeft() comes first because it may change scrollX, and the click has to be measured from
    // the resulting edge.
    const double left = textLeft();
    moveCaret(layout().getIndexAt(where.x - left), (buttons & kShift) != 0);
    invalid();
    return kMouseEventHandled;  // a drag selects
}

CMouseEventResult CTextEdit::onMouseMoved(CPoint& where, const long& buttons) {
    if (!textEditing || !(buttons & kLButton)) return kMouseEventHandled;
    const double left = textLeft();
    // The anchor stays where the press put it. A caret dragged out of view is scrolled back in by
    // the next textLeft().
    moveCaret(layout().getIndexAt(where.x - left), true);
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CTextEdit::onMouseUp(CPoint& where, const long& buttons) {
    (void)where;
    (void)buttons;
    return kMouseEventHandled;
}

void CTextEdit::takeFocus() {
    if (textEditing) return;
    textEditing = true;
    // Kept for Escape, which puts this copy back.
    textBeforeEdit = text;
    caret = anchor = text.size();
    scrollX = 0;
    setPlatformKeyboardFocus(frame, true);
    invalid();
}

void CTextEdit::looseFocus() {
    // A window closing under an edit drops it: its listener may be half gone already.
    endTextEdit(!(frame && frame->isClosing()));
}

void CTextEdit::endTextEdit(bool commit) {
    if (!textEditing) return;
    // The listener may release this field during the commit; the guard keeps it alive until the
    // function returns.
    CBaseObjectGuard guard(this);
    // Cleared before the focus is given up: a looseFocus() arriving from setFocusView() below then
    // finds no edit, so Escape is not turned into a commit and the listener hears of a commit
    // once.
    textEditing = false;
    setPlatformKeyboardFocus(frame, false);
    if (!commit) text = textBeforeEdit;
    textBeforeEdit.clear();
    scrollX = 0;
    invalid();
    if (frame && frame->getFocusView() == this) frame->setFocusView(nullptr);
    // Checked here as well as in looseFocus(), since Return also commits: in a closing window the
    // text is kept but the listener is not called.
    if (commit && !(frame && frame->isClosing())) {
        beginEdit();
        valueChanged();
        endEdit();
    }
}

void CTextEdit::removed(CViewContainer* container) {
    // Leaving the window ends an edit as a click elsewhere would, but nobody is told: the
    // listener may be going away with the window.
    if (textEditing) {
        textEditing = false;
        setPlatformKeyboardFocus(frame, false);
        textBeforeEdit.clear();
    }
    CTextLabel::removed(container);
}

bool CTextEdit::insertAtCaret(const char* bytes, size_t length) {
    size_t from, to;
    getSelection(from, to);
    // Tested before anything is removed, so a refused insertion leaves text and selection alone.
    // The selected bytes count as free: in a full field of 255 bytes, three selected bytes can
    // give way to a three-byte character.
    if (text.size() - (to - from) + length > kMaxTextBytes) return false;
    deleteSelection();
    text.insert(caret, bytes, length);
    caret += length;
    anchor = caret;
    return true;
}

// With `apply` false it gives the same answer but changes nothing; onKeyUp() uses this to claim
// the releases of the keys the field handles.
int32_t CTextEdit::editKey(const VstKeyCode& key, bool apply) {
    const bool shift = key.modifier & MODIFIER_SHIFT;
    if (key.modifier & (MODIFIER_CONTROL | MODIFIER_COMMAND)) {
        // Ctrl+A selects all; every other shortcut is the host's.
        const bool selectAllKey = !(key.modifier & MODIFIER_ALTERNATE) && key.virt == 0 &&
                                  (key.character == 'a' || key.character == 'A');
        if (!selectAllKey) return -1;
        if (apply) selectAll();
        return 1;
    }
    if (key.modifier & MODIFIER_ALTERNATE) return -1;
    size_t from, to;
    getSelection(from, to);
    switch (key.virt) {
        case 0:
        case VKEY_SPACE:
            break;
        case VKEY_RETURN:
        case VKEY_ENTER:
            if (apply) endTextEdit(true);
            return 1;
        case VKEY_ESCAPE:
            if (apply) endTextEdit(false);
            return 1;
        case VKEY_BACK:
            // The order of the tests matters: deleteSelection() does the whole job when there is a
            // selection, and only its false lets a single character go.
            if (apply && !deleteSelection() && caret > 0) {
                const size_t start = utf8Previous(text.data(), caret);
                text.erase(start, caret - start);
                caret = anchor = start;
            }
            return 1;
        case VKEY_DELETE:
            if (apply && !deleteSelection() && caret < text.size()) {
                text.erase(caret, layout().nextCaretIndex(caret) - caret);
                anchor = caret;
            }
            return 1;
        case VKEY_LEFT:
            // Without Shift a selection collapses to its start.
            if (apply) moveCaret(shift || from == to ? layout().previousCaretIndex(caret) : from, shift);
            return 1;
        case VKEY_RIGHT:
            // With bytes 2 to 5 selected, Right without Shift goes to 5 and Left to 2; neither
            // steps further.
            if (apply) moveCaret(shift || from == to ? layout().nextCaretIndex(caret) : to, shift);
            return 1;
        case VKEY_HOME:
            if (apply) moveCaret(0, shift);
            return 1;
        case VKEY_END:
            if (apply) moveCaret(text.size(), shift);
            return 1;
        default:
            // The keypad types its characters.
            if ((key.virt >= VKEY_NUMPAD0 && key.virt <= VKEY_DIVIDE) || key.virt == VKEY_EQUALS) {
                // Leaves the switch for the insertion below; a keypad key without a character is
                // passed on.
                if (key.character) break;
            }
            return -1;
    }
    const int32_t c = key.virt == VKEY_SPACE && key.character == 0 ? ' ' : key.character;
    if (!isTypedCharacter(c)) return -1;
    if (apply) {
        char bytes[4];
        insertAtCaret(bytes, encodeUtf8(static_cast<uint32_t>(c), bytes));  // a full field takes no more
    }
    // Also the answer when the field is full, so the key does not travel on to the host.
    return 1;
}

int32_t CTextEdit::onKeyDown(VstKeyCode& key) {
    if (!textEditing) return -1;
    // Return may commit inside editKey(), and the listener may then release the field before
    // invalid() is reached.
    CBaseObjectGuard guard(this);
    const int32_t used = editKey(key, true);
    if (used > 0) invalid();
    return used;
}

int32_t CTextEdit::onKeyUp(VstKeyCode& key) {
    // After Return or Escape has ended the edit, the release of that key is no longer claimed.
    if (!textEditing) return -1;
    return editKey(key, false);
}

bool CTextEdit::isTypeOf(const char* name) const {
    return std::strcmp(name, "CTextEdit") == 0 || CTextLabel::isTypeOf(name);
}
