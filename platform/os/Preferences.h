#pragma once
// Per-user preferences: string and byte values by key under one application identifier,
// shared by every instance of the plug-in. Failures are silent: a value that cannot be
// read reads as missing, a write that cannot be made is dropped.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // False when the key holds no value of that kind.  [ui thread]
    virtual bool copyString(const char* key, std::string& value) = 0;
    virtual bool copyBytes(const char* key, std::vector<unsigned char>& value) = 0;

    // Changes take effect for other instances once synchronize() has run.  [ui thread]
    virtual void setString(const char* key, const std::string& value) = 0;
    virtual void setBytes(const char* key, const void* data, size_t size) = 0;
    virtual void remove(const char* key) = 0;
    virtual void synchronize() = 0;
};

// A store that holds nothing and keeps nothing.
class EmptyPreferenceStore final : public PreferenceStore {
public:
    bool copyString(const char*, std::string&) override { return false; }
    bool copyBytes(const char*, std::vector<unsigned char>&) override { return false; }
    void setString(const char*, const std::string&) override {}
    void setBytes(const char*, const void*, size_t) override {}
    void remove(const char*) override {}
    void synchronize() override {}
};

// The preferences of `identifier` (a reverse-domain text). Never null.  [ui thread]
std::unique_ptr<PreferenceStore> openPreferenceStore(const char* identifier);
