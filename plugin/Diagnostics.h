#pragma once
// The plug-in's lines on standard error.
#include <cstdio>

namespace zyl {

// Where diagnostics go: standard error unless a test or fuzzer turned them off.
FILE* diagnosticStream();            // null when off
void setDiagnosticsEnabled(bool on); // [construction thread] for fuzzers that must not flood their log

// "Invalid parameter %d value %f on <action> of preset %d " then the name (at most 24
// bytes, written as they are, never as a format) and a newline.
void reportInvalidValue(int param, float value, const char* action, int preset, const char* name24);

}  // namespace zyl
