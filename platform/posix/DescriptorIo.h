// Whole reads and writes on a POSIX descriptor, retried after a signal.
// Header-only with internal linkage, so each includer compiles its own copy:
// the fuzz programs' in-memory file layer is built without sanitizers and
// must not call into code built with them.
#pragma once

#include <cerrno>
#include <cstddef>
#include <unistd.h>

namespace platform {
namespace posixio {

// Writes all nBytes; false on a failed or stuck write.
static inline bool WriteAll(int fd, const void* pData, size_t nBytes)
{
    const char* p = static_cast<const char*>(pData);
    while (nBytes > 0) {
        const ssize_t n = ::write(fd, p, nBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        nBytes -= static_cast<size_t>(n);
    }
    return true;
}

// Reads exactly nBytes; false at an error or a short file.
static inline bool ReadExact(int fd, void* pData, size_t nBytes)
{
    char* p = static_cast<char*>(pData);
    while (nBytes > 0) {
        const ssize_t n = ::read(fd, p, nBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        nBytes -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace posixio
} // namespace platform
