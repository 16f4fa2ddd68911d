// The byte walk that both GBK converters share: pairs go to the code page,
// other bytes stay ASCII or become U+00XX.
#pragma once

#include <string>

#include "tools/common/GbkText.h"

namespace toolsupport {

// UTF-8 bytes of one code point below U+10000.
inline std::string CodePointToUtf8(unsigned int nCode)
{
    std::string str;
    if (nCode < 0x80) {
        str += static_cast<char>(nCode);
    } else if (nCode < 0x800) {
        str += static_cast<char>(0xC0 | (nCode >> 6));
        str += static_cast<char>(0x80 | (nCode & 0x3F));
    } else {
        str += static_cast<char>(0xE0 | (nCode >> 12));
        str += static_cast<char>(0x80 | ((nCode >> 6) & 0x3F));
        str += static_cast<char>(0x80 | (nCode & 0x3F));
    }
    return str;
}

// Whether the two bytes can form one GBK double-byte character.
inline bool IsGbkPair(unsigned char chLead, unsigned char chTrail)
{
    return chLead >= 0x81 && chLead <= 0xFE && chTrail >= 0x40 && chTrail <= 0xFE &&
           chTrail != 0x7F;
}

inline std::string WalkGbk(const std::string& strGbk)
{
    std::string strOut;
    for (size_t i = 0; i < strGbk.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(strGbk[i]);
        if (ch < 0x80) {
            strOut += static_cast<char>(ch);
            continue;
        }
        if (i + 1 < strGbk.size()) {
            const unsigned char chTrail = static_cast<unsigned char>(strGbk[i + 1]);
            if (IsGbkPair(ch, chTrail)) {
                std::string strPair = GbkPairToUtf8(ch, chTrail);
                if (!strPair.empty()) {
                    strOut += strPair;
                    ++i;
                    continue;
                }
            }
        }
        strOut += CodePointToUtf8(ch);
    }
    return strOut;
}

} // namespace toolsupport
