#include "tools/checker/engine/SourceLines.h"

#include <algorithm>

namespace checker {

namespace {

// The bytes from p to pEnd as a view.
std::string_view Span(const char* p, const char* pEnd)
{
    return std::string_view(p, static_cast<size_t>(pEnd - p));
}

// The checker's view of one line the scanner gave.
SourceLine FromScanned(const iniscan::ScannedLine& scanned)
{
    SourceLine line;
    line.nLine = scanned.nLine;
    line.strText = Span(scanned.raw.pFirst, scanned.raw.pEnd);
    line.nMeasured = scanned.raw.nLen;
    line.kind = scanned.kind;
    if (scanned.kind == LineKind::Header)
        line.strName = std::string_view(scanned.pName, scanned.nNameFull);
    line.bCrAlone = scanned.end == iniscan::LineEnd::CrEats;
    line.chEaten = line.bCrAlone ? scanned.raw.pEnd[1] : '\0';
    line.bZeroEnd = scanned.end == iniscan::LineEnd::Zero;
    line.bUnterminated = scanned.end == iniscan::LineEnd::Final;
    if (scanned.pKey != nullptr) {
        line.bHasEquals = true;
        line.strKeyBytes = std::string_view(scanned.pKey, scanned.nKey);
        line.strValue = std::string_view(scanned.pValue, scanned.nValue);
    }
    return line;
}

// The line ends of a text: each LF, zero byte and CR not before an LF
// (counted a byte class at a time, which the library's search does fast).
size_t LineEndCount(const std::string& strBytes)
{
    size_t nEnds = static_cast<size_t>(std::count(strBytes.begin(), strBytes.end(), '\n')) +
                   static_cast<size_t>(std::count(strBytes.begin(), strBytes.end(), '\0'));
    for (size_t i = strBytes.find('\r'); i != std::string::npos; i = strBytes.find('\r', i + 1))
        nEnds += i + 1 == strBytes.size() || strBytes[i + 1] != '\n';
    return nEnds;
}

} // namespace

SourceText::SourceText(const std::string& strBytes, std::vector<SourceLine> vecSpare)
    : m_vecText(iniscan::CopyForScan(strBytes.data(), strBytes.size())), m_vecLines(std::move(vecSpare))
{
    m_vecLines.clear();
    // Every line but the last ends at an LF, a CR or a zero byte: reserving
    // for that many keeps a huge file from holding two copies while it grows.
    // (a CR LF pair counted once).
    const size_t nLines = LineEndCount(strBytes) + 1;
    // Storage used again gets room to grow, as an edited text gains lines.
    m_vecLines.reserve(m_vecLines.capacity() > 0 && nLines > m_vecLines.capacity() ? nLines + nLines / 16
                                                                                : nLines);
    iniscan::Scanner scanner(m_vecText.data(), strBytes.size());
    iniscan::ScannedLine scanned;
    bool bFirstLost = false;
    while (scanner.Next(&scanned)) {
        SourceLine line = FromScanned(scanned);
        line.bFirstLost = bFirstLost;
        // An editor starts a line whose first byte a lone CR ate at that byte.
        line.strLine = Span(scanned.pStart - (bFirstLost ? 1 : 0), scanned.raw.pEnd);
        line.nOffset = static_cast<size_t>(line.strLine.data() - m_vecText.data());
        bFirstLost = line.bCrAlone && line.chEaten != '\r' && line.chEaten != '\n';
        m_vecLines.push_back(line);
    }
}

std::size_t OffsetIn(const SourceLine& line, const char* p)
{
    return line.nOffset + static_cast<size_t>(p - line.strLine.data());
}

std::string_view CountedText(const SourceLine& line)
{
    return line.strText.substr(0, static_cast<size_t>(line.nMeasured));
}

SourceLayout GroupSections(const std::vector<SourceLine>& vecLines)
{
    SourceLayout layout;
    for (const SourceLine& line : vecLines) {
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
