#include "engine/SingleSpringAlg.h"

SingleSpringAlg::SingleSpringAlg(float, float, float, float, float) {}
SingleSpringAlg::~SingleSpringAlg() {}
void SingleSpringAlg::processFrame(float x, float* out) { *out = x; }
void SingleSpringAlg::processFrameLowCPU(float x, float* out) { *out = x; }
void SingleSpringAlg::setSampleRate(float, float) {}
void SingleSpringAlg::setDecay(float) {}
void SingleSpringAlg::setHighDampFreq(float) {}
void SingleSpringAlg::setSpringDiffusion(float) {}
void SingleSpringAlg::clear() {}
