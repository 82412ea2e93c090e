#pragma once
// The check behind the `[ui thread]` tag (the thread tags: README.md, Layout). A kit
// object that knows its user-interface thread keeps a UiThread, which records the thread
// that made it; its entry points assert that they were called there. Assertions, so
// compiled out of release builds (NDEBUG); debug and sanitizer builds keep them.
#include <cassert>
#include <thread>

class UiThread {
public:
    bool isCurrent() const { return id == std::this_thread::get_id(); }

private:
    std::thread::id id = std::this_thread::get_id();
};

#define ZYL_ASSERT_UI_THREAD(uiThread) \
    assert((uiThread).isCurrent() && "[ui thread] entry point called on another thread")
