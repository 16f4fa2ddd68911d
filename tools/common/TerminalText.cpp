#include "tools/common/TerminalText.h"

#include <cstdio>

#include "tools/common/GbkText.h"
#include "tools/common/GbkWalk.h"

namespace toolsupport {

namespace {

// Whether a byte is a control byte that must not reach a terminal.
bool IsControl(unsigned char ch)
{
    return ch < 0x20 || ch == 0x7F;
}

// The \xHH form of a byte.
std::string Escaped(unsigned char ch)
{
    char sz[8];
    std::snprintf(sz, sizeof(sz), "\\x%02X", ch);
    return sz;
}

// The data text shown by the shared rules; with bQuoted, '"' and '\' get a
// backslash (the text then goes between quotes).
std::string ShowGbk(std::string_view strGbk, bool bQuoted)
{
    std::string strOut;
    strOut.reserve(strGbk.size());
    for (size_t i = 0; i < strGbk.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(strGbk[i]);
        if (ch == '\t') {
            strOut += "\\t";
        } else if (bQuoted && (ch == '"' || ch == '\\')) {
            strOut += '\\';
            strOut += static_cast<char>(ch);
        } else if (IsControl(ch)) {
            strOut += Escaped(ch);
        } else if (ch < 0x80) {
            strOut += static_cast<char>(ch);
        } else {
            std::string strPair;
            if (i + 1 < strGbk.size()) {
                const unsigned char chTrail = static_cast<unsigned char>(strGbk[i + 1]);
                if (IsGbkPair(ch, chTrail))
                    strPair = GbkPairToUtf8(ch, chTrail);
            }
            if (strPair.empty()) {
                strOut += Escaped(ch);   // no GBK character: shown, never sent raw
            } else {
                strOut += strPair;
                ++i;
            }
        }
    }
    return strOut;
}

// The length of the valid UTF-8 sequence at strText[i] (shortest form, no
// surrogate, at most U+10FFFF) and its code point; 0 when there is none.
size_t Utf8Sequence(std::string_view strText, size_t i, unsigned int& nCode)
{
    const unsigned char ch = static_cast<unsigned char>(strText[i]);
    size_t nLen = 0;
    unsigned int nMin = 0;
    if (ch < 0x80) {
        nCode = ch;
        return 1;
    }
    if (ch >= 0xC2 && ch <= 0xDF) {
        nLen = 2;
        nCode = ch & 0x1Fu;
        nMin = 0x80;
    } else if (ch >= 0xE0 && ch <= 0xEF) {
        nLen = 3;
        nCode = ch & 0x0Fu;
        nMin = 0x800;
    } else if (ch >= 0xF0 && ch <= 0xF4) {
        nLen = 4;
        nCode = ch & 0x07u;
        nMin = 0x10000;
    } else {
        return 0;
    }
    if (i + nLen > strText.size())
        return 0;
    for (size_t k = 1; k < nLen; ++k) {
        const unsigned char chNext = static_cast<unsigned char>(strText[i + k]);
        if ((chNext & 0xC0) != 0x80)
            return 0;
        nCode = (nCode << 6) | (chNext & 0x3Fu);
    }
    if (nCode < nMin || nCode > 0x10FFFF || (nCode >= 0xD800 && nCode <= 0xDFFF))
        return 0;
    return nLen;
}

} // namespace

std::string ShownGbk(std::string_view strGbk)
{
    return ShowGbk(strGbk, false);
}

std::string QuotedGbk(std::string_view strGbk)
{
    // Appended, not "\"" + ...: GCC 12 at -O3 takes that form for an overlapping copy (-Wrestrict).
    std::string strOut(1, '"');
    strOut += ShowGbk(strGbk, true);
    strOut += '"';
    return strOut;
}

std::string ShownName(std::string_view strName)
{
    std::string strOut;
    strOut.reserve(strName.size());
    for (size_t i = 0; i < strName.size();) {
        unsigned int nCode = 0;
        const size_t nLen = Utf8Sequence(strName, i, nCode);
        const bool bControl = nCode < 0x20 || (nCode >= 0x7F && nCode <= 0x9F);
        if (nLen == 0) {
            strOut += Escaped(static_cast<unsigned char>(strName[i]));
            ++i;
            continue;
        }
        if (bControl) {
            for (size_t k = 0; k < nLen; ++k)
                strOut += Escaped(static_cast<unsigned char>(strName[i + k]));
        } else {
            strOut.append(strName.substr(i, nLen));
        }
        i += nLen;
    }
    return strOut;
}

std::string ShownMessage(std::string_view strMessage)
{
    std::string strOut;
    size_t nStart = 0;
    for (size_t nEnd = strMessage.find('\n'); nEnd != std::string_view::npos;
         nEnd = strMessage.find('\n', nStart)) {
        strOut += ShownName(strMessage.substr(nStart, nEnd - nStart)) + "\n";
        nStart = nEnd + 1;
    }
    return strOut + ShownName(strMessage.substr(nStart));
}

} // namespace toolsupport
