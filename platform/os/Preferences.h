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

// One file per key in one folder. A set writes a temporary file beside the value's file,
// flushes it to the disk and renames it over the old one; a remove unlinks it. So every
// change replaces one whole value at once, and any reader, in this process or another,
// sees the whole old or the whole new value; each change is visible when it returns.
// A value file that is missing, not a regular file, unreadable or larger than
// maxValueSize reads as missing.
class FilePreferenceStore final : public PreferenceStore {
public:
    FilePreferenceStore(std::string folder, size_t maxValueSize);

    bool copyString(const char* key, std::string& value) override;
    bool copyBytes(const char* key, std::vector<unsigned char>& value) override;
    void setString(const char* key, const std::string& value) override;
    void setBytes(const char* key, const void* data, size_t size) override;
    void remove(const char* key) override;
    void synchronize() override {}

    // The file of key inside the folder; empty for a key that names no file of ours.
    std::string pathOf(const char* key) const;
    const std::string& getFolder() const { return folder; }

private:
    bool read(const char* key, char kind, std::string& value) const;
    void write(const char* key, char kind, const void* data, size_t size);

    std::string folder;
    size_t maxValueSize;
};

// `identifier`'s folder: $XDG_CONFIG_HOME/identifier, or ~/.config/identifier when that is
// unset or not an absolute path; empty when there is no home folder or the identifier
// is no plain file name.
std::string preferenceFolder(const char* identifier);

// The preferences of `identifier` (a reverse-domain text), whose values are at most
// maxValueSize bytes. Never null.  [ui thread]
std::unique_ptr<PreferenceStore> openPreferenceStore(const char* identifier, size_t maxValueSize);
