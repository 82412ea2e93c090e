#pragma once
// A menu button and its entries. A click opens the list in a window of its own, so that it
// may reach beyond the plug-in window; the choice becomes the value (the entry's index) and
// the current entry, and the listener hears of it as a whole gesture. The list has
// getNbItemsPerColumn() entries a column; with kPopupStyle it opens with the current entry
// over the button, with kCheckStyle the current entry carries a check mark, and with
// kNoTextStyle the closed menu shows only its background. In the list: the pointer
// chooses, the wheel and Up, Down move the highlight, Left and Right move a column,
// Return chooses, Escape or a click outside closes it with nothing chosen. The list never
// outlives the menu, the menu's frame or its window.
#include <string>
#include <vector>

#include "platform/gui/CParamDisplay.h"

class CMenuItem : public CBaseObject {
public:
    enum Flags : int32_t {
        kNoFlags = 0,
        kDisabled = 1 << 0,   // shown, not chosen
        kTitle = 1 << 1,      // shown as a heading, not chosen
        kChecked = 1 << 2,    // a check mark
        kSeparator = 1 << 3,  // a line in place of a title
    };

    explicit CMenuItem(const char* title, int32_t flags = kNoFlags);

    // All operations: [ui thread].
    void setTitle(const char* title);
    const char* getTitle() const { return title.c_str(); }
    void setEnabled(bool state);
    bool isEnabled() const { return !(flags & kDisabled); }
    void setChecked(bool state);
    bool isChecked() const { return flags & kChecked; }
    bool isTitle() const { return flags & kTitle; }
    bool isSeparator() const { return flags & kSeparator; }
    int32_t getFlags() const { return flags; }
    bool isTypeOf(const char* name) const override;

private:
    std::string title;
    int32_t flags;
};

class IPlatformWindow;
class COptionMenuList;

class COptionMenu : public CParamDisplay {
public:
    COptionMenu(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background = nullptr,
                CBitmap* backgroundWhenOpen = nullptr, int32_t style = 0);
    ~COptionMenu() override;

    // All operations: [ui thread].
    // Adds an entry at `index` (-1 or past the end: at the end); answers it (held by the menu).
    CMenuItem* addEntry(CMenuItem* item, int32_t index = -1);
    CMenuItem* addEntry(const char* title, int32_t index = -1, int32_t itemFlags = CMenuItem::kNoFlags);
    CMenuItem* addSeparator();
    bool removeEntry(int32_t index);
    bool removeAllEntry();
    int32_t getNbEntries() const { return static_cast<int32_t>(entries.size()); }
    CMenuItem* getEntry(int32_t index) const;
    // The entry of the value, or null without entries.
    CMenuItem* getCurrent() const;
    int32_t getCurrentIndex() const;
    // Makes `index` current (the value); with `notify` the listener hears of it. False
    // for an index without an entry.
    bool setCurrent(int32_t index, bool notify = false);
    void setValue(float value, bool notify = false) override;
    // Entries a column of the open list (at least 1).
    void setNbItemsPerColumn(int32_t count);
    int32_t getNbItemsPerColumn() const { return itemsPerColumn; }
    // The index chosen last (-1 when the list closed with nothing chosen).
    int32_t getLastResult() const { return lastResult; }

    // Opens the list (false without entries or without a window to put it in).
    bool openList();
    void closeList();
    bool isListOpen() const { return list != nullptr; }
    // The open list's window, for tests: null while closed.
    IPlatformWindow* getListWindow() const;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    void removed(CViewContainer* container) override;
    // While the list is open the menu has the frame's focus, so that keys the host forwards
    // reach the list as its own window's keys do.
    int32_t onKeyDown(VstKeyCode& key) override;
    int32_t onKeyUp(VstKeyCode& key) override;
    void looseFocus() override;

    bool isTypeOf(const char* name) const override;

protected:
    // The list's chosen index, or -1; it is closed when this runs.
    virtual void listClosed(int32_t chosen);
    friend class COptionMenuList;

    std::vector<CMenuItem*> entries;  // each holds a reference
    CBitmap* backgroundWhenOpen;
    int32_t itemsPerColumn = 0;  // 0: one column
    int32_t lastResult = -1;
    COptionMenuList* list = nullptr;
};
