// A data file split into lines by the reader's own line model
// (base/VelIniScan.h), with the line numbers an editor shows and the key and
// value the reader finds on each line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/VelIniScan.h"

namespace checker {

// Limits of the reader's buffers, terminator not counted.
const int kMaxLineBytes  = iniscan::kMaxLineBytes;    // line buffer
const int kMaxTitleBytes = iniscan::kMaxTitleBytes;   // section name
const int kMaxValueBytes = iniscan::kMaxValueBytes;   // value of a key
const int kMaxFieldBytes = iniscan::kMaxFieldBytes;   // one field of a value split into fields

using LineKind = iniscan::LineKind;

struct SourceLine {
    int              nLine = 0;            // 1-based, as an editor counts
    std::string_view strLine;              // the whole line as an editor shows it, line end excluded
    std::string_view strText;              // from the first non-blank byte to the line end
    int              nMeasured = 0;        // length without trailing blanks
    LineKind         kind = LineKind::Blank;
    std::string_view strName;              // section name of a header, before the reader's cut
    bool             bCrAlone = false;     // ended by a CR whose next byte was eaten
    char             chEaten = 0;          // the eaten byte
    bool             bZeroEnd = false;     // ended by a zero byte
    bool             bUnterminated = false; // the final line, without a line end
    bool             bFirstLost = false;   // its first byte was eaten after a lone CR
    bool             bHasEquals = false;   // a data line holding "="
    std::string_view strKeyBytes;          // the bytes before its first "="
    std::string_view strValue;             // the value the reader gives for that key
    std::size_t      nOffset = 0;          // where strLine starts in the file's bytes
};

// The offset in the file's bytes of p, a byte of line.strLine (or its end).
std::size_t OffsetIn(const SourceLine& line, const char* p);

// The lines of a file, blank and comment lines included. Their texts are
// views of the copy this object holds.
class SourceText {
public:
    // vecSpare: the lines of an earlier text (ReleaseLines), whose storage is
    // used again rather than fresh memory.
    explicit                       SourceText(const std::string& strBytes,
                                              std::vector<SourceLine> vecSpare = {});
                                   SourceText(const SourceText&) = delete;
    SourceText&                    operator=(const SourceText&) = delete;
    const std::vector<SourceLine>& Lines() const { return m_vecLines; }
    // The lines' storage, for the next text; this text has no lines after it.
    std::vector<SourceLine>        ReleaseLines() { return std::move(m_vecLines); }
    // The offset in the file of p, a byte of one of the lines.
    std::size_t                    OffsetOf(const char* p) const
    {
        return static_cast<std::size_t>(p - m_vecText.data());
    }

private:
    std::vector<char>       m_vecText;   // the bytes laid out for the scanner
    std::vector<SourceLine> m_vecLines;
};

// The counted text of a line (trailing blanks dropped).
std::string_view CountedText(const SourceLine& line);

// A section as the reader collects it: its header and the data lines after it.
struct SourceSection {
    const SourceLine*              pHeader = nullptr;
    std::vector<const SourceLine*> vecLines;
};

// Data lines before the first header, and the sections in file order.
struct SourceLayout {
    std::vector<const SourceLine*> vecBeforeFirst;
    std::vector<SourceSection>     vecSections;
};

SourceLayout GroupSections(const std::vector<SourceLine>& vecLines);

} // namespace checker
