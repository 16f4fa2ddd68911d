/*
 * Cuts a data file's bytes into classified lines, then groups the data lines under their headers.
 * SplitLines makes one forward pass, keeps views instead of copies and records how each line
 * ended. GroupSections stores pointers to the elements of that result, so both the bytes and the
 * vector of lines must stay alive and unchanged while a layout is in use.
 */
#include "tools/checker/SourceLines.h"

namespace checker {

namespace {

// Whether the byte is a blank the reader skips at a line start.
bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

// The line kind of a counted text, as the reader classifies it.
LineKind Classify(std::string_view strCounted)
{
    if (strCounted.empty())
        return LineKind::Blank;
    // compare clips its range to the text, so a lone "/" counts as data and raises no error.
    if (strCounted[0] == ';' || strCounted.compare(0, 2, "//") == 0)
        return LineKind::Comment;
    if (strCounted.size() >= 2 && strCounted.front() == '[' && strCounted.back() == ']')
        return LineKind::Header;
    return LineKind::Data;
}

} // namespace

std::string_view CountedText(const SourceLine& line)
{
    return line.strText.substr(0, static_cast<size_t>(line.nMeasured));
}

std::vector<SourceLine> SplitLines(const std::string& strBytes)
{
    std::vector<SourceLine> vecLines;
    const size_t nSize = strBytes.size();
    size_t nPos = 0;
    int nLine = 1;
    bool bFirstLost = false;
    // Empty input gives no lines, and a line end as the last byte starts no further one.
    while (nPos < nSize) {
        SourceLine line;
        line.nLine = nLine;
        line.bFirstLost = bFirstLost;
        while (nPos < nSize && IsBlank(strBytes[nPos]))
            ++nPos;
        const size_t nStart = nPos;
        while (nPos < nSize && strBytes[nPos] != '\n' && strBytes[nPos] != '\r' &&
               strBytes[nPos] != '\0')
            ++nPos;
        line.strText = std::string_view(strBytes).substr(nStart, nPos - nStart);
        size_t nMeasured = line.strText.size();
        while (nMeasured > 0 && IsBlank(line.strText[nMeasured - 1]))
            --nMeasured;
        line.nMeasured = static_cast<int>(nMeasured);
        if (nPos >= nSize) {
            line.bUnterminated = true;
        } else if (strBytes[nPos] == '\r') {
            if (nPos + 1 >= nSize) {
                line.bUnterminated = true;        // the CR is the last byte
            } else if (strBytes[nPos + 1] != '\n') {
                line.bCrAlone = true;
                line.chEaten = strBytes[nPos + 1];
                if (line.chEaten == '\r')
                    ++nLine;                      // an editor sees an empty line there
            }
            // Skips the CR and whatever byte follows: in "a\rbc" the next text is "c". After a
            // final CR this passes nSize by one, which still ends the loop.
            nPos += 2;
        } else {
            line.bZeroEnd = strBytes[nPos] == '\0';
            ++nPos;
        }
        line.kind = Classify(CountedText(line));
        // A header has both brackets, so the subtraction cannot go negative; "[]" gives an empty
        // name.
        if (line.kind == LineKind::Header)
            line.strName = CountedText(line).substr(1, static_cast<size_t>(line.nMeasured) - 2);
        bFirstLost = line.bCrAlone && line.chEaten != '\r' && line.chEaten != '\n';
        vecLines.push_back(line);
        ++nLine;
    }
    return vecLines;
}

SourceLayout GroupSections(const std::vector<SourceLine>& vecLines)
{
    SourceLayout layout;
    for (const SourceLine& line : vecLines) {
        // A repeated name opens another section; nothing is merged.
        if (line.kind == LineKind::Header) {
            SourceSection section;
            section.pHeader = &line;
            layout.vecSections.push_back(section);
        } else if (line.kind == LineKind::Data) {
            if (layout.vecSections.empty())
                layout.vecBeforeFirst.push_back(&line);
            else
                layout.vecSections.back().vecLines.push_back(&line);
        }
    }
    return layout;
}

} // namespace checker
