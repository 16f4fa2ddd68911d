#include "tools/checker/lsp/BufferText.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "tools/common/GbkText.h"

namespace checker::lsp {

namespace {

// Whether a byte continues a UTF-8 sequence.
bool IsContinuation(unsigned char ch)
{
    return (ch & 0xC0) == 0x80;
}

// The end of the run of ASCII bytes that starts at i (i itself when there is none).
std::size_t AsciiRunEnd(const std::string& str, std::size_t i)
{
    while (i < str.size() && static_cast<unsigned char>(str[i]) < 0x80)
        ++i;
    return i;
}

// The line starts of a text, lines ended by LF, CR LF or CR alone (as the
// protocol and the checker count them).
std::vector<std::size_t> LineStarts(const std::string& str)
{
    std::vector<std::size_t> vecStarts = {0};
    for (std::size_t i = 0; i < str.size(); ++i) {
        if (str[i] == '\n' || (str[i] == '\r' && (i + 1 >= str.size() || str[i + 1] != '\n')))
            vecStarts.push_back(i + 1);
    }
    return vecStarts;
}

// The GBK bytes of one character given as UTF-8; empty when GBK lacks it. The
// code page's answers are kept, as a buffer repeats its characters.
std::string GbkOfChar(const std::string& strChar)
{
    static std::map<std::string, std::string> s_mapKnown;
    auto it = s_mapKnown.find(strChar);
    if (it != s_mapKnown.end())
        return it->second;
    std::string strGbk;
    if (!toolsupport::Utf8ToGbkExact(strChar, strGbk))
        strGbk.clear();
    if (s_mapKnown.size() < 65536)
        s_mapKnown.emplace(strChar, strGbk);
    return strGbk;
}

// The UTF-16 code units of the UTF-8 sequence of nLength bytes.
int Utf16Units(std::size_t nLength)
{
    return nLength == 4 ? 2 : 1;
}

} // namespace

std::size_t Utf8Length(const std::string& str, std::size_t i)
{
    const unsigned char ch = static_cast<unsigned char>(str[i]);
    std::size_t n = 1;
    if (ch >= 0xC2 && ch <= 0xDF)
        n = 2;
    else if (ch >= 0xE0 && ch <= 0xEF)
        n = 3;
    else if (ch >= 0xF0 && ch <= 0xF4)
        n = 4;
    if (n == 1 || i + n > str.size())
        return 1;
    for (std::size_t k = 1; k < n; ++k)
        if (!IsContinuation(static_cast<unsigned char>(str[i + k])))
            return 1;
    const unsigned char ch1 = static_cast<unsigned char>(str[i + 1]);
    // Overlong forms, surrogates and code points past U+10FFFF are no characters.
    if ((ch == 0xE0 && ch1 < 0xA0) || (ch == 0xED && ch1 >= 0xA0) || (ch == 0xF0 && ch1 < 0x90) ||
        (ch == 0xF4 && ch1 >= 0x90))
        return 1;
    return n;
}

BufferText::BufferText(std::string strUtf8) : m_strUtf8(std::move(strUtf8))
{
    m_strGbk.reserve(m_strUtf8.size());
    m_vecGbkToUtf8.reserve(m_strUtf8.size() + 1);
    for (std::size_t i = 0; i < m_strUtf8.size();) {
        // A run of ASCII is the same bytes in GBK, each its own character.
        const std::size_t nRun = AsciiRunEnd(m_strUtf8, i);
        if (nRun > i) {
            m_strGbk.append(m_strUtf8, i, nRun - i);
            const std::size_t nAt = m_vecGbkToUtf8.size();
            m_vecGbkToUtf8.resize(nAt + (nRun - i));
            std::iota(m_vecGbkToUtf8.begin() + static_cast<std::ptrdiff_t>(nAt), m_vecGbkToUtf8.end(),
                      static_cast<std::uint32_t>(i));
            i = nRun;
            continue;
        }
        const std::size_t n = Utf8Length(m_strUtf8, i);
        std::string strGbk = n > 1 ? GbkOfChar(m_strUtf8.substr(i, n)) : std::string();
        if (strGbk.empty()) {
            m_vecUnmapped.push_back(UnmappedChar{i, n, m_strGbk.size()});
            strGbk.assign(1, '?');   // not = "?": GCC 12 at -O3 warns of an overlapping copy there
        }
        for (std::size_t k = 0; k < strGbk.size(); ++k)
            m_vecGbkToUtf8.push_back(static_cast<std::uint32_t>(i));
        m_strGbk += strGbk;
        i += n;
    }
    m_vecGbkToUtf8.push_back(static_cast<std::uint32_t>(m_strUtf8.size()));
    m_vecUtf8Lines = LineStarts(m_strUtf8);
    m_vecGbkLines = LineStarts(m_strGbk);
}

int BufferText::LineCount() const
{
    return static_cast<int>(m_vecUtf8Lines.size());
}

std::size_t BufferText::LineEnd(const std::string& str, const std::vector<std::size_t>& vecStarts,
                                int nLine)
{
    std::size_t nEnd = static_cast<std::size_t>(nLine) + 1 < vecStarts.size()
                           ? vecStarts[static_cast<std::size_t>(nLine) + 1]
                           : str.size();
    if (nEnd > vecStarts[static_cast<std::size_t>(nLine)] && str[nEnd - 1] == '\n')
        --nEnd;
    if (nEnd > vecStarts[static_cast<std::size_t>(nLine)] && str[nEnd - 1] == '\r')
        --nEnd;
    return nEnd;
}

std::size_t BufferText::Utf8OfGbk(std::size_t nGbk) const
{
    return m_vecGbkToUtf8[std::min(nGbk, m_strGbk.size())];
}

std::size_t BufferText::GbkOfUtf8(std::size_t nUtf8) const
{
    const auto it = std::lower_bound(m_vecGbkToUtf8.begin(), m_vecGbkToUtf8.end(),
                                     static_cast<std::uint32_t>(std::min(nUtf8, m_strUtf8.size())));
    return static_cast<std::size_t>(it - m_vecGbkToUtf8.begin());
}

std::size_t BufferText::GbkOfPlace(int nLine, int nColumn) const
{
    const int nLines = static_cast<int>(m_vecGbkLines.size());
    const int nIndex = std::clamp(nLine - 1, 0, nLines - 1);
    const std::size_t nStart = m_vecGbkLines[static_cast<std::size_t>(nIndex)];
    const std::size_t nEnd = LineEnd(m_strGbk, m_vecGbkLines, nIndex);
    if (nColumn <= 1)
        return nStart;
    return std::min(nStart + static_cast<std::size_t>(nColumn - 1), nEnd);
}

std::string BufferText::GbkLine(int nLine) const
{
    const int nLines = static_cast<int>(m_vecGbkLines.size());
    if (nLine < 1 || nLine > nLines)
        return std::string();
    const std::size_t nStart = m_vecGbkLines[static_cast<std::size_t>(nLine - 1)];
    return m_strGbk.substr(nStart, LineEnd(m_strGbk, m_vecGbkLines, nLine - 1) - nStart);
}

Position BufferText::PositionOf(std::size_t nUtf8, PositionEncoding encoding) const
{
    nUtf8 = std::min(nUtf8, m_strUtf8.size());
    const auto it = std::upper_bound(m_vecUtf8Lines.begin(), m_vecUtf8Lines.end(), nUtf8);
    Position position;
    position.nLine = static_cast<int>(it - m_vecUtf8Lines.begin()) - 1;
    const std::size_t nStart = m_vecUtf8Lines[static_cast<std::size_t>(position.nLine)];
    if (encoding == PositionEncoding::Utf8) {
        position.nCharacter = static_cast<int>(nUtf8 - nStart);
        return position;
    }
    for (std::size_t i = nStart; i < nUtf8;) {
        const std::size_t n = Utf8Length(m_strUtf8, i);
        position.nCharacter += Utf16Units(n);
        i += n;
    }
    return position;
}

std::size_t BufferText::Utf8Of(const Position& position, PositionEncoding encoding) const
{
    if (position.nLine < 0)
        return 0;
    if (position.nLine >= LineCount())
        return m_strUtf8.size();
    const std::size_t nStart = m_vecUtf8Lines[static_cast<std::size_t>(position.nLine)];
    const std::size_t nEnd = LineEnd(m_strUtf8, m_vecUtf8Lines, position.nLine);
    if (position.nCharacter <= 0)
        return nStart;
    int nUnits = 0;
    std::size_t i = nStart;
    while (i < nEnd) {
        const std::size_t n = Utf8Length(m_strUtf8, i);
        const int nStep = encoding == PositionEncoding::Utf8 ? static_cast<int>(n) : Utf16Units(n);
        // A position inside a character stands for its start.
        if (nUnits + nStep > position.nCharacter)
            break;
        nUnits += nStep;
        i += n;
    }
    return i;
}

} // namespace checker::lsp
