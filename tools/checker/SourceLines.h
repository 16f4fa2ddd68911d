// A data file split into lines exactly as the reader splits it, with the
// line numbers an editor shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace checker {

// Limits of the reader's buffers, terminator not counted.
const int kMaxLineBytes  = 1023;   // line buffer
const int kMaxTitleBytes = 63;     // section name
const int kMaxValueBytes = 1023;   // value of a key
const int kMaxFieldBytes = 255;    // one field of a value split into fields

enum class LineKind { Blank, Comment, Header, Data };

struct SourceLine {
    int         nLine = 0;           // 1-based, as an editor counts
    std::string_view strText;        // from the first non-blank byte to the line end
    int         nMeasured = 0;       // length without trailing blanks
    LineKind    kind = LineKind::Blank;
    std::string_view strName;        // section name of a header
    bool        bCrAlone = false;    // ended by a CR whose next byte was eaten
    char        chEaten = 0;         // the eaten byte
    bool        bZeroEnd = false;    // ended by a zero byte
    bool        bUnterminated = false; // the final line, without a line end
    bool        bFirstLost = false;  // its first byte was eaten after a lone CR
};

// The file's lines, blank and comment lines included; their texts are views
// of strBytes, which must outlive them.
std::vector<SourceLine> SplitLines(const std::string& strBytes);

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
