/*
 * Reads and writes the standard streams with the raw system calls, retrying when a signal
 * interrupts one.
 */
#include "tools/checker/lsp/Stdio.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace checker::lsp {

void UseBinaryStdio()
{
    // With the signal ignored, writing to a closed pipe fails with EPIPE, and WriteStdout returns
    // false.
    std::signal(SIGPIPE, SIG_IGN);
}

std::size_t StdinSource::Read(char* p, std::size_t nMax)
{
    while (true) {
        const ssize_t n = ::read(STDIN_FILENO, p, nMax);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        // A failed read thus looks the same as the end of the input: 0.
        if (errno != EINTR)
            return 0;
    }
}

bool WriteStdout(const std::string& strBytes)
{
    std::size_t nDone = 0;
    while (nDone < strBytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, strBytes.data() + nDone, strBytes.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nDone += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace checker::lsp
