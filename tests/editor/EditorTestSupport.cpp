/*
 * Logs the effect's host calls in one process-wide, mutex-guarded record and manages the editor
 * each test works on. The callback appends to the record; tests read copies, counts or filtered
 * values of it. SetUp must find the editor before openWindow can run, and controls can be looked
 * up only once the window is open.
 */
#include "EditorTestSupport.h"

#include "platform/gui/CControl.h"

namespace editor_test {

HostRecord& HostRecord::get() {
    static HostRecord record;
    return record;
}

void HostRecord::add(const HostCall& call) {
    std::lock_guard<std::mutex> hold(lock);
    log.push_back(call);
}

std::vector<HostCall> HostRecord::calls() {
    std::lock_guard<std::mutex> hold(lock);
    return log;
}

void HostRecord::clear() {
    std::lock_guard<std::mutex> hold(lock);
    log.clear();
}

// A negative index matches calls of every index; each match adds 1 to the sum.
int HostRecord::count(VstInt32 opcode, VstInt32 index) {
    std::lock_guard<std::mutex> hold(lock);
    int n = 0;
    for (const HostCall& c : log) n += c.opcode == opcode && (index < 0 || c.index == index);
    return n;
}

std::vector<float> HostRecord::automated(VstInt32 index) {
    std::lock_guard<std::mutex> hold(lock);
    std::vector<float> values;
    for (const HostCall& c : log)
        if (c.opcode == kAutomate && c.index == index) values.push_back(c.value);
    return values;
}

VstIntPtr recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
    // Answered before the log is touched, so counts never include it.
    if (opcode == 1) return 2400;  // the version query
    HostRecord::get().add({opcode, index, opt});
    return 0;
}

void EditorTest::SetUp() {
    fx = std::make_unique<MeteredEffect>();
    editor = dynamic_cast<ZylMurmex2Editor*>(fx->getEditor());
    ASSERT_NE(editor, nullptr);
}

void EditorTest::TearDown() {
    if (editor) editor->close();
    fx.reset();
    // Cleared last, so calls made while closing don't reach the next test.
    HostRecord::get().clear();
}

void EditorTest::openWindow() {
    ASSERT_TRUE(editor->open(&parent));
    ASSERT_NE(screen(), nullptr);
    HostRecord::get().clear();
}

CPoint EditorTest::centreOf(int tag) const {
    const CRect& r = editor->getControl(tag)->getViewSize();
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

float EditorTest::shown(int tag) const { return static_cast<const CControl*>(editor->getControl(tag))->getValue(); }

}  // namespace editor_test
