// The standard streams on Windows: a console gets UTF-16 through WriteConsoleW,
// so that it shows the text right on any code page (936 and 65001 alike); a
// redirected stream gets the UTF-8 bytes.
#include "tools/common/Console.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace toolsupport {

namespace {

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

// The handle of a standard stream.
HANDLE HandleOf(StdStream stream)
{
    return GetStdHandle(stream == StdStream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

// Whether the handle is a console.
bool IsConsole(HANDLE hStream)
{
    DWORD dwMode = 0;
    return hStream != INVALID_HANDLE_VALUE && hStream != nullptr &&
           GetConsoleMode(hStream, &dwMode) != 0;
}

// The UTF-16 form of UTF-8 text (invalid bytes become U+FFFD).
std::vector<wchar_t> Widened(const std::string& strUtf8)
{
    std::vector<wchar_t> vecWide;
    if (strUtf8.empty())
        return vecWide;
    const int nBytes = static_cast<int>(strUtf8.size());
    const int nWide = MultiByteToWideChar(CP_UTF8, 0, strUtf8.data(), nBytes, nullptr, 0);
    if (nWide <= 0)
        return vecWide;
    vecWide.resize(static_cast<size_t>(nWide));
    MultiByteToWideChar(CP_UTF8, 0, strUtf8.data(), nBytes, vecWide.data(), nWide);
    return vecWide;
}

// Writes wide text to a console in pieces the console takes at once.
bool WriteConsoleText(HANDLE hConsole, const std::vector<wchar_t>& vecWide)
{
    const size_t kPiece = 8192;
    for (size_t nDone = 0; nDone < vecWide.size();) {
        const DWORD dwAsk = static_cast<DWORD>(std::min(kPiece, vecWide.size() - nDone));
        DWORD dwWritten = 0;
        if (!WriteConsoleW(hConsole, vecWide.data() + nDone, dwAsk, &dwWritten, nullptr) ||
            dwWritten == 0)
            return false;
        nDone += dwWritten;
    }
    return true;
}

} // namespace

bool IsColourTerminal(StdStream stream)
{
    const HANDLE hStream = HandleOf(stream);
    DWORD dwMode = 0;
    if (!IsConsole(hStream) || !GetConsoleMode(hStream, &dwMode))
        return false;
    // Colours only where the console takes ANSI sequences (Windows 10 and later).
    return (dwMode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           SetConsoleMode(hStream, dwMode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

bool WriteStd(StdStream stream, const std::string& strUtf8)
{
    const HANDLE hStream = HandleOf(stream);
    if (IsConsole(hStream))
        return WriteConsoleText(hStream, Widened(strUtf8));
    FILE* pFile = stream == StdStream::Out ? stdout : stderr;
    const bool bWritten = std::fwrite(strUtf8.data(), 1, strUtf8.size(), pFile) == strUtf8.size();
    return std::fflush(pFile) == 0 && bWritten;
}

} // namespace toolsupport
