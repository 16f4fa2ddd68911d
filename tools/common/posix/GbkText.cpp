// GBK to UTF-8 through the C library's iconv.
#include "tools/common/GbkText.h"

#include <iconv.h>

#include "tools/common/GbkWalk.h"

namespace toolsupport {

std::string GbkPairToUtf8(unsigned char chLead, unsigned char chTrail)
{
    // Opened on the first call and kept for later ones; if that fails, every pair gives an empty
    // string.
    static iconv_t s_cd = iconv_open("UTF-8", "GBK");
    if (s_cd == reinterpret_cast<iconv_t>(-1))
        return std::string();
    char szIn[2] = {static_cast<char>(chLead), static_cast<char>(chTrail)};
    char szOut[8] = {};
    char* pIn = szIn;
    char* pOut = szOut;
    size_t nIn = sizeof(szIn);
    size_t nOut = sizeof(szOut);
    // Puts the shared descriptor back into its initial state, so an earlier failed pair cannot
    // affect this one.
    iconv(s_cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(s_cd, &pIn, &nIn, &pOut, &nOut) == static_cast<size_t>(-1) || nIn != 0)
        return std::string();
    // nOut is the space left: a character of three UTF-8 bytes leaves 5 of 8.
    return std::string(szOut, sizeof(szOut) - nOut);
}

std::string GbkToUtf8(const std::string& strGbk)
{
    // WalkGbk calls GbkPairToUtf8 for each possible pair; when that gives nothing, the lead byte
    // alone becomes U+00XX and the next byte is looked at afresh.
    return WalkGbk(strGbk);
}

bool Utf8ToGbkExact(const std::string& strUtf8, std::string& strGbk)
{
    // Cleared before strUtf8 is read, so the two must be different strings; after a failure strGbk
    // is empty.
    strGbk.clear();
    if (strUtf8.empty())
        return true;
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string strIn = strUtf8;
    // A GBK character never takes more bytes than its UTF-8 form.
    std::string strOut(strUtf8.size() + 4, '\0');
    char* pIn = strIn.data();
    char* pOut = strOut.data();
    size_t nIn = strIn.size();
    size_t nOut = strOut.size();
    const size_t nResult = iconv(cd, &pIn, &nIn, &pOut, &nOut);
    iconv_close(cd);
    if (nResult == static_cast<size_t>(-1) || nIn != 0)
        return false;
    // Cuts off the unused end of the buffer.
    strOut.resize(strOut.size() - nOut);
    strGbk = strOut;
    return true;
}

std::string Utf8ToGbk(const std::string& strUtf8)
{
    std::string strGbk;
    return Utf8ToGbkExact(strUtf8, strGbk) ? strGbk : strUtf8;
}

} // namespace toolsupport
