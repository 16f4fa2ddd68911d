// LogMsg with messages around its 1,024-byte buffer: literal text (no
// conversion), a text argument and more literal text, each of any length.
// The day's log must then hold exactly the message, cut to the buffer, then
// " -- " and the time, and nothing else.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "base/VelLog.h"
#include "fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

namespace {

const size_t kMaxMessage = 1023;   // the buffer, less its terminator

// Literal text of the format: no "%" (each would start a conversion), no zero.
std::string TakeLiteral(FuzzedDataProvider& fdp)
{
    std::string strText = fdp.ConsumeRandomLengthString(1100);
    std::string strLiteral;
    for (char ch : strText) {
        if (ch != '%' && ch != '\0')
            strLiteral += ch;
    }
    return strLiteral;
}

// The whole of the one file in "debug" (the day's log), or "" when there is none.
std::string ReadLog()
{
    std::error_code ec;
    std::string strBytes;
    for (const fs::directory_entry& entry : fs::directory_iterator("debug", ec)) {
        if (!strBytes.empty())
            __builtin_trap();   // one day's file only
        if (!fuzzsupport::ReadBytes(entry.path().string(), &strBytes))
            __builtin_trap();
        fs::remove(entry.path(), ec);
    }
    return strBytes;
}

// Whether the line is the message cut at nCut bytes, then " -- ".
bool IsCutAt(const std::string& strLine, const std::string& strMessage, size_t nCut)
{
    return nCut <= strMessage.size() && strLine.size() > nCut + 4 &&
           strLine.compare(0, nCut, strMessage, 0, nCut) == 0 &&
           strLine.compare(nCut, 4, " -- ") == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    fuzzsupport::FreshFolder folder;
    fuzzsupport::UseMemoryFiles(true);
    FuzzedDataProvider fdp(pData, nSize);
    const std::string strHead = TakeLiteral(fdp);
    const std::string strArgument = fdp.ConsumeRandomLengthString(1100);
    const std::string strTail = TakeLiteral(fdp);
    const std::string strFormat = strHead + "%s" + strTail;
    // The argument ends at its first zero byte, as a C string does.
    const std::string strMessage = strHead + strArgument.c_str() + strTail;

    // The format is made here from literal text and one "%s" only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    LogMsg(strFormat.c_str(), strArgument.c_str());
#pragma GCC diagnostic pop
    const std::string strLine = ReadLog();
    if (strLine.empty() || strLine.back() != '\n')
        __builtin_trap();
    // Whole when it fits; else cut at the buffer, or one byte before it so
    // that no double-byte character is split.
    if (strMessage.size() <= kMaxMessage) {
        if (!IsCutAt(strLine, strMessage, strMessage.size()))
            __builtin_trap();
    } else if (!IsCutAt(strLine, strMessage, kMaxMessage) &&
               !IsCutAt(strLine, strMessage, kMaxMessage - 1)) {
        __builtin_trap();
    }
    return 0;
}
