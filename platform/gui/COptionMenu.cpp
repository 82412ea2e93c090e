/*
 * Runs a menu button and the popup window holding its entries. openList() creates a
 * COptionMenuList, which measures the entries once, opens its window and turns pointer, wheel and
 * key input into a highlight or a choice. A choice goes through finish(), which destroys the list
 * and then calls listClosed() on the menu, where the value changes inside beginEdit() and
 * endEdit(). closeList() is the other way out: the menu drops the list itself and no choice is
 * reported. The menu's `list` pointer tells whether a list is open, so both ways clear it before
 * anything else can call back into the menu.
 */
#include "platform/gui/COptionMenu.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/gui/CBitmap.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/PlatformWindow.h"
#include "platform/gui/TextLayout.h"

// A null title becomes an empty string, since a std::string must not be built from a null pointer.
CMenuItem::CMenuItem(const char* t, int32_t flags) : title(t ? t : ""), flags(flags) {}

void CMenuItem::setTitle(const char* t) { title = t ? t : ""; }
void CMenuItem::setEnabled(bool state) { flags = state ? flags & ~kDisabled : flags | kDisabled; }
void CMenuItem::setChecked(bool state) { flags = state ? flags | kChecked : flags & ~kChecked; }

bool CMenuItem::isTypeOf(const char* name) const {
    return std::strcmp(name, "CMenuItem") == 0 || CBaseObject::isTypeOf(name);
}

// The open list: its window, its geometry and the entry under the highlight.
class COptionMenuList final : public IPlatformWindowOwner {
public:
    // Space to the right of a title, and at both ends of a separator line.
    static constexpr double kPadding = 6;
    // Strip kept free at the left of each entry for the check mark, whether or not one is drawn.
    static constexpr double kCheckWidth = 16;

    // Measuring here means open() already knows the size of the window it asks for.
    COptionMenuList(COptionMenu* menu, int32_t highlighted) : menu(menu), highlighted(highlighted) {
        measure();
    }

    // Returns false when the platform gives no window; the caller then deletes the list.
    // `menuInFrame` must be in frame coordinates.
    bool open(IPlatformFrame* platform, const CRect& menuInFrame) {
        const int32_t per = perColumn();
        CRect rect(0, 0, columnWidth * columns, entryHeight * rows);
        const int32_t current = menu->getCurrentIndex();
        if ((menu->getStyle() & kPopupStyle) && current >= 0) {
            // The current entry lies over the button, centred on it.
            const int32_t column = current / per;
            // With 10 entries a column, entry 12 is column 1, row 2. For entries 20 high and a
            // button from 100 to 120, the top becomes 110 - 2.5 * 20 = 60, so row 2 covers 100 to
            // 120, exactly the button.
            const int32_t row = current % per;
            rect.offset(menuInFrame.left - column * columnWidth,
                        std::round((menuInFrame.top + menuInFrame.bottom) / 2 - (row + 0.5) * entryHeight));
        } else {
            rect.offset(menuInFrame.left, menuInFrame.bottom);
        }
        window = platform->createWindow(this, rect, PlatformWindowType::kPopup);
        // Start of the time span in which platformOnMouseUp() may take a release for the end of
        // the opening click.
        openedAt = std::chrono::steady_clock::now();
        return window != nullptr;
    }

    // Closes the window; the menu hears nothing.
    void dismiss() {
        if (window) window->close();
        window = nullptr;
    }

    IPlatformWindow* getWindow() const { return window; }
    int32_t getHighlighted() const { return highlighted; }

    // The entry at a point of the window, -1 for none.
    int32_t entryAt(const CPoint& where) const {
        // Checked before the casts, which truncate toward zero: -0.5 would otherwise count as
        // column or row 0.
        if (where.x < 0 || where.y < 0) return -1;
        const int32_t column = static_cast<int32_t>(where.x / columnWidth);
        const int32_t row = static_cast<int32_t>(where.y / entryHeight);
        if (column >= columns || row >= rows) return -1;
        const int32_t index = column * perColumn() + row;
        // The last column may be partly empty. With 25 entries in columns of 10, column 2, row 7
        // gives 27, which has no entry.
        return index < menu->getNbEntries() ? index : -1;
    }

    // The inverse of entryAt(): entries run down a column first, then on to the next column.
    CRect entryRect(int32_t index) const {
        const int32_t column = index / perColumn();
        const int32_t row = index % perColumn();
        return CRect(column * columnWidth, row * entryHeight, (column + 1) * columnWidth, (row + 1) * entryHeight);
    }

    // Repaints the whole list whatever part is asked for, so the result doesn't depend on which
    // entries were invalidated.
    void platformDrawRect(CDrawContext* context, const CRect& rect) override {
        (void)rect;
        const CRect all(0, 0, columnWidth * columns, entryHeight * rows);
        context->setFillColor(kBackColor);
        context->setFrameColor(kEdgeColor);
        context->drawRect(all, kDrawFilled);
        context->setFont(menu->getFont());
        for (int32_t i = 0; i < menu->getNbEntries(); ++i) {
            const CMenuItem* item = menu->getEntry(i);
            const CRect r = entryRect(i);
            if (item->isSeparator()) {
                context->setFrameColor(kEdgeColor);
                // The half pixel centres a one-pixel line on a pixel row, so it isn't smeared over
                // two: an entry from 18 to 36 gives 27.5.
                const double y = std::floor((r.top + r.bottom) / 2) + 0.5;
                context->drawLine(CPoint(r.left + kPadding, y), CPoint(r.right - kPadding, y));
                continue;
            }
            // The highlight may rest on an entry that can't be chosen, for example when the
            // pointer is over a disabled one; it is then not shown.
            const bool lit = i == highlighted && selectable(i);
            if (lit) {
                context->setFillColor(kHighlightColor);
                context->drawRect(r, kDrawFilled);
            }
            const CColor ink = !item->isEnabled() ? kDisabledColor : lit ? kHighlightTextColor : kTextColor;
            // A mark comes from the entry's own flag or, with kCheckStyle, from being current; the
            // second follows the value without touching any flags.
            const bool checked = item->isChecked() || ((menu->getStyle() & kCheckStyle) && i == menu->getCurrentIndex());
            if (checked) drawCheck(context->getCairo(), r, ink);
            CRect text(r.left + kCheckWidth, r.top, r.right - kPadding, r.bottom);
            context->setFontColor(ink);
            context->drawString(item->getTitle(), text, kLeftText, true);
        }
        // The edge is stroked last so that a highlighted entry doesn't paint over it.
        context->setFrameColor(kEdgeColor);
        context->drawRect(all, kDrawStroked);
    }

    CMouseEventResult platformOnMouseDown(CPoint& where, const long& buttons) override {
        // A press in the list means the opening click is over, so the next release chooses even
        // within the 400 ms.
        fromOpeningPress = false;
        (void)buttons;
        const int32_t index = entryAt(where);
        if (index < 0) {
            finish(-1);  // a press outside the list closes it
            return kMouseEventHandled;
        }
        // A press only highlights; the choice is made on release, so the pointer can still move to
        // another entry.
        highlight(index);
        return kMouseEventHandled;
    }

    CMouseEventResult platformOnMouseUp(CPoint& where, const long& buttons) override {
        (void)buttons;
        const int32_t index = entryAt(where);
        // The release of the click that opened the list leaves it open, unless the pointer
        // went on to an entry and let go there (press, drag, release).
        const bool quickRelease = fromOpeningPress && !dragged &&
                                  std::chrono::steady_clock::now() - openedAt < std::chrono::milliseconds(400);
        fromOpeningPress = false;
        if (quickRelease) return kMouseEventHandled;
        // A release outside the entries, or on one that can't be chosen, leaves the list open.
        if (index >= 0 && selectable(index)) finish(index);
        return kMouseEventHandled;
    }

    CMouseEventResult platformOnMouseMoved(CPoint& where, const long& buttons) override {
        (void)buttons;
        const int32_t index = entryAt(where);
        if (index >= 0 && index != highlighted) {
            // The first entry the pointer is seen over is only recorded, because a popup list may
            // open right beneath it. If entry 2 is highlighted and the pointer is first seen
            // there, moving on to 3 counts as a drag.
            if (lastMoveEntry >= 0) dragged = true;
            highlight(index);
        }
        if (index >= 0) lastMoveEntry = index;
        return kMouseEventHandled;
    }

    CMouseEventResult platformOnMouseExited(CPoint&, const long&) override { return kMouseEventHandled; }

    bool platformOnMouseWheel(const CPoint&, const CMouseWheelAxis& axis, const float& distance,
                              const long&) override {
        // A positive distance moves the highlight up, one entry per event however large the
        // distance is.
        if (axis == kMouseWheelAxisY) step(distance > 0 ? -1 : 1);
        return true;
    }

    int32_t platformOnKeyDown(VstKeyCode& key) override {
        switch (key.virt) {
            case VKEY_UP: step(-1); return 1;
            case VKEY_DOWN: step(1); return 1;
            // With a single column perColumn() is at least the entry count, so Left and Right find
            // no target and the highlight stays.
            case VKEY_LEFT: step(-perColumn()); return 1;
            case VKEY_RIGHT: step(perColumn()); return 1;
            // Home and End start just outside the list, so the first and last entries are
            // themselves candidates.
            case VKEY_HOME: stepFrom(-1, 1); return 1;
            case VKEY_END: stepFrom(menu->getNbEntries(), -1); return 1;
            case VKEY_RETURN:
            case VKEY_ENTER:
            case VKEY_SPACE:
                if (highlighted >= 0 && selectable(highlighted)) finish(highlighted);
                return 1;
            case VKEY_ESCAPE:
                finish(-1);
                return 1;
            default:
                return 1;  // the list has the keyboard: nothing gets past it
        }
    }

    int32_t platformOnKeyUp(VstKeyCode&) override { return 1; }

    void onPlatformWindowClosed() override {
        // Cleared first so that dismiss() doesn't close a window that is already closed.
        window = nullptr;
        finish(-1);
    }

private:
    static constexpr CColor kBackColor = MakeCColor(0xf4, 0xf4, 0xf2);
    static constexpr CColor kEdgeColor = MakeCColor(0x80, 0x80, 0x7c);
    static constexpr CColor kTextColor = MakeCColor(0x20, 0x20, 0x1e);
    static constexpr CColor kDisabledColor = MakeCColor(0xa0, 0xa0, 0x9c);
    static constexpr CColor kHighlightColor = MakeCColor(0x3a, 0x6e, 0xa5);
    static constexpr CColor kHighlightTextColor = MakeCColor(0xff, 0xff, 0xff);

    // Never less than 1, as it is used as a divisor. An unset count puts all entries in one
    // column.
    int32_t perColumn() const {
        const int32_t per = menu->getNbItemsPerColumn();
        return per > 0 ? per : std::max<int32_t>(menu->getNbEntries(), 1);
    }

    // Runs once per list, which is why the menu closes an open list before it adds or removes
    // entries.
    void measure() {
        TextLayout layout(menu->getFont());
        entryHeight = std::ceil(layout.getLineHeight()) + 6;
        double widest = 40;
        for (int32_t i = 0; i < menu->getNbEntries(); ++i) {
            layout.setText(menu->getEntry(i)->getTitle());
            widest = std::max(widest, layout.getWidth());
        }
        columnWidth = std::ceil(kCheckWidth + widest + kPadding);
        const int32_t count = std::max<int32_t>(menu->getNbEntries(), 1);
        const int32_t per = perColumn();
        // Division rounded up: 25 entries at 10 a column give (25 + 9) / 10 = 3 columns and 10
        // rows, while 7 entries give 1 column and 7 rows.
        columns = (count + per - 1) / per;
        rows = std::min(count, per);
    }

    static void drawCheck(cairo_t* cr, const CRect& r, const CColor& ink) {
        // The mark is placed around the middle of the check strip. For an entry at left 0 from 0
        // to 20 it runs (4, 10), (6.5, 13), (12, 6.5).
        const double cx = r.left + kCheckWidth / 2;
        const double cy = (r.top + r.bottom) / 2;
        // Saving and restoring keeps the colour and line settings from leaking into the drawing
        // that follows on the same context.
        cairo_save(cr);
        cairo_set_source_rgba(cr, ink.red / 255.0, ink.green / 255.0, ink.blue / 255.0, 1);
        cairo_set_line_width(cr, 1.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, cx - 4, cy);
        cairo_line_to(cr, cx - 1.5, cy + 3);
        cairo_line_to(cr, cx + 4, cy - 3.5);
        cairo_stroke(cr);
        cairo_restore(cr);
    }

    // Also false for an index out of range, for which getEntry() gives null.
    bool selectable(int32_t index) const {
        const CMenuItem* item = menu->getEntry(index);
        return item && item->isEnabled() && !item->isSeparator() && !item->isTitle();
    }

    void highlight(int32_t index) {
        if (index == highlighted) return;
        // Both the old and the new entry need a repaint, one to lose the highlight and one to gain
        // it.
        if (window && highlighted >= 0) window->invalidRect(entryRect(highlighted));
        highlighted = index;
        if (window && highlighted >= 0) window->invalidRect(entryRect(highlighted));
    }

    // The next selectable entry `delta` away (a column step lands on the nearest one in
    // that direction); the ends stay where they are.
    void step(int32_t delta) {
        const int32_t from = highlighted >= 0 ? highlighted : menu->getCurrentIndex();
        if (from < 0) {
            stepFrom(-1, 1);
            return;
        }
        const int32_t target = from + delta;
        // A step past either end is dropped, not wrapped or clamped: with 25 entries in columns of
        // 10, Right from 18 would reach 28 and does nothing.
        if (target < 0 || target >= menu->getNbEntries()) return;
        if (selectable(target)) {
            highlight(target);
            return;
        }
        // Going on in the same direction: Right from 4 onto a separator at 14 tries 15, 16 and so
        // on. If none can be chosen, the highlight stays.
        stepFrom(target, delta > 0 ? 1 : -1);
    }

    // `from` itself is not tried, so -1 and the entry count are valid starting points.
    void stepFrom(int32_t from, int32_t direction) {
        for (int32_t i = from + direction; i >= 0 && i < menu->getNbEntries(); i += direction) {
            if (selectable(i)) {
                highlight(i);
                return;
            }
        }
    }

    // Closes the list and hands the choice to the menu; this object is gone afterwards.
    void finish(int32_t chosen) {
        // Kept in a local because no member can be read after `delete this`. Callers must return
        // without touching the list again.
        COptionMenu* owner = menu;
        dismiss();
        // Cleared before listClosed(), so that a closeList() reached from there finds no list and
        // doesn't delete this one twice.
        owner->list = nullptr;
        delete this;
        owner->listClosed(chosen);
    }

    // Not owned; the menu owns the list and closes it in its destructor.
    COptionMenu* menu;
    // Null before open() and after dismiss(), so it is tested before use.
    IPlatformWindow* window = nullptr;
    int32_t highlighted;
    double entryHeight = 18;
    double columnWidth = 80;
    int32_t columns = 1;
    int32_t rows = 1;
    std::chrono::steady_clock::time_point openedAt;
    // True until the first press in the list or the first release; only then can a release belong
    // to the click that opened it.
    bool fromOpeningPress = true;
    // Set once the pointer has gone from one entry to another; a release then chooses, however
    // soon it comes.
    bool dragged = false;
    int32_t lastMoveEntry = -1;
};

// The base constructor takes neither listener nor tag, so they are set here. The range stays 0 to
// 0 until entries arrive.
COptionMenu::COptionMenu(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                         CBitmap* backgroundWhenOpen, int32_t style)
    : CParamDisplay(size, background, style), backgroundWhenOpen(backgroundWhenOpen) {
    setListener(listener);
    setTag(tag);
    if (backgroundWhenOpen) backgroundWhenOpen->remember();
    vmin = 0;
    vmax = 0;
}

COptionMenu::~COptionMenu() {
    // The list reads the entries through its menu pointer, so it has to go before they are
    // released.
    closeList();
    removeAllEntry();
    if (backgroundWhenOpen) backgroundWhenOpen->forget();
}

// Takes over the caller's reference without adding one; removing the entry or destroying the menu
// releases it. A null item changes nothing.
CMenuItem* COptionMenu::addEntry(CMenuItem* item, int32_t index) {
    if (!item) return nullptr;
    closeList();
    if (index < 0 || index >= getNbEntries()) {
        entries.push_back(item);
    } else {
        entries.insert(entries.begin() + index, item);
    }
    // The value is an index, so the range ends at the last one: 3 entries give 0 to 2.
    vmax = static_cast<float>(getNbEntries() - 1);
    setDirty();
    return item;
}

CMenuItem* COptionMenu::addEntry(const char* title, int32_t index, int32_t itemFlags) {
    // "-" is a separator, as menus of this kind have it.
    if (title && std::strcmp(title, "-") == 0) itemFlags |= CMenuItem::kSeparator;
    return addEntry(new CMenuItem(title, itemFlags), index);
}

CMenuItem* COptionMenu::addSeparator() { return addEntry(new CMenuItem("", CMenuItem::kSeparator)); }

bool COptionMenu::removeEntry(int32_t index) {
    if (index < 0 || index >= getNbEntries()) return false;
    closeList();
    entries[static_cast<size_t>(index)]->forget();
    entries.erase(entries.begin() + index);
    vmax = static_cast<float>(std::max(getNbEntries() - 1, 0));
    // Keeps the value on an existing entry: with 3 entries and value 2, removing one leaves a
    // maximum of 1 and the value becomes 1.
    if (value > vmax) value = vmax;
    setDirty();
    return true;
}

bool COptionMenu::removeAllEntry() {
    closeList();
    for (CMenuItem* item : entries) item->forget();
    entries.clear();
    vmax = 0;
    value = 0;
    setDirty();
    return true;
}

CMenuItem* COptionMenu::getEntry(int32_t index) const {
    if (index < 0 || index >= getNbEntries()) return nullptr;
    return entries[static_cast<size_t>(index)];
}

int32_t COptionMenu::getCurrentIndex() const {
    if (entries.empty()) return -1;
    // Adding a half before truncating rounds to the nearest index, so 1.6 gives 2; the clamp keeps
    // any other value within the entries.
    const int32_t index = static_cast<int32_t>(value + 0.5f);
    return std::clamp(index, 0, getNbEntries() - 1);
}

CMenuItem* COptionMenu::getCurrent() const { return getEntry(getCurrentIndex()); }

bool COptionMenu::setCurrent(int32_t index, bool notify) {
    if (index < 0 || index >= getNbEntries()) return false;
    value = static_cast<float>(index);
    setDirty();
    // The check mark may have moved, so an open list is repainted whole; the rectangle is simply
    // larger than the list. The highlight stays where it is.
    if (list && list->getWindow()) list->getWindow()->invalidRect(CRect(0, 0, 1e5, 1e5));
    if (notify) valueChanged();
    return true;
}

void COptionMenu::setValue(float v, bool notify) {
    // Rounded so that the stored value is a whole index: 1.4 becomes 1 and 2.5 becomes 3.
    CParamDisplay::setValue(std::round(v), notify);
}

void COptionMenu::setNbItemsPerColumn(int32_t count) { itemsPerColumn = std::max<int32_t>(count, 1); }

IPlatformWindow* COptionMenu::getListWindow() const { return list ? list->getWindow() : nullptr; }

bool COptionMenu::openList() {
    if (list) return true;
    if (entries.empty() || !frame || !frame->getPlatformFrame()) return false;
    // The menu's rectangle in the frame's coordinates.
    CRect inFrame = size;
    // Each container's child origin is added on the way up. The walk stops at the frame, whose
    // coordinates are the ones wanted.
    for (const CViewContainer* c = parent; c && c != frame; c = c->getParentView()) {
        const CPoint origin = c->getChildOrigin();
        inFrame.offset(origin.x, origin.y);
    }
    // The current entry starts out highlighted, so Return straight after opening chooses it again
    // if it can be chosen.
    list = new COptionMenuList(this, getCurrentIndex());
    if (!list->open(frame->getPlatformFrame(), inFrame)) {
        delete list;
        list = nullptr;
        return false;
    }
    lastResult = -1;
    invalid();
    // Done only once the list is open, since from here on onKeyDown() passes keys to it and
    // looseFocus() closes it.
    frame->setFocusView(this);
    return true;
}

void COptionMenu::closeList() {
    if (!list) return;
    COptionMenuList* open = list;
    // Cleared before the window closes and the focus changes, so that a nested closeList() returns
    // at once.
    list = nullptr;
    open->dismiss();
    delete open;
    lastResult = -1;
    setDirty();
    if (frame && frame->getFocusView() == this) frame->setFocusView(nullptr);
}

int32_t COptionMenu::onKeyDown(VstKeyCode& key) {
    if (!list) return -1;
    // The key may choose an entry and so run the listener; the guard keeps the menu alive until
    // the call has returned.
    CBaseObjectGuard guard(this);
    return list->platformOnKeyDown(key);
}

int32_t COptionMenu::onKeyUp(VstKeyCode& key) { return list ? list->platformOnKeyUp(key) : -1; }

void COptionMenu::looseFocus() { closeList(); }

void COptionMenu::listClosed(int32_t chosen) {
    CBaseObjectGuard guard(this);
    if (frame && frame->getFocusView() == this) frame->setFocusView(nullptr);
    lastResult = chosen;
    invalid();
    // Closed with nothing chosen: the value stays and the listener sees no gesture.
    if (chosen < 0 || chosen >= getNbEntries()) return;
    // Choosing the entry that is already current is reported too, as no comparison with the old
    // value is made.
    beginEdit();
    value = static_cast<float>(chosen);
    valueChanged();
    endEdit();
}

void COptionMenu::draw(CDrawContext* context) {
    if (list && backgroundWhenOpen) {
        // This path bypasses drawText(), which otherwise clears the dirty state.
        setDirty(false);
        backgroundWhenOpen->draw(context, size, backOffset);
        return;
    }
    const CMenuItem* current = getCurrent();
    drawText(context, current ? current->getTitle() : "");
}

CMouseEventResult COptionMenu::onMouseDown(CPoint& where, const long& buttons) {
    (void)where;
    if (!(buttons & (kLButton | kRButton))) return kMouseEventNotHandled;
    // A click on the button while its list is open closes it, so the button works as a toggle.
    if (list) {
        closeList();
    } else {
        openList();
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void COptionMenu::removed(CViewContainer* container) {
    // Comes before the base class handles the removal, because closeList() still uses the frame to
    // give up the focus.
    closeList();
    CParamDisplay::removed(container);
}

bool COptionMenu::isTypeOf(const char* name) const {
    return std::strcmp(name, "COptionMenu") == 0 || CParamDisplay::isTypeOf(name);
}
