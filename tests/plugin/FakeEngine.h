#pragma once
// A stand-in for the reverb engine that records what the effect asks of it. Linked in
// place of the real engine, so tests see the setter calls and which block processor ran;
// each processor writes its number (1..4) into every output sample.
#include <string>
#include <vector>

namespace fake_engine {

enum Processor { kNone = 0, kFull = 1, kFullMono = 2, kLowCPU = 3, kLowCPUMono = 4 };

struct Call {
    std::string name;
    double value;
};

// Calls since the last clear(), in order; single-threaded use only.
std::vector<Call>& calls();
void clear();
// The last value given to a setter, or NaN when it was not called.
double last(const std::string& name);
// The setter calls whose name is name.
std::vector<Call> callsOf(const std::string& name);
Processor lastProcessor();

}  // namespace fake_engine
