// JSON text written straight into a string, for the JSON and SARIF forms: a
// report of tens of thousands of findings is written in one pass, with no
// document tree in between.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace checker {

// The length of the valid UTF-8 sequence at str[i] (1 for ASCII); 0 when the
// bytes there are no UTF-8 (overlong forms, surrogates and code points past
// U+10FFFF included).
std::size_t Utf8SequenceAt(std::string_view str, std::size_t i);

// Appends a JSON string literal of UTF-8 text; a byte that is no UTF-8 becomes
// U+FFFD, control characters \u00XX escapes.
void AppendJsonString(std::string& strOut, std::string_view str);

// Appends a JSON string literal of a name the system gave (a folder, a path),
// which may hold bytes that are no UTF-8: those are shown as \xHH, not U+FFFD.
void AppendJsonName(std::string& strOut, std::string_view str);

// Whether every byte of a text belongs to a UTF-8 sequence.
bool IsUtf8(std::string_view str);

// The bytes of a text as lower-case hex digits, two a byte.
std::string HexBytes(std::string_view str);

// Appends a JSON array of nCount items, each written by item(i) at the
// indent nIndent; "[]" when there are none.
template <typename Item>
void AppendJsonArray(std::string& strOut, int nIndent, std::size_t nCount, Item item)
{
    if (nCount == 0) {
        strOut += "[]";
        return;
    }
    strOut += '[';
    for (std::size_t i = 0; i < nCount; ++i) {
        strOut += i == 0 ? "\n" : ",\n";
        strOut.append(static_cast<std::size_t>(nIndent), ' ');
        item(i);
    }
    strOut += '\n';
    strOut.append(static_cast<std::size_t>(nIndent >= 2 ? nIndent - 2 : 0), ' ');
    strOut += ']';
}

// Builds one JSON object's members in order: "key": value, separated by commas.
class JsonObject {
public:
    // strOut gets "{"; nIndent: the spaces before each member.
                    JsonObject(std::string& strOut, int nIndent);
    // Appends a member with a string value.
    JsonObject&     Str(const char* pszKey, std::string_view strValue);
    // Appends a member with a name the system gave (AppendJsonName) and, when
    // it is no UTF-8, a member pszKey + "_bytes" with its bytes in hex.
    JsonObject&     Name(const char* pszKey, std::string_view strName);
    // Appends a member with a number value.
    JsonObject&     Num(const char* pszKey, long long nValue);
    // Appends a member with a true or false value.
    JsonObject&     Bool(const char* pszKey, bool bValue);
    // Appends a member whose value is already JSON text.
    JsonObject&     Raw(const char* pszKey, std::string_view strJson);
    // Appends the key of a member whose value the caller writes next.
    std::string&    Key(const char* pszKey);
    // Appends the closing "}".
    void            Close();

private:
    std::string& m_strOut;
    std::string  m_strIndent;
    bool         m_bFirst = true;
};

} // namespace checker
