/*
 * Reads and writes the standard streams through the C runtime's descriptors, in pieces of at most
 * INT_MAX bytes.
 */
#include "tools/checker/lsp/Stdio.h"

#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace checker::lsp {

void UseBinaryStdio()
{
    // Buffered output leaves before the mode changes.
    std::fflush(stdout);
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

std::size_t StdinSource::Read(char* p, std::size_t nMax)
{
    // _read returns its count as an int, so a larger request is capped.
    const unsigned int nAsk = nMax > INT_MAX ? INT_MAX : static_cast<unsigned int>(nMax);
    const int n = _read(_fileno(stdin), p, nAsk);
    // The end of the input (0) and an error (-1) both give 0.
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool WriteStdout(const std::string& strBytes)
{
    std::size_t nDone = 0;
    while (nDone < strBytes.size()) {
        const std::size_t nLeft = strBytes.size() - nDone;
        const unsigned int nAsk = nLeft > INT_MAX ? INT_MAX : static_cast<unsigned int>(nLeft);
        const int n = _write(_fileno(stdout), strBytes.data() + nDone, nAsk);
        if (n <= 0)
            return false;
        nDone += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace checker::lsp
