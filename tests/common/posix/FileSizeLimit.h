// A disk that fills up, as far as one process sees it: the limit on the size
// of the files it writes. Off Windows only.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace testsupport {

// Lowers the limit on the size of the files this process writes (SIGXFSZ
// ignored, so a write past it fails with EFBIG or is cut) for as long as it
// lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t nBytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_pfnPrevious = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = m_previous;
        limit.rlim_cur = nBytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_pfnPrevious);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit m_previous;
    void (*m_pfnPrevious)(int);
};

} // namespace testsupport
