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
    if (n != 1)
        return std::string();
    return CodePointToUtf8(static_cast<unsigned int>(wsz[0]));
}

std::string GbkToUtf8(const std::string& strGbk)
{
    return WalkGbk(strGbk);
}

} // namespace toolsupport
