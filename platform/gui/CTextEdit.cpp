#include "platform/gui/CTextEdit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gui/CFrame.h"
#include "platform/gui/TextLayout.h"

namespace {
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

bool isTypedCharacter(int32_t c) {
    return c >= 0x20 && c != 0x7f && !(c >= 0x80 && c < 0xa0) && !(c >= 0xd800 && c < 0xe000) && c < 0x110000;
}

// The start of the code point before `index`.
size_t previousCodePoint(const std::string& s, size_t index) {
    if (index == 0) return 0;
    size_t i = index - 1;
    while (i > 0 && index - i < 4 && (static_cast<unsigned char>(s[i]) & 0xc0) == 0x80) --i;
    return i;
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

TextLayout& CTextEdit::layout() {
    if (!textLayout) textLayout = new TextLayout(font);
    textLayout->setFont(font);
    textLayout->setText(text.data(), text.size());
    return *textLayout;
}

void CTextEdit::setText(const char* t) {
    CTextLabel::setText(t);
    if (textEditing) {
        caret = text.size();
        scrollX = 0;
    }
    invalid();
}

void CTextEdit::getText(char* out) const {
    if (!out) return;
    std::memcpy(out, text.c_str(), text.size() + 1);
}

void CTextEdit::setCaret(size_t index) {
    index = std::min(index, text.size());
    // Onto the start of a character.
    while (index > 0 && index < text.size() && (static_cast<unsigned char>(text[index]) & 0xc0) == 0x80) --index;
    caret = index;
    invalid();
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
    if (caretX - scrollX > r.getWidth() - 1) scrollX = caretX - r.getWidth() + 1;
    if (caretX - scrollX < 0) scrollX = caretX;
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
    drawBack(context);
    cairo_t* cr = context->getCairo();
    const CRect r = textRect();
    const double left = textLeft();
    TextLayout& l = layout();
    l.setAntialias(antialias);
    cairo_save(cr);
    cairo_rectangle(cr, size.left, size.top, size.getWidth(), size.getHeight());
    cairo_clip(cr);
    const double top = r.top + (r.getHeight() - l.getHeight()) / 2;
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
    const double left = textLeft();
    caret = layout().getIndexAt(where.x - left);
    invalid();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::takeFocus() {
    if (textEditing) return;
    textEditing = true;
    textBeforeEdit = text;
    caret = text.size();
    scrollX = 0;
    setPlatformKeyboardFocus(frame, true);
    invalid();
}

void CTextEdit::looseFocus() { endTextEdit(true); }

void CTextEdit::endTextEdit(bool commit) {
    if (!textEditing) return;
    CBaseObjectGuard guard(this);
    textEditing = false;
    setPlatformKeyboardFocus(frame, false);
    if (!commit) text = textBeforeEdit;
    textBeforeEdit.clear();
    scrollX = 0;
    invalid();
    if (frame && frame->getFocusView() == this) frame->setFocusView(nullptr);
    if (commit) {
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
    if (text.size() + length > kMaxTextBytes) return false;
    text.insert(caret, bytes, length);
    caret += length;
    return true;
}

int32_t CTextEdit::editKey(const VstKeyCode& key, bool apply) {
    if (key.modifier & (MODIFIER_CONTROL | MODIFIER_ALTERNATE | MODIFIER_COMMAND)) return -1;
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
            if (apply && caret > 0) {
                const size_t from = previousCodePoint(text, caret);
                text.erase(from, caret - from);
                caret = from;
            }
            return 1;
        case VKEY_DELETE:
            if (apply && caret < text.size()) text.erase(caret, layout().nextCaretIndex(caret) - caret);
            return 1;
        case VKEY_LEFT:
            if (apply) caret = layout().previousCaretIndex(caret);
            return 1;
        case VKEY_RIGHT:
            if (apply) caret = layout().nextCaretIndex(caret);
            return 1;
        case VKEY_HOME:
            if (apply) caret = 0;
            return 1;
        case VKEY_END:
            if (apply) caret = text.size();
            return 1;
        default:
            return -1;
    }
    const int32_t c = key.virt == VKEY_SPACE && key.character == 0 ? ' ' : key.character;
    if (!isTypedCharacter(c)) return -1;
    if (apply) {
        char bytes[4];
        insertAtCaret(bytes, encodeUtf8(static_cast<uint32_t>(c), bytes));  // a full field takes no more
    }
    return 1;
}

int32_t CTextEdit::onKeyDown(VstKeyCode& key) {
    if (!textEditing) return -1;
    CBaseObjectGuard guard(this);
    const int32_t used = editKey(key, true);
    if (used > 0) invalid();
    return used;
}

int32_t CTextEdit::onKeyUp(VstKeyCode& key) {
    if (!textEditing) return -1;
    return editKey(key, false);
}

bool CTextEdit::isTypeOf(const char* name) const {
    return std::strcmp(name, "CTextEdit") == 0 || CTextLabel::isTypeOf(name);
}
