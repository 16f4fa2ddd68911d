// GBK to UTF-8 through the Windows code page 936 tables.
#include "tools/common/GbkText.h"

#include <windows.h>

#include "tools/common/GbkWalk.h"

namespace toolsupport {

std::string GbkPairToUtf8(unsigned char chLead, unsigned char chTrail)
{
    const char szIn[2] = {static_cast<char>(chLead), static_cast<char>(chTrail)};
    wchar_t wsz[2] = {};
    const int n = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, szIn, 2, wsz, 2);
    // One pair must give one UTF-16 unit: an unmapped pair gives 0, two single-byte characters
    // such as 0x41 0x42 give 2, and both return an empty string.
    if (n != 1)
        return std::string();
    return CodePointToUtf8(static_cast<unsigned int>(wsz[0]));
}

std::string GbkToUtf8(const std::string& strGbk)
{
    return WalkGbk(strGbk);
}

bool Utf8ToGbkExact(const std::string& strUtf8, std::string& strGbk)
{
    // Cleared before strUtf8 is read, so the two arguments must not be the same string; every
    // failure below leaves it empty.
    strGbk.clear();
    if (strUtf8.empty())
        return true;
    const int nIn = static_cast<int>(strUtf8.size());
    const int nWide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, strUtf8.data(), nIn,
                                          nullptr, 0);
    if (nWide <= 0)
        return false;
    std::wstring wstr(static_cast<size_t>(nWide), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, strUtf8.data(), nIn, wstr.data(), nWide);
    BOOL bDefaultUsed = FALSE;
    const int nGbk = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wstr.data(), nWide, nullptr,
                                         0, nullptr, &bDefaultUsed);
    // The flag catches characters that code page 936 lacks, which would otherwise be replaced by a
    // default character.
    if (nGbk <= 0 || bDefaultUsed)
        return false;
    std::string strOut(static_cast<size_t>(nGbk), '\0');
    WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wstr.data(), nWide, strOut.data(), nGbk,
                        nullptr, nullptr);
    strGbk = strOut;
    return true;
}

// Falls back to the unchanged UTF-8 input when the conversion fails, and the caller gets no sign
// of which encoding came back.
std::string Utf8ToGbk(const std::string& strUtf8)
{
    std::string strGbk;
    return Utf8ToGbkExact(strUtf8, strGbk) ? strGbk : strUtf8;
}

} // namespace toolsupport
