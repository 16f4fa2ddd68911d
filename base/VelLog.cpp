// The debug log: one line per message in the day's file below "./debug".
#include "base/VelLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/PlatformFile.h"
#include "platform/PlatformFormat.h"
#include "platform/PlatformTime.h"

namespace {

const int kMessageSize = 1024;   // message buffer, terminator included
const int kTimeSize = 64;        // the ctime text, terminator included

// Set after a write of a line was short or failed, so that the day's file may
// end inside a line; the next line then makes sure it starts on its own.
std::atomic<bool> g_bLineCut{false};

// Writes a text at p and moves p behind it.
void AppendText(char*& p, const char* psz)
{
    size_t nLen = std::strlen(psz);
    std::memcpy(p, psz, nLen);
    p += nLen;
}

// Writes n in decimal (at most 10 digits) at p and moves p behind it.
void AppendDecimal(char*& p, unsigned n)
{
    char szDigits[10];
    int nDigits = 0;
    do {
        szDigits[nDigits++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (nDigits > 0)
        *p++ = szDigits[--nDigits];
}

// Appends "<message> -- <ctime>" to the day's log file; silent on failure.
void WriteLogLine(const char* pszMessage)
{
    time_t now = platform::Now();
    struct tm local;
    char szTime[kTimeSize];
    if (!platform::LocalTime(now, &local) || !platform::CTimeText(now, szTime, sizeof(szTime)))
        return;

    // "./debug/%u_%u_%u.log" of year, month and day.
    char szName[64];
    char* pName = szName;
    AppendText(pName, "./debug/");
    AppendDecimal(pName, static_cast<unsigned>(local.tm_year + 1900));
    *pName++ = '_';
    AppendDecimal(pName, static_cast<unsigned>(local.tm_mon + 1));
    *pName++ = '_';
    AppendDecimal(pName, static_cast<unsigned>(local.tm_mday));
    AppendText(pName, ".log");
    *pName = '\0';

    // The whole line in one buffer, so that it goes out in one write.
    char szLine[kMessageSize + 4 + kTimeSize];
    size_t nMessage = std::strlen(pszMessage);
    size_t nTime = std::strlen(szTime);
    std::memcpy(szLine, pszMessage, nMessage);
    std::memcpy(szLine + nMessage, " -- ", 4);
    std::memcpy(szLine + nMessage + 4, szTime, nTime);

    // The folder "debug" is made only when the open finds it missing.
    bool bMend = g_bLineCut.load(std::memory_order_relaxed);
    int nResult = platform::AppendLogLine("debug", szName, szLine, nMessage + 4 + nTime, bMend);
    if (nResult == 0)
        g_bLineCut.store(true, std::memory_order_relaxed);
    else if (nResult == 1 && bMend)
        g_bLineCut.store(false, std::memory_order_relaxed);
}

} // namespace

void LogMsg(const char* pszFormat, ...)
{
    if (pszFormat == nullptr)
        return;
    char szMessage[kMessageSize];
    std::memset(szMessage, 0, sizeof(szMessage));
    va_list args;
    va_start(args, pszFormat);
    // Longer messages are cut to the buffer: at most 1023 bytes are written.
    platform::FormatV(szMessage, sizeof(szMessage), pszFormat, args);
    va_end(args);
    WriteLogLine(szMessage);
}

void LogAssertion(const char* pszCondition, int nLine, const char* pszFile)
{
    LogMsg("\xA1\xEF" "ASSERT(%s) in %d line of %s" "\xA1\xEF",
           pszCondition != nullptr ? pszCondition : "", nLine, pszFile != nullptr ? pszFile : "");
}
