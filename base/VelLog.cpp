// The debug log: one line per message in the day's file below "./debug".
#include "base/VelLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/PlatformFile.h"
#include "platform/PlatformFormat.h"
#include "platform/PlatformTime.h"

namespace {

const int kMessageSize = 1024;   // message buffer, terminator included

// Appends "<message> -- <ctime>" to the day's log file; silent on failure.
void WriteLogLine(const char* pszMessage)
{
    time_t now = platform::Now();
    struct tm local;
    char szTime[64];
    if (!platform::LocalTime(now, &local) || !platform::CTimeText(now, szTime, sizeof(szTime)))
        return;

    platform::MakeDir("debug");   // exists already, or cannot be made: the open tells

    char szName[64];
    std::snprintf(szName, sizeof(szName), "./debug/%u_%u_%u.log",
                  static_cast<unsigned>(local.tm_year + 1900),
                  static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday));

    FILE* fp = platform::OpenFile(szName, "a+");
    if (fp == nullptr)
        return;
    std::fprintf(fp, "%s -- %s", pszMessage, szTime);
    std::fclose(fp);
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
