#pragma once
// Timers of the user-interface thread. A running timer fires when the kit services the
// timers of its thread: in every frame's idle (so from the host's idle calls) and in the
// kit's modal loops. Nothing fires from another thread, and nothing fires between two
// services, so a timer is only as punctual as the idle calls (15 to 60 a second). A timer
// that is late fires once, not once per missed period.
#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/gui/CBaseObject.h"

// The message a timer sends to its target's notify().
extern const char* const kMsgTimer;

class CVSTGUITimer : public CBaseObject {
public:
    using Clock = std::chrono::steady_clock;
    using Callback = std::function<void(CVSTGUITimer*)>;

    // Calls target->notify(this, kMsgTimer) every `fireTime` milliseconds while running.
    // The target is not held: stop or release the timer before the target goes.
    explicit CVSTGUITimer(CBaseObject* target, int32_t fireTime = 100);
    explicit CVSTGUITimer(Callback callback, int32_t fireTime = 100);
    ~CVSTGUITimer() override;  // stops it

    // All operations: [ui thread]; a timer belongs to the thread that starts it.
    // Starting a running timer starts its period anew.
    bool start();
    bool stop();
    bool isRunning() const { return running; }
    // At least 1 ms; a running timer's next firing moves with it.
    bool setFireTime(int32_t milliseconds);
    int32_t getFireTime() const { return fireTime; }

    // Fires the due timers of the calling thread; answers how many fired. A timer's
    // callback may start, stop or release any timer, itself included.
    static int serviceTimers();
    // Milliseconds until the calling thread's next timer is due (0: due now), -1 without one.
    static int32_t getMillisecondsToNextTimer();

    // The clock of the calling thread's timers (null: the steady clock); tests drive time.
    static void setClock(Clock::time_point (*now)());

    bool isTypeOf(const char* name) const override;

private:
    void fire();

    CBaseObject* target = nullptr;
    Callback callback;
    int32_t fireTime;
    bool running = false;
    Clock::time_point due;
    uint64_t servicePass = 0;  // the service pass that last looked at it
};
