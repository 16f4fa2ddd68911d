// An editor's buffer of a data file: the Unicode text the editor holds (as
// UTF-8) and the GBK bytes the client would read once it is saved, with the
// places of one mapped onto the other. Positions are the protocol's: a
// 0-based line and a column in UTF-16 code units or in UTF-8 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace checker::lsp {

enum class PositionEncoding { Utf16, Utf8 };

struct Position {
    int nLine = 0;        // 0-based
    int nCharacter = 0;   // 0-based, in the encoding's units
};

// One character of the buffer that GBK has no bytes for.
struct UnmappedChar {
    std::size_t nOffset = 0;   // its UTF-8 offset in the buffer
    std::size_t nLength = 0;   // its UTF-8 length
    std::size_t nGbk = 0;      // the offset of the "?" that stands for it in the GBK bytes
};

class BufferText {
public:
    // The buffer's text; a character GBK lacks becomes "?" in the GBK bytes,
    // and a byte that is no UTF-8 counts as one character.
    explicit                         BufferText(std::string strUtf8);

    const std::string&               Utf8() const { return m_strUtf8; }      // the editor's text
    const std::string&               Gbk() const { return m_strGbk; }        // as saved in GBK
    const std::vector<UnmappedChar>& Unmapped() const { return m_vecUnmapped; } // characters GBK lacks
    int                              LineCount() const;                       // lines, the last one counted even when empty

    // The UTF-8 offset of a GBK byte offset (the start of its character).
    std::size_t                      Utf8OfGbk(std::size_t nGbk) const;
    // The GBK offset of a UTF-8 offset (of the character that holds it).
    std::size_t                      GbkOfUtf8(std::size_t nUtf8) const;
    // The GBK offset of a 1-based line and 1-based byte column of the GBK text
    // (column 0: the line's start); clamped to the line.
    std::size_t                      GbkOfPlace(int nLine, int nColumn) const;
    // The GBK bytes of a 1-based line, its line end excluded.
    std::string                      GbkLine(int nLine) const;
    // The protocol position of a UTF-8 offset.
    Position                         PositionOf(std::size_t nUtf8, PositionEncoding encoding) const;
    // The UTF-8 offset of a protocol position, clamped to its line.
    std::size_t                      Utf8Of(const Position& position, PositionEncoding encoding) const;

private:
    // The end of line nLine (0-based) of text whose line starts are vecStarts, line end excluded.
    static std::size_t               LineEnd(const std::string& str,
                                             const std::vector<std::size_t>& vecStarts, int nLine);

    std::string                      m_strUtf8;
    std::string                      m_strGbk;
    std::vector<std::uint32_t>       m_vecGbkToUtf8;   // one per GBK byte, and one for the end
    std::vector<std::size_t>         m_vecUtf8Lines;   // line starts of the UTF-8 text
    std::vector<std::size_t>         m_vecGbkLines;    // line starts of the GBK bytes
    std::vector<UnmappedChar>        m_vecUnmapped;
};

// The length in bytes of the UTF-8 sequence at str[i] (1 for a byte that begins none).
std::size_t Utf8Length(const std::string& str, std::size_t i);

} // namespace checker::lsp
