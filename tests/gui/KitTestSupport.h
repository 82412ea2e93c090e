#pragma once
// What the kit tests share: an offscreen frame, a listener that records what it hears,
// and views that record the events they get and count how many of them are alive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/CBitmap.h"
#include "platform/gui/CControl.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/offscreen/OffscreenFrame.h"

// Records the listener calls and the edits that reach the editor, in order, as words.
struct RecordingListener : CControlListener, VSTGUIEditorInterface {
    std::vector<std::string> log;
    std::vector<float> values;
    void valueChanged(CControl* control) override {
        log.push_back("changed");
        values.push_back(control->getValue());
    }
    void beginEdit(int32_t index) override { log.push_back("begin " + std::to_string(index)); }
    void endEdit(int32_t index) override { log.push_back("end " + std::to_string(index)); }
    int count(const std::string& word) const {
        int n = 0;
        for (const std::string& w : log) n += w == word;
        return n;
    }
};

// A view that logs its events and answers mouse-downs as told.
struct ProbeView : CView {
    static inline int alive = 0;
    std::vector<std::string>* log;
    CMouseEventResult downResult;
    bool releaseOnDown = false;  // leaves the frame and releases itself inside onMouseDown
    CPoint lastWhere;

    ProbeView(const CRect& size, std::vector<std::string>* log, CMouseEventResult downResult = kMouseEventHandled)
        : CView(size), log(log), downResult(downResult) {
        ++alive;
    }
    ~ProbeView() override { --alive; }

    CMouseEventResult onMouseDown(CPoint& where, const long&) override {
        lastWhere = where;
        log->push_back("down");
        if (releaseOnDown) {
            CFrame* f = getFrame();
            if (f->getModalView() == this) {
                f->setModalView(nullptr);
                forget();  // the reference the frame handed back: the view is gone after this
            } else {
                f->removeView(this, true);
            }
        }
        return downResult;
    }
    CMouseEventResult onMouseMoved(CPoint& where, const long&) override {
        lastWhere = where;
        log->push_back("moved");
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseUp(CPoint& where, const long&) override {
        lastWhere = where;
        log->push_back("up");
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseEntered(CPoint&, const long&) override {
        log->push_back("entered");
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseExited(CPoint&, const long&) override {
        log->push_back("exited");
        return kMouseEventHandled;
    }
    bool onWheel(const CPoint&, const float& distance, const long&) override {
        log->push_back("wheel " + std::to_string(static_cast<int>(distance)));
        return true;
    }
};

// A frame of the given size on the offscreen backend.
class OffscreenFrameTest : public ::testing::Test {
protected:
    void openFrame(double width = 200, double height = 100, VSTGUIEditorInterface* editor = nullptr) {
        static int parent;
        frame = new CFrame(CRect(0, 0, width, height), &parent, editor);
        ASSERT_TRUE(frame->isOpen());
        screen = OffscreenFrame::of(frame);
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        if (frame) frame->close();
    }

    OffscreenPlatformScope offscreen;
    CFrame* frame = nullptr;
    OffscreenFrame* screen = nullptr;
};

// A bitmap filled with one colour per horizontal band of `bandHeight` pixels.
inline CBitmap* makeBandedBitmap(int width, int bandHeight, const std::vector<uint32_t>& colours) {
    auto* bitmap = new CBitmap(width, bandHeight * static_cast<double>(colours.size()));
    cairo_t* cr = cairo_create(bitmap->getSurface());
    for (size_t i = 0; i < colours.size(); ++i) {
        const uint32_t c = colours[i];
        cairo_set_source_rgb(cr, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0);
        cairo_rectangle(cr, 0, static_cast<double>(i) * bandHeight, width, bandHeight);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_mark_dirty(bitmap->getSurface());
    return bitmap;
}
