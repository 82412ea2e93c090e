/*
 * Keeps each preference as one file: a kind byte followed by the raw value. Reads, writes and
 * removals go through pathOf(), which escapes the key into a file name; an empty path makes them
 * do nothing. A write fills a temporary file, flushes it and renames it over the old one, so a
 * reader finds the old value or the new one, whole. Constructing a store sweeps out abandoned
 * temporaries. openPreferenceStore() falls back to an EmptyPreferenceStore when no folder can be
 * determined.
 */
#include "platform/os/Preferences.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/os/Files.h"

namespace {

// Each value file starts with one byte that says what it holds.
constexpr char kStringKind = 's';
constexpr char kBytesKind = 'b';
// Counted after escaping: 43 slashes become 129 bytes and are refused. The temporary name adds 8
// more bytes, still well within the usual 255-byte limit of a file name.
constexpr size_t kMaxKeyFileName = 128;
// A temporary file this old belongs to a writer that died before its rename.
constexpr time_t kStaleTemporarySeconds = 3600;

bool plainNameByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Keys become file names of plain bytes; anything else, '.' and '/' among them, is
// written as %XX, so no key names a hidden file, a temporary file or another folder.
std::string keyFileName(const char* key) {
    if (!key || !*key) return {};
    static const char hex[] = "0123456789ABCDEF";
    std::string name;
    // '%' is escaped too, so different keys never share a name: "a/b" becomes "a%2Fb", while
    // "a%2Fb" becomes "a%252Fb".
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p; ++p) {
        if (plainNameByte(*p)) {
            name += static_cast<char>(*p);
        } else {
            name += '%';
            name += hex[*p >> 4];
            name += hex[*p & 15];
        }
        // Too long a name is refused, not cut, since cutting could give two keys the same file.
        if (name.size() > kMaxKeyFileName) return {};
    }
    return name;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // write() may take only part of the data, so the loop goes on from where it stopped. A
        // size of 0 succeeds without a call.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Creates folder and its missing parents, each private to the user.
bool makeFolders(const std::string& folder) {
    // Starts at 1 to skip the leading slash: "/a/b" makes "/a" at 2 and "/a/b" at 4.
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        struct stat st;
        // mkdir also fails for a folder that exists, perhaps just made by another process; that
        // counts as success if it is a directory.
        if (::mkdir(part.c_str(), 0700) != 0 && !(::stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
            return false;
    }
    return true;
}

void removeStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        // keyFileName() escapes '.', so no value file starts with a dot and gets swept here.
        if (entry->d_name[0] != '.' || !std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, ".."))
            continue;
        struct stat st;
        // The age test spares a temporary that another process is still writing. Links are not
        // followed, so they fail the regular-file test and stay.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            now - st.st_mtime > kStaleTemporarySeconds)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    // A relative HOME would depend on the host's working directory, so the user database is asked
    // instead.
    if (home && home[0] == '/') return home;
    struct passwd pw;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && pw.pw_dir &&
        pw.pw_dir[0] == '/')
        return pw.pw_dir;
    return {};
}

}  // namespace

FilePreferenceStore::FilePreferenceStore(std::string folder_, size_t maxValueSize_)
    : folder(std::move(folder_)), maxValueSize(maxValueSize_) {
    // The folder may not exist yet, which the sweep tolerates; the first write creates it.
    if (!folder.empty()) removeStaleTemporaries(folder);
}

std::string FilePreferenceStore::pathOf(const char* key) const {
    const std::string name = keyFileName(key);
    if (folder.empty() || name.empty()) return {};
    return folder + "/" + name;
}

bool FilePreferenceStore::read(const char* key, char kind, std::string& value) const {
    const std::string path = pathOf(key);
    if (path.empty()) return false;
    // O_NONBLOCK keeps the open from hanging on a FIFO of that name; the fstat check then rejects
    // anything but a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st;
    // The extra byte is the kind: a limit of 100 accepts files of 1 to 101 bytes. Checking first
    // keeps an oversized file from being allocated and read.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 1 &&
              static_cast<unsigned long long>(st.st_size) <= maxValueSize + 1ull;
    std::string bytes;
    if (ok) {
        // A value file is never written in place, so its size stays what fstat said.
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, &bytes[got], bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        ok = got == bytes.size() && bytes[0] == kind;
    }
    ::close(fd);
    if (!ok) return false;
    // Assigned only on success, so a failed read leaves the caller's value alone. A file of just
    // the kind byte is an empty value, not a missing one.
    value.assign(bytes, 1, std::string::npos);
    return true;
}

void FilePreferenceStore::write(const char* key, char kind, const void* data, size_t size) {
    const std::string path = pathOf(key);
    if (path.empty() || size > maxValueSize || (size > 0 && !data)) return;
    // Hosts make and destroy instances by the dozen while they scan, each storing the same
    // paths again: a value already there is not written (nor flushed) once more.
    std::string current;
    // The same bytes stored under the other kind fail this read and are written again.
    if (read(key, kind, current) && current.size() == size && (size == 0 || std::memcmp(current.data(), data, size) == 0))
        return;
    if (!makeFolders(folder)) return;
    // In the same folder because rename cannot cross file systems; the leading dot is what the
    // sweep looks for.
    std::string temporary = folder + "/." + keyFileName(key) + ".XXXXXX";
    const int fd = ::mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) return;
    // Flushed before the rename, or a crash could leave the new name on incomplete data.
    bool ok = writeAll(fd, &kind, 1) && writeAll(fd, static_cast<const char*>(data), size) && ::fsync(fd) == 0;
    // close() stands first so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) {
        syncFolder(folder);
        return;
    }
    ::unlink(temporary.c_str());
}

bool FilePreferenceStore::copyString(const char* key, std::string& value) { return read(key, kStringKind, value); }

bool FilePreferenceStore::copyBytes(const char* key, std::vector<unsigned char>& value) {
    std::string bytes;
    if (!read(key, kBytesKind, bytes)) return false;
    value.assign(bytes.begin(), bytes.end());
    return true;
}

void FilePreferenceStore::setString(const char* key, const std::string& value) {
    write(key, kStringKind, value.data(), value.size());
}

void FilePreferenceStore::setBytes(const char* key, const void* data, size_t size) {
    write(key, kBytesKind, data, size);
}

void FilePreferenceStore::remove(const char* key) {
    const std::string path = pathOf(key);
    // The folder is flushed only when an entry was really removed.
    if (!path.empty() && ::unlink(path.c_str()) == 0) syncFolder(folder);
}

std::string preferenceFolder(const char* identifier) {
    const std::string name = identifier ? identifier : "";
    // The identifier is used unescaped, so it must be a single path component: ".." or a slash
    // would lead to another folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return {};
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/" + name;
    const std::string home = homeFolder();
    if (home.empty()) return {};
    return home + "/.config/" + name;
}

std::unique_ptr<PreferenceStore> openPreferenceStore(const char* identifier, size_t maxValueSize) {
    std::string folder = preferenceFolder(identifier);
    if (folder.empty()) return std::make_unique<EmptyPreferenceStore>();
    return std::make_unique<FilePreferenceStore>(std::move(folder), maxValueSize);
}
