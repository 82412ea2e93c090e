/*
 * Keeps a list of running timers per thread and fires the due ones when that thread calls
 * serviceTimers(). start() and stop() add and remove a timer, and fire() sets the next due time
 * before it calls the callback or notifies the target. Each service has a pass number, stamped on
 * the timers it fires or that are started meanwhile, so one pass ends even if callbacks keep
 * restarting timers.
 */
#include "platform/gui/CVSTGUITimer.h"

#include <algorithm>
#include <cstring>
#include <vector>

const char* const kMsgTimer = "timer fired";

namespace {
// Each thread services its own timers, so no list is shared between threads.
struct ThreadTimers {
    // Bare pointers that hold no reference; the destructor calls stop(), so a deleted timer does
    // not stay listed.
    std::vector<CVSTGUITimer*> running;
    CVSTGUITimer::Clock::time_point (*clock)() = nullptr;
    uint64_t pass = 0;
};
thread_local ThreadTimers timers;

CVSTGUITimer::Clock::time_point now() {
    return timers.clock ? timers.clock() : CVSTGUITimer::Clock::now();
}
}  // namespace

CVSTGUITimer::CVSTGUITimer(CBaseObject* target, int32_t fireTime)
    : target(target), fireTime(std::max<int32_t>(fireTime, 1)) {}

CVSTGUITimer::CVSTGUITimer(Callback callback, int32_t fireTime)
    : callback(std::move(callback)), fireTime(std::max<int32_t>(fireTime, 1)) {}

CVSTGUITimer::~CVSTGUITimer() { stop(); }

bool CVSTGUITimer::start() {
    due = now() + std::chrono::milliseconds(fireTime);
    // The flag keeps a restarted timer from being listed twice.
    if (!running) {
        running = true;
        timers.running.push_back(this);
    }
    // Not looked at again in a pass that is running now.
    servicePass = timers.pass;
    return true;
}

bool CVSTGUITimer::stop() {
    if (!running) return false;
    running = false;
    auto& list = timers.running;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    return true;
}

bool CVSTGUITimer::setFireTime(int32_t milliseconds) {
    if (milliseconds < 1) return false;
    // Going from 100 to 250 ms moves the pending firing 150 ms later; a shorter period brings it
    // forward.
    if (running) due += std::chrono::milliseconds(milliseconds - fireTime);
    fireTime = milliseconds;
    return true;
}

void CVSTGUITimer::fire() {
    CBaseObjectGuard guard(this);
    // Counted from now, not from the old due time, so missed periods are dropped. Set before the
    // call, so a start() or setFireTime() in the callback has the last word.
    due = now() + std::chrono::milliseconds(fireTime);
    if (callback) {
        Callback copy = callback;  // the callback may replace or release its own timer
        copy(this);
    } else if (target) {
        target->notify(this, kMsgTimer);
    }
}

int CVSTGUITimer::serviceTimers() {
    const uint64_t pass = ++timers.pass;
    const Clock::time_point time = now();
    int fired = 0;
    // Looked up afresh after each firing: a callback may have changed the list.
    for (;;) {
        CVSTGUITimer* next = nullptr;
        for (CVSTGUITimer* t : timers.running) {
            if (t->servicePass != pass && t->due <= time) {
                next = t;
                break;
            }
        }
        if (!next) break;
        // Stamped before firing, because the callback may release the timer and `next` is not
        // touched afterwards.
        next->servicePass = pass;
        next->fire();
        ++fired;
    }
    return fired;
}

int32_t CVSTGUITimer::getMillisecondsToNextTimer() {
    if (timers.running.empty()) return -1;
    const Clock::time_point time = now();
    Clock::time_point first = timers.running.front()->due;
    for (CVSTGUITimer* t : timers.running) first = std::min(first, t->due);
    if (first <= time) return 0;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(first - time).count();
    // The cast drops fractions, so 0.4 ms would read as 0, "due now"; adding one makes it 1, and a
    // caller that waits this long does not wake too early.
    return static_cast<int32_t>(std::min<long long>(ms + 1, INT32_MAX));
}

void CVSTGUITimer::setClock(Clock::time_point (*clock)()) { timers.clock = clock; }

bool CVSTGUITimer::isTypeOf(const char* name) const {
    return std::strcmp(name, "CVSTGUITimer") == 0 || CBaseObject::isTypeOf(name);
}
