#pragma once
// Small numeric helpers shared by the spring and the engine.

#include <atomic>
#include <cmath>

#include "engine/FloatRules.h"

// Keeps recursive states out of the subnormal range: both additions in double,
// each result rounded to float. Silence settles at about 4.58e-26, never at 0.
inline float denormalGuard(float v) {
    float up = static_cast<float>(static_cast<double>(v) + 1e-18);
    return static_cast<float>(static_cast<double>(up) - 1e-18);
}

inline bool isFiniteSample(float v) { return std::isfinite(v); }

// A setting written on one thread and read on another: relaxed atomic access,
// which is a plain load or store on x86-64.
template <class T>
class Relaxed {
public:
    constexpr Relaxed(T v = T()) : value(v) {}
    Relaxed(const Relaxed&) = delete;
    Relaxed& operator=(const Relaxed&) = delete;
    operator T() const { return value.load(std::memory_order_relaxed); }
    Relaxed& operator=(T v) {
        value.store(v, std::memory_order_relaxed);
        return *this;
    }

private:
    std::atomic<T> value;
};

// A setting that any thread requests and the audio thread applies: the latest value
// and a count of requests. The thread that applies it takes the latest value whenever
// the count moved, so a setting derived from it (a filter design, the gains of all six
// springs) is formed in one place from one value and is never a mix of two requests;
// a repeated request is applied again.
template <class T>
class Requested {
public:
    constexpr Requested(T v = T()) : value(v) {}
    Requested(const Requested&) = delete;
    Requested& operator=(const Requested&) = delete;
    void request(T v) {  // [any thread]
        value.store(v, std::memory_order_relaxed);
        count.fetch_add(1, std::memory_order_release);
    }
    T latest() const { return value.load(std::memory_order_relaxed); }  // [any thread]
    // True, with the latest value, when a request came since the last take. [audio
    // thread, or while no block is processed]
    bool take(T& v) {
        const unsigned c = count.load(std::memory_order_acquire);
        if (c == taken) return false;
        taken = c;
        v = latest();
        return true;
    }

private:
    std::atomic<T> value;
    std::atomic<unsigned> count{0};
    unsigned taken = 0;
};
