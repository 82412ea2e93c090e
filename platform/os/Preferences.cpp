#include "platform/os/Preferences.h"

// The file-backed store is not there yet: every instance starts from nothing.
std::unique_ptr<PreferenceStore> openPreferenceStore(const char* identifier) {
    (void)identifier;
    return std::make_unique<EmptyPreferenceStore>();
}
