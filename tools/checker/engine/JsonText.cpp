/*
 * Writes JSON as text appended to a caller's string, one member at a time. Utf8SequenceAt decides
 * which bytes pass through unchanged; both string writers share one escaping loop built on it and
 * differ in what stands for a byte that is no UTF-8. JsonObject keeps a reference to the output,
 * and each member goes through Key, which sets the comma and the indent. After Key the value must
 * be written before the next member, and Close comes last.
 */
#include "tools/checker/engine/JsonText.h"

#include <cstdio>

namespace checker {

// The index must be below str.size(), since str[i] is read before any check.
std::size_t Utf8SequenceAt(std::string_view str, std::size_t i)
{
    const unsigned char ch = static_cast<unsigned char>(str[i]);
    // C0 and C1 could lead only overlong forms, 80 to BF are continuation bytes, and F5 and up
    // would pass U+10FFFF, so these get length 0.
    const std::size_t nLen = ch < 0x80 ? 1 : ch >= 0xC2 && ch <= 0xDF ? 2
                           : ch >= 0xE0 && ch <= 0xEF ? 3 : ch >= 0xF0 && ch <= 0xF4 ? 4 : 0;
    if (nLen <= 1 || i + nLen > str.size())
        return nLen == 1 ? 1 : 0;
    for (std::size_t k = 1; k < nLen; ++k)
        if ((static_cast<unsigned char>(str[i + k]) & 0xC0) != 0x80)
            return 0;
    // The second byte settles it: ED A0 80 would be the surrogate U+D800, and F4 90 80 80 would be
    // U+110000.
    const unsigned char ch2 = static_cast<unsigned char>(str[i + 1]);
    // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
    if ((ch == 0xE0 && ch2 < 0xA0) || (ch == 0xED && ch2 > 0x9F) || (ch == 0xF0 && ch2 < 0x90) ||
        (ch == 0xF4 && ch2 > 0x8F))
        return 0;
    return nLen;
}

namespace {

// Appends a JSON string literal; a byte that is no UTF-8 as U+FFFD, or as the
// text \xHH when bShowBytes.
void AppendJsonText(std::string& strOut, std::string_view str, bool bShowBytes)
{
    strOut += '"';
    for (std::size_t i = 0; i < str.size();) {
        const unsigned char ch = static_cast<unsigned char>(str[i]);
        if (ch == '"' || ch == '\\') {
            strOut += '\\';
            strOut += static_cast<char>(ch);
            ++i;
        } else if (ch < 0x20 || ch == 0x7F) {
            char sz[8];
            std::snprintf(sz, sizeof(sz), "\\u%04x", ch);
            strOut += sz;
            ++i;
        } else {
            const std::size_t nLen = Utf8SequenceAt(str, i);
            // Just one byte is given up, so the text after it is read afresh: in C3 41 the C3 is
            // replaced and the "A" kept.
            if (nLen == 0) {
                char sz[8];
                // The backslash is itself escaped, so a JSON parser gives back the four characters
                // \xFF for a byte FF.
                std::snprintf(sz, sizeof(sz), "\\\\x%02X", ch);
                strOut += bShowBytes ? sz : "\xEF\xBF\xBD";   // U+FFFD
                ++i;
            } else {
                strOut.append(str.data() + i, nLen);
                i += nLen;
            }
        }
    }
    strOut += '"';
}

} // namespace

void AppendJsonString(std::string& strOut, std::string_view str)
{
    AppendJsonText(strOut, str, false);
}

void AppendJsonName(std::string& strOut, std::string_view str)
{
    AppendJsonText(strOut, str, true);
}

bool IsUtf8(std::string_view str)
{
    for (std::size_t i = 0; i < str.size();) {
        const std::size_t nLen = Utf8SequenceAt(str, i);
        if (nLen == 0)
            return false;
        i += nLen;
    }
    return true;
}

std::string HexBytes(std::string_view str)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string strHex;
    strHex.reserve(str.size() * 2);
    for (char ch : str) {
        strHex += kDigits[(static_cast<unsigned char>(ch) >> 4) & 0xF];
        strHex += kDigits[static_cast<unsigned char>(ch) & 0xF];
    }
    return strHex;
}

JsonObject::JsonObject(std::string& strOut, int nIndent)
    : m_strOut(strOut), m_strIndent(static_cast<std::size_t>(nIndent), ' ')
{
    m_strOut += '{';
}

std::string& JsonObject::Key(const char* pszKey)
{
    // With an indent of 2, members a and b come out as "{", then "  "a": 1," and "  "b": 2" on
    // lines of their own.
    m_strOut += m_bFirst ? "\n" : ",\n";
    m_bFirst = false;
    m_strOut += m_strIndent;
    AppendJsonString(m_strOut, pszKey);
    m_strOut += ": ";
    return m_strOut;
}

JsonObject& JsonObject::Str(const char* pszKey, std::string_view strValue)
{
    AppendJsonString(Key(pszKey), strValue);
    return *this;
}

JsonObject& JsonObject::Name(const char* pszKey, std::string_view strName)
{
    AppendJsonName(Key(pszKey), strName);
    // A name that really contains the characters \xFF would look the same as one with the byte FF;
    // the hex member tells them apart.
    if (!IsUtf8(strName))
        Str((std::string(pszKey) + "_bytes").c_str(), HexBytes(strName));
    return *this;
}

JsonObject& JsonObject::Num(const char* pszKey, long long nValue)
{
    Key(pszKey) += std::to_string(nValue);
    return *this;
}

JsonObject& JsonObject::Bool(const char* pszKey, bool bValue)
{
    Key(pszKey) += bValue ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::Raw(const char* pszKey, std::string_view strJson)
{
    Key(pszKey) += strJson;
    return *this;
}

void JsonObject::Close()
{
    m_strOut += '\n';
    // The brace stands two blanks left of the members, so a nested object needs an indent two
    // larger than its parent's.
    m_strOut.append(m_strIndent.size() >= 2 ? m_strIndent.size() - 2 : 0, ' ');
    m_strOut += '}';
}

} // namespace checker
