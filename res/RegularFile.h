// Opening files that a data directory names. Such a name may lead to a FIFO, a device or a folder: a
// plain fopen of a FIFO waits in the kernel for a writer that never comes (not even Escape can help),
// and a device can be read for ever. Every reader and writer of named files goes through
// OpenRegularFile, which never waits and takes regular files only. Header-only, so that the graphics
// readers can use it without linking the resource library.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A stdio stream on the regular file at `path` (symbolic links are followed), opened in the stdio
// `mode` ("rb", "wb", "ab", "r+b", "w+b", "a+b"); null when it cannot be opened or is anything but a
// regular file (errno is then EINVAL for a FIFO, a device or a socket, EISDIR for a folder). The open
// itself does not wait, and a file opened with "w" is truncated only once it is known to be regular.
inline std::FILE* OpenRegularFile(const char* path, const char* mode) {
    if (!path || !mode || !*mode) return nullptr;
    const bool plus = std::strchr(mode, '+') != nullptr;
    int flags = O_CLOEXEC | O_NONBLOCK | (plus ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY);
    if (mode[0] == 'w' || mode[0] == 'a') flags |= O_CREAT;
    if (mode[0] == 'a') flags |= O_APPEND;
    const int fd = ::open(path, flags, 0666);
    if (fd < 0) return nullptr;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int why = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = why;
        return nullptr;
    }
    // Regular files never block; clear the flag so that stdio sees an ordinary descriptor.
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        (mode[0] == 'w' && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, mode);
    if (!f) ::close(fd);
    return f;
}

// Creates `path` as a new, empty regular file open for writing ("wb"). Whatever had that name before
// is removed first (a symbolic link itself, never the file it points to), and the file is created
// exclusively without following links, so nothing outside the path's own folder can be written
// through it. Null when it cannot be made (a folder of that name, no write permission).
inline std::FILE* CreateNewFile(const char* path) {
    if (!path || !*path) return nullptr;
    ::unlink(path);
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) ::close(fd);
    return f;
}
