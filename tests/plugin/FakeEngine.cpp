/*
 * Defines the members of MurmexAlg so that setters and state changes append a name and value to
 * one log, getters give fixed answers, and the block processors fill the outputs with their own
 * number. The log and the last processor are shared by all engine objects in the program and
 * outlast each of them, so a test calls clear() before the step it wants to observe. Block
 * processing is not logged; it shows through lastProcessor() and the samples.
 */
#include "tests/plugin/FakeEngine.h"

#include <cmath>

#include "engine/MurmexAlg.h"

namespace fake_engine {
namespace {
std::vector<Call> log;
Processor processor = kNone;

// Float and int arguments widen to double without loss, so a logged 0.1f equals 0.1f but not the
// double 0.1.
void record(const char* name, double v) { log.push_back({name, v}); }

// Handles two channels and skips a null one. A frame count of zero writes no sample but still sets
// the processor.
void run(Processor p, float** outputs, int frames) {
    processor = p;
    for (int c = 0; c < 2; ++c)
        if (outputs[c])
            for (int i = 0; i < frames; ++i) outputs[c][i] = static_cast<float>(p);
}
}  // namespace

// Gives the live log, not a copy: later engine calls show up in it, and a reference to one element
// may dangle once the log grows.
std::vector<Call>& calls() { return log; }
void clear() {
    log.clear();
    processor = kNone;
}
// Searches from the newest entry back. NaN equals nothing, not even itself, so EXPECT_EQ on a
// setter that was never called fails whatever value is expected.
double last(const std::string& name) {
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->name == name) return it->value;
    return std::nan("");
}
std::vector<Call> callsOf(const std::string& name) {
    std::vector<Call> out;
    for (const Call& c : log)
        if (c.name == name) out.push_back(c);
    return out;
}
Processor lastProcessor() { return processor; }

}  // namespace fake_engine

using fake_engine::record;

// Construction and destruction leave no entry, so the log starts with the first real request.
MurmexAlg::MurmexAlg() {}
MurmexAlg::~MurmexAlg() {}
void MurmexAlg::setSampleRate(float rate) { record("setSampleRate", rate); }
void MurmexAlg::resume() { record("resume", 0); }
void MurmexAlg::suspend() { record("suspend", 0); }
void MurmexAlg::clear() { record("clear", 0); }
void MurmexAlg::setFeed(int f) { record("setFeed", f); }
void MurmexAlg::setSpringType(int t) { record("setSpringType", t); }
void MurmexAlg::setMix(float g) { record("setMix", g); }
void MurmexAlg::setOut(float g) { record("setOut", g); }
void MurmexAlg::setSpread(float s) { record("setSpread", s); }
void MurmexAlg::setPan(float p) { record("setPan", p); }
void MurmexAlg::setPanBal(int m) { record("setPanBal", m); }
void MurmexAlg::setMonoStereo(int m) { record("setMonoStereo", m); }
void MurmexAlg::setTrimLevel(float g) { record("setTrimLevel", g); }
void MurmexAlg::setHPF(float hz) { record("setHPF", hz); }
void MurmexAlg::setPresence(float v) { record("setPresence", v); }
void MurmexAlg::setDamp(float v) { record("setDamp", v); }
void MurmexAlg::setDecay(float v) { record("setDecay", v); }
void MurmexAlg::setDiffusion(float v) { record("setDiffusion", v); }
void MurmexAlg::setLowDamp(float v) { record("setLowDamp", v); }
void MurmexAlg::setToneBalance(float v) { record("setToneBalance", v); }
float MurmexAlg::getDryLevel() { return 0.25f; }
float MurmexAlg::getWetLevel() { return 0.5f; }
int MurmexAlg::getLatency() { return 0; }
float MurmexAlg::getInputMeter() { return 0.0f; }
float MurmexAlg::getLeftMeter() { return 0.0f; }
float MurmexAlg::getRightMeter() { return 0.0f; }
// The inputs and the last argument are ignored, so the output depends on the chosen processor
// alone.
void MurmexAlg::processFastReplacing(float**, float** o, int n, int) { fake_engine::run(fake_engine::kFull, o, n); }
void MurmexAlg::processFastReplacingMono(float**, float** o, int n, int) { fake_engine::run(fake_engine::kFullMono, o, n); }
void MurmexAlg::processFastReplacingLowCPU(float**, float** o, int n, int) { fake_engine::run(fake_engine::kLowCPU, o, n); }
void MurmexAlg::processFastReplacingMonoLowCPU(float**, float** o, int n, int) { fake_engine::run(fake_engine::kLowCPUMono, o, n); }
