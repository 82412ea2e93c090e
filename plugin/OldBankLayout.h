#pragma once
// The programs of the old bank layouts, read by the old bank image and the old chunk.
#include <cstdint>

class CPresetSystemEffect;

namespace zyl {

// Reads up to 16 programs of a 24-byte name and `numValues` floats by parameter index
// (dummy indices keep their place) from data, as far as `length` bytes hold them; a
// negative numValues overlaps the programs as the layout says. Each program read is
// reset to the template record first. A value outside 0..1 puts all 16 records back as
// they were and answers -1; otherwise the number of programs read.  [any thread]
int readOldPrograms(CPresetSystemEffect& fx, const char* data, int64_t length, bool swap, int numPrograms,
                    int numValues);

}  // namespace zyl
