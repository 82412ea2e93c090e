/*
 * Carries out the preset manager's system calls on POSIX files and the GUI kit. An opened file
 * travels through the caller as a void pointer to a GlueFile, which the read, write and close
 * calls cast back and the close deletes. Writes go to a temporary file in the target's folder, and
 * the first error is remembered until the close, which either renames the temporary over the
 * target or removes it. Controller names come from a table built on first use and only read
 * afterwards.
 */
#include "presets/PlatformGlue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CAlertBox.h"
#include "platform/gui/CVSTGUITimer.h"
#include "platform/os/Files.h"
#include "plugin/NumberFormat.h"

void XPlatDisplayAlert(const char* text, CFrame* owner) { showModalAlert(owner, text ? text : ""); }

namespace {

constexpr size_t kPathCapacity = 520;  // a folder and a name of 256 bytes each, and a NUL
constexpr size_t kPartCapacity = 256;

// The object behind the void pointer handed to callers. Its writing flag decides whether reads or
// writes are accepted, and XPlatFileClose must be called once to release it.
struct GlueFile {
    FILE* stream = nullptr;
    bool writing = false;
    int error = 0;          // the first failure of a write
    std::string temporary;  // writing: the file written, renamed over target on close
    std::string target;
};

// The permission bits a plain new file gets: what the process's mask leaves of 0666.
mode_t newFileMode() {
    // 022 stands in when /proc cannot be read, giving 0644. The mask is read from /proc because
    // umask() can report it only by setting a new one, which would affect files other threads
    // create at that moment. A mask of 077 gives 0600.
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "Umask:", 6) == 0) mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
        std::fclose(status);
    }
    return 0666 & ~mask;
}

// Keeps the slash so a file name can be appended directly: "a/b.zyl" gives "a/", and a bare name
// gives "./".
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

GlueFile* openForReading(const char* path, long& length) {
    // O_NONBLOCK keeps the open from hanging on a pipe without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. Such files are turned away below, and the flag
    // is cleared again for regular ones.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st;
    // The type is taken from the open descriptor, not the path, so it describes the very file that
    // will be read.
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        // Kept in a local because close() may overwrite errno, which the caller turns into the
        // alert text.
        const int error = !statted ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* stream = ::fdopen(fd, "rb");
    if (!stream) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    auto* f = new GlueFile;
    f->stream = stream;
    length = st.st_size > LONG_MAX ? LONG_MAX : static_cast<long>(st.st_size);
    return f;
}

// Prepares a temporary file with the right permissions and leaves the target untouched. The
// failure paths return null with errno set and remove the temporary if it was already created.
GlueFile* openForWriting(const char* path) {
    std::string target = path;
    mode_t mode = newFileMode();
    struct stat st;
    if (::lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        // A link to the file: the file it points at is the one replaced.
        if (char* real = ::realpath(path, nullptr)) {
            target = real;
            std::free(real);
        }
    }
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return nullptr;
        }
        // A write-protected file stays so: the rename would otherwise replace it.
        if (::access(target.c_str(), W_OK) != 0) return nullptr;
        // An existing file passes its permission bits on to its replacement; newFileMode applies
        // to a new one.
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return nullptr;
    }
    // It lies in the target's own folder because rename() cannot move a file between file systems.
    // mkostemp fills in the X characters with a unique ending.
    std::string temporary = folderOf(target) + ".zyl-save-XXXXXX";
    const int fd = ::mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) return nullptr;
    // mkostemp creates the file readable by its owner alone, so the intended mode has to be set
    // explicitly.
    FILE* stream = ::fchmod(fd, mode) == 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!stream) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        errno = error;
        return nullptr;
    }
    auto* f = new GlueFile;
    f->stream = stream;
    f->writing = true;
    f->temporary = std::move(temporary);
    f->target = std::move(target);
    return f;
}

}  // namespace

long XPlatFileOpen(const char* name, const char* dir, void** file, bool write) {
    if (!file) return 0;
    *file = nullptr;
    if (!name || !dir) {
        errno = EINVAL;
        return 0;
    }
    char path[kPathCapacity];
    const int n = std::snprintf(path, sizeof path, "%s%s", dir, name);
    // snprintf returns the length it wanted, so a result of 520 or more means the path was cut. A
    // cut path could name a different file and is refused.
    if (n < 0 || static_cast<size_t>(n) >= sizeof path) {
        errno = ENAMETOOLONG;
        return 0;
    }
    long length = 0;
    GlueFile* f = write ? openForWriting(path) : openForReading(path, length);
    *file = f;
    // An empty file also opens with length 0, so callers have to test *file and not the result.
    return f ? length : 0;
}

long XPlatFileRead(void* file, char* buffer, long length) {
    auto* f = static_cast<GlueFile*>(file);
    if (!f || f->writing || !buffer || length <= 0) return 0;
    return static_cast<long>(std::fread(buffer, 1, static_cast<size_t>(length), f->stream));
}

long XPlatFileWrite(void* file, const char* data, long length) {
    auto* f = static_cast<GlueFile*>(file);
    if (!f || !f->writing || !data || length <= 0) return 0;
    // Cleared so that a stale value is not taken for the cause of a short write; if fwrite sets
    // none, EIO is recorded.
    errno = 0;
    const size_t written = std::fwrite(data, 1, static_cast<size_t>(length), f->stream);
    if (written < static_cast<size_t>(length) && !f->error) f->error = errno ? errno : EIO;
    return static_cast<long>(written);
}

int XPlatFileClose(void* file) {
    auto* f = static_cast<GlueFile*>(file);
    if (!f) return 0;
    int error = f->error;
    if (f->writing) {
        // The order matters: fflush hands the buffered bytes to the kernel, fsync puts them on the
        // disk, and the rename comes last. A crash in between leaves the old target in place.
        if (std::fflush(f->stream) != 0 && !error) error = errno;
        if (::fsync(::fileno(f->stream)) != 0 && !error) error = errno;
    }
    if (std::fclose(f->stream) != 0 && !error) error = errno;
    if (f->writing) {
        if (!error && ::rename(f->temporary.c_str(), f->target.c_str()) != 0) error = errno;
        // After a rename the folder is synced as well, since the new directory entry is separate
        // from the file's contents.
        if (error)
            ::unlink(f->temporary.c_str());
        else
            syncFolder(folderOf(f->target));
    }
    delete f;
    return error;
}

// For "/home/x.zyl" the name is "x.zyl" and dir "/home/". A path ending in "/" succeeds with an
// empty name. Both lengths are checked before either copy, and each buffer needs 257 bytes.
bool XPlatGetFileNameAndDir(const char* path, char* name, char* dir) {
    if (!path || !name || !dir) return false;
    const char* slash = std::strrchr(path, '/');
    if (!slash) return false;
    const size_t dirLength = static_cast<size_t>(slash - path) + 1;
    const size_t nameLength = std::strlen(slash + 1);
    if (dirLength > kPartCapacity || nameLength > kPartCapacity) return false;
    std::memcpy(name, slash + 1, nameLength + 1);
    std::memcpy(dir, path, dirLength);
    dir[dirLength] = 0;
    return true;
}

// The caller keeps the result and must give it to destroyTimer, which drops the reference created
// here.
void* createTimer(AEffGUIEditor* editor, int interval) {
    // The timer holds a plain pointer to its editor: it must go first.
    auto* timer = new CVSTGUITimer(
        [editor](CVSTGUITimer*) {
            if (editor) editor->idle();
        },
        interval);
    timer->start();
    return timer;
}

void destroyTimer(void* timer) {
    if (timer) static_cast<CVSTGUITimer*>(timer)->forget();
}

namespace {

constexpr int kControllerNames = 130;
// Twelve characters and the NUL; longer names would be cut by snprintf.
constexpr size_t kControllerNameSize = 13;

using ControllerNames = std::array<std::array<char, kControllerNameSize>, kControllerNames>;

const ControllerNames& controllerNames() {
    static const ControllerNames names = [] {
        static const struct {
            int number;
            const char* name;
        } shortNames[] = {
            {0, "bank sel MSB"},  {1, "modulation"},    {2, "breath"},        {4, "foot"},
            {5, "portamento"},    {6, "data ent MSB"},  {7, "main volume"},   {8, "balance"},
            {10, "pan"},          {11, "expression"},   {16, "gen purp 1"},   {17, "gen purp 2"},
            {18, "gen purp 3"},   {19, "gen purp 4"},   {32, "bank sel LSB"}, {33, "modul. LSB"},
            {34, "breath LSB"},   {36, "foot LSB"},     {37, "porta LSB"},    {38, "data ent LSB"},
            {39, "main vol LSB"}, {40, "balance LSB"},  {42, "pan LSB"},      {43, "express. LSB"},
            {64, "sustain"},      {65, "porta on/off"}, {66, "sostenuto"},    {67, "soft pedal"},
            {68, "legato FS"},    {69, "hold 2"},       {70, "sound var"},    {71, "harmonic"},
            {72, "release time"}, {73, "attack time"},  {74, "brightness"},   {80, "gen purp 5"},
            {81, "gen purp 6"},   {82, "gen purp 7"},   {83, "gen purp 8"},   {84, "porta ctrl"},
            {91, "ext FX"},       {92, "tremolo"},      {93, "chorus"},       {94, "detune"},
            {95, "phaser"},       {96, "data incr"},    {97, "data decr"},    {98, "NRPN LSB"},
            {99, "NRPN MSB"},     {100, "RPN LSB"},     {101, "RPN MSB"},     {120, "all snd off"},
            {121, "reset ctrl"},  {122, "local ctrl"},  {123, "all note off"}, {124, "omni off"},
            {125, "omni on"},     {126, "mono mode on"}, {127, "poly mode on"},
        };
        ControllerNames table{};
        // Numbered names go in first, so controllers missing from the short list keep one: 3 stays
        // "control 3", while 7 becomes "main volume".
        for (int n = 0; n < 128; ++n) std::snprintf(table[n].data(), kControllerNameSize, "control %d", n);
        for (const auto& s : shortNames) std::snprintf(table[s.number].data(), kControllerNameSize, "%s", s.name);
        std::snprintf(table[128].data(), kControllerNameSize, "not assigned");
        table[129][0] = 0;
        return table;
    }();
    return names;
}

}  // namespace

void convertCC(float value, char* text) {
    if (!text) return;
    // Every input picks a name: NaN and values below 0 the first, 1.0 and beyond the last.
    long index = 0;
    // NaN fails both comparisons and keeps index 0.
    if (value >= 1.0f)
        index = kControllerNames - 1;
    else if (value > 0.0f)
        index = float2long(value, kControllerNames);
    // Whatever the conversion returns, the index ends up within 0 to 129 before it reaches the
    // table.
    if (index < 0) index = 0;
    if (index >= kControllerNames) index = kControllerNames - 1;
    const char* name = controllerNames()[static_cast<size_t>(index)].data();
    std::memcpy(text, name, std::strlen(name) + 1);
}
