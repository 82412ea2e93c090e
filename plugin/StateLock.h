#pragma once
// Keeps the effect's live values, its preset store and the engine in agreement while
// several host threads change them. The state operations (chunk, preset changes,
// renames) hold the lock and wait for it; setParameter only tries it, so the audio
// thread never waits: when the lock is taken, its write goes ahead unlocked and is
// counted, and whoever ends the last of the overlapping writes brings the store and
// the engine back to the live values (the sync operation given at construction) before
// the lock is free again. Recursive on one thread: a chunk load applies its preset
// through setParameter.
#include <atomic>
#include <chrono>
#include <thread>

class StateLock {
public:
    using Sync = void (*)(void* owner);
    StateLock(Sync sync, void* owner) : sync(sync), syncOwner(owner) {}
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

    // Waits for the lock.  [any thread but the audio thread]
    void enter() {
        while (!tryEnter()) std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    // True when the lock is now held by this thread (again).  [any thread]
    bool tryEnter() {
        const std::thread::id me = std::this_thread::get_id();
        if (holder.load() == me) {
            ++depth;
            return true;
        }
        if (!acquire(me)) return false;
        depth = 1;
        return true;
    }
    // Ends a hold; the outermost one syncs first when unlocked writes came meanwhile.
    // Never waits.  [any thread]
    void leave() {
        if (--depth > 0) return;
        const std::thread::id me = std::this_thread::get_id();
        for (;;) {
            while (unlockedWrites.load() == 0 && outOfStep.exchange(false)) sync(syncOwner);
            holder.store(std::thread::id());
            // An unlocked write that ended while this thread held the lock left the sync
            // to it; take the lock back for that, unless another holder has it now.
            if (!outOfStep.load() || unlockedWrites.load() != 0 || !acquire(me)) return;
        }
    }
    bool heldHere() const { return holder.load() == std::this_thread::get_id(); }  // [any thread]

    // A write made without the lock, because another thread holds it.  [any thread]
    void beginUnlockedWrite() { unlockedWrites.fetch_add(1); }
    void endUnlockedWrite() {
        unlockedWrites.fetch_sub(1);
        outOfStep.store(true);
        if (tryEnter()) leave();
    }

private:
    bool acquire(std::thread::id me) {
        std::thread::id none;
        return holder.compare_exchange_strong(none, me);
    }

    Sync sync;
    void* syncOwner;
    std::atomic<std::thread::id> holder{};
    static_assert(std::atomic<std::thread::id>::is_always_lock_free);
    int depth = 0;  // only the holder touches it
    std::atomic<int> unlockedWrites{0};
    std::atomic<bool> outOfStep{false};
};
