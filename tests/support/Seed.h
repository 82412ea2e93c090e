#pragma once
// The seed of every random test: ZYL_TEST_SEED when it is set (decimal, or hex with 0x),
// else a fixed default, so that a run is the same run until asked otherwise. The first
// call prints "ZYL_TEST_SEED=<n>", the setting that repeats the run.
#include <cstdint>

std::uint32_t testSeed();
