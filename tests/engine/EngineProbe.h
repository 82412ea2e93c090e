#pragma once
// The old name of EngineStateProbe.h, for the files that still include it by that name.
#include "EngineStateProbe.h"
