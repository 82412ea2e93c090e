#pragma once
// Small numeric helpers shared by the spring and the engine.

#include <atomic>
#include <cmath>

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
