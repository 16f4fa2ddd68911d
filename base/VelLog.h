// The debug log: one line per message in "./debug/<year>_<month>_<day>.log".
#pragma once

// Formats a message (at most 1023 bytes; longer ones are cut) and appends
// "<message> -- <ctime of now>" to the day's log file. Silent on failure.
void LogMsg(const char* pszFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Writes one assertion line when a condition is false, then goes on. The
// condition's text is passed as an argument, so a "%" in it is logged as is.
void LogAssertion(const char* pszCondition, int nLine, const char* pszFile);

// The source file name that assertion lines name. A file sets VEL_SOURCE_NAME
// before including this header to name itself (the string class names
// "VelGameBase\\VelString.cpp"); otherwise it is the path as built.
#if !defined(VEL_SOURCE_NAME)
#  define VEL_SOURCE_NAME __FILE__
#endif

#define ASSERT(cond) \
    do { if (!(cond)) LogAssertion(#cond, __LINE__, VEL_SOURCE_NAME); } while (0)
