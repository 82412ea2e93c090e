/*
 * Flushes a directory through a read-only descriptor, which is enough for fsync.
 */
#include "platform/os/Files.h"

#include <fcntl.h>
#include <unistd.h>

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
