#pragma once
// A view with a value in a range, a tag and a listener. Rules every control follows:
// - setValue clamps to the range and tells no one (unless asked); a user gesture tells
//   the listener through valueChanged(), bracketed by beginEdit() and endEdit();
// - the old value is the value when the control was last drawn or invalidated; the
//   control is dirty while its value differs from it or it was marked dirty.
#include "platform/gui/CControlListener.h"
#include "platform/gui/CView.h"

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, int32_t tag = 0,
             CBitmap* background = nullptr);

    // All operations: [ui thread].
    // Clamps to min..max; with `notify` the listener hears of it too.
    virtual void setValue(float value, bool notify = false);
    float getValue() const { return value; }
    float getOldValue() const { return oldValue; }
    virtual void setMin(float v) { vmin = v; }
    float getMin() const { return vmin; }
    virtual void setMax(float v) { vmax = v; }
    float getMax() const { return vmax; }
    float getRange() const { return vmax - vmin; }
    virtual void setDefaultValue(float v) { defaultValue = v; }
    float getDefaultValue() const { return defaultValue; }
    void setWheelInc(float v) { wheelInc = v; }
    float getWheelInc() const { return wheelInc; }

    virtual void setTag(int32_t t) { tag = t; }
    int32_t getTag() const { return tag; }
    void setListener(CControlListener* l) { listener = l; }
    CControlListener* getListener() const { return listener; }

    // Tells the listener that a user gesture changed the value.
    virtual void valueChanged();
    // Bracket one user gesture: the listener hears of it, and the editor behind the frame
    // (and so the host) for the parameter of this control's tag.
    virtual void beginEdit();
    virtual void endEdit();
    bool isEditing() const { return editing > 0; }

    // Clamps the value to min..max.
    virtual void bounceValue();
    // A Ctrl-click (left button) sets the default value; true when it did.
    virtual bool checkDefaultValue(long buttons);

    bool isDirty() const override;
    void setDirty(bool state = true) override;

    bool isTypeOf(const char* name) const override;

protected:
    CControlListener* listener;
    int32_t tag;
    float value = 0;
    float oldValue = 0;
    float defaultValue = 0.5f;
    float vmin = 0;
    float vmax = 1;
    float wheelInc = 0.1f;
    int editing = 0;
};
