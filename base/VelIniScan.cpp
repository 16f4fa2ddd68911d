// The walk of a text line by line for the tools, on the reader's own rules.
#include "base/VelIniScan.h"

namespace iniscan {

namespace {

// The line breaks an editor sees in a line's end: LF, CR LF and a lone CR
// are one each, a zero byte none. A CR that a CR eats breaks a line of its
// own, unless an LF follows it: then that LF ends the next line and is
// counted there.
int EditorBreaks(const ScannedLine& line)
{
    switch (line.end) {
    case LineEnd::Lf:
    case LineEnd::CrLf:
        return 1;
    case LineEnd::CrEats:
        return (line.raw.pEnd[1] == '\r' && *line.raw.pNext != '\n') ? 2 : 1;
    case LineEnd::Zero:
    case LineEnd::Final:
        break;
    }
    return 0;
}

// Fills in the header name or the key and value of a classified line.
void DescribeParts(ScannedLine* pLine, const char* pTextEnd)
{
    pLine->pName     = nullptr;
    pLine->nName     = 0;
    pLine->nNameFull = 0;
    pLine->pKey      = nullptr;
    pLine->nKey      = 0;
    pLine->pValue    = nullptr;
    pLine->nValue    = 0;
    const RawLine& raw = pLine->raw;
    if (pLine->kind == LineKind::Header) {
        pLine->pName = HeaderName(raw, &pLine->nName, &pLine->nNameFull);
        return;
    }
    if (pLine->kind != LineKind::Data)
        return;
    const void* pEquals = std::memchr(raw.pFirst, '=', static_cast<std::size_t>(raw.pEnd - raw.pFirst));
    if (pEquals == nullptr)
        return;
    const char* pAfter = static_cast<const char*>(pEquals) + 1;
    pLine->pKey   = raw.pFirst;
    pLine->nKey   = static_cast<std::size_t>(pAfter - 1 - raw.pFirst);
    pLine->pValue = ValueSpan(pAfter, raw.pEnd, raw.pNext == nullptr, pTextEnd, &pLine->nValue);
}

} // namespace

Scanner::Scanner(const char* pText, std::size_t nSize)
    : m_pTextEnd(pText + nSize), m_pCur(pText), m_nIndex(0), m_nLine(1)
{
}

bool Scanner::Next(ScannedLine* pLine)
{
    if (m_pCur >= m_pTextEnd)
        return false;
    pLine->pStart = m_pCur;
    pLine->raw    = ScanLine(m_pCur, m_pTextEnd);
    pLine->end    = EndOf(pLine->raw);
    pLine->kind   = Classify(pLine->raw);
    pLine->nIndex = ++m_nIndex;
    pLine->nLine  = m_nLine;
    DescribeParts(pLine, m_pTextEnd);
    m_nLine += EditorBreaks(*pLine);
    m_pCur = pLine->raw.pNext != nullptr ? pLine->raw.pNext : m_pTextEnd;
    return true;
}

std::vector<char> CopyForScan(const char* pBytes, std::size_t nSize)
{
    std::vector<char> vecText(nSize + 1 + static_cast<std::size_t>(kScanPadding), '\0');
    if (nSize > 0)
        std::memcpy(vecText.data(), pBytes, nSize);
    return vecText;
}

} // namespace iniscan
