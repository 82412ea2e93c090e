#pragma once
// File-system steps shared by everything that replaces a file by a rename.
#include <string>

// Flushes `folder`'s entries to the disk, so that a rename or unlink just made in it
// survives a crash. Failures are silent: the data is written, only its durability is
// in doubt.  [any thread but the audio thread]
void syncFolder(const std::string& folder);
