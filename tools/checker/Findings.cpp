/*
 * Gathers findings while the checks run and turns them into printable lines at the end. Add and
 * AddNote both go through FileOf, which opens an entry the first time a file is named, so files
 * print in the order they were first mentioned. Within a file, findings are grouped by cause, and
 * only a few places of each cause are kept. Format merges the causes by line and attaches the
 * notes; ShownCount uses the same threshold, so its number matches the lines printed. Show and
 * Grouped prepare data-file text and counts for use in messages.
 */
#include "tools/checker/Findings.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "tools/common/GbkText.h"
#include "tools/common/GbkWalk.h"

namespace checker {

namespace {

// How many places of one cause are shown by line number.
const std::size_t kShownPlaces = 4;

// The word of a severity in a finding line.
const char* SeverityWord(Severity severity)
{
    return severity == Severity::Error ? "error" : "warning";
}

// Whether a byte is a control byte that must not reach a terminal.
bool IsControl(unsigned char ch)
{
    // Bytes from 0x80 up are not counted as control bytes, since they may be half of a GBK pair;
    // Show deals with them separately.
    return ch < 0x20 || ch == 0x7F;
}

// The \xHH form of a byte.
std::string Escaped(unsigned char ch)
{
    char sz[8];
    std::snprintf(sz, sizeof(sz), "\\x%02X", ch);
    return sz;
}

} // namespace

FindingList::FindingList(const std::string& strFolder) : m_strFolder(strFolder) {}

FindingList::FileFindings& FindingList::FileOf(const std::string& strFile)
{
    // A run checks four files: a short list.
    for (FileFindings& file : m_vecFiles)
        if (file.strFile == strFile)
            return file;
    // Adding a file can move the whole vector, so a reference returned earlier must not be used
    // after a call that names a new file.
    m_vecFiles.push_back(FileFindings{strFile, {}, {}});
    return m_vecFiles.back();
}

void FindingList::Add(const std::string& strFile, int nLine, Severity severity,
                      const char* pszFormat, ...)
{
    char szText[2048];
    va_list args;
    va_start(args, pszFormat);
    // A text longer than the buffer is cut to 2047 bytes and still null-terminated.
    std::vsnprintf(szText, sizeof(szText), pszFormat, args);
    va_end(args);

    FileFindings& file = FileOf(strFile);
    // Causes are the checks' format strings: a few dozen at most.
    auto it = std::find_if(file.vecCauses.begin(), file.vecCauses.end(),
                           [pszFormat](const Cause& c) { return c.pszFormat == pszFormat; });
    // The search compares the addresses of the format strings, not their characters. Pass string
    // literals: a format built in a reused buffer would merge unrelated findings into one cause.
    if (it == file.vecCauses.end()) {
        file.vecCauses.push_back(Cause{pszFormat, {}, 0});
        it = file.vecCauses.end() - 1;
    }
    // Counted before the early return below, so nCount also covers places that are not kept.
    ++it->nCount;
    // Keep the kShownPlaces lowest lines, in line order (a short list).
    std::vector<Finding>& first = it->vecFirst;
    if (first.size() == kShownPlaces && first.back().nLine <= nLine)
        return;
    // upper_bound places a finding after those already kept for the same line, so they stay in the
    // order they were reported.
    auto at = std::upper_bound(first.begin(), first.end(), nLine,
                               [](int n, const Finding& f) { return n < f.nLine; });
    first.insert(at, Finding{nLine, severity, szText});
    if (first.size() > kShownPlaces)
        first.pop_back();
}

void FindingList::AddNote(const std::string& strFile, int nLine, const std::string& strNote)
{
    auto it = std::find(m_vecNoteTexts.begin(), m_vecNoteTexts.end(), strNote);
    if (it == m_vecNoteTexts.end())
        it = m_vecNoteTexts.insert(m_vecNoteTexts.end(), strNote);
    // The note is stored as an index because, unlike a pointer, it stays valid when m_vecNoteTexts
    // grows.
    FileOf(strFile).vecNotes.emplace_back(nLine, static_cast<int>(it - m_vecNoteTexts.begin()));
}

bool FindingList::Empty() const
{
    return ShownCount() == 0;
}

std::size_t FindingList::ShownCount() const
{
    std::size_t nCount = 0;
    // Two causes with 4 and 5 findings give 4 + 1 = 5 lines. Changing this rule means changing the
    // same test in Format.
    for (const FileFindings& file : m_vecFiles)
        for (const Cause& cause : file.vecCauses)
            nCount += cause.nCount <= kShownPlaces ? cause.nCount : 1;
    return nCount;
}

std::string FindingList::ShownPath(const std::string& strFile) const
{
    if (m_strFolder.empty() || m_strFolder == ".")
        return strFile;
    if (m_strFolder.back() == '/' || m_strFolder.back() == '\\')
        return m_strFolder + strFile;
    return m_strFolder + "/" + strFile;
}

const std::string* FindingList::NoteOf(const std::vector<std::pair<int, int>>& vecNotes,
                                       int nLine) const
{
    // Indexes are not negative, so (nLine, 0) sorts before or level with every note of that line.
    // If a line has several notes, the one whose text was first recorded earliest is returned.
    auto it = std::lower_bound(vecNotes.begin(), vecNotes.end(), std::make_pair(nLine, 0));
    if (it == vecNotes.end() || it->first != nLine)
        return nullptr;
    return &m_vecNoteTexts[static_cast<size_t>(it->second)];
}

std::string FindingList::Format() const
{
    std::string strOut;
    for (const FileFindings& file : m_vecFiles) {
        // One shown line per finding of a rare cause, one per repeated cause.
        struct Shown {
            const Finding* pFinding;
            const Cause*   pCause;
        };
        std::vector<Shown> vecShown;
        for (const Cause& cause : file.vecCauses) {
            if (cause.nCount <= kShownPlaces) {
                for (const Finding& f : cause.vecFirst)
                    vecShown.push_back(Shown{&f, nullptr});
            } else {
                // vecFirst is kept in line order, so its front is the lowest line of the cause.
                vecShown.push_back(Shown{&cause.vecFirst.front(), &cause});
            }
        }
        // The stable sort leaves findings on the same line in the order of their causes.
        std::stable_sort(vecShown.begin(), vecShown.end(), [](const Shown& a, const Shown& b) {
            return a.pFinding->nLine < b.pFinding->nLine;
        });
        // Notes come in line order from the checks; sorted only when they do not.
        std::vector<std::pair<int, int>> vecNotes = file.vecNotes;
        if (!std::is_sorted(vecNotes.begin(), vecNotes.end()))
            std::sort(vecNotes.begin(), vecNotes.end());
        const std::string strPath = ShownPath(file.strFile);
        for (const Shown& shown : vecShown) {
            const Finding& f = *shown.pFinding;
            strOut += strPath;
            if (f.nLine > 0) {
                strOut += ':';
                strOut += std::to_string(f.nLine);
            }
            strOut += ": ";
            strOut += SeverityWord(f.severity);
            strOut += ": ";
            strOut += f.strText;
            if (const std::string* pNote = NoteOf(vecNotes, f.nLine))
                strOut += *pNote;
            if (shown.pCause != nullptr) {
                const std::vector<Finding>& first = shown.pCause->vecFirst;
                strOut += "; the same at line";
                strOut += first.size() > 2 ? "s " : " ";
                for (size_t i = 1; i < first.size(); ++i) {
                    strOut += i == 1 ? "" : ", ";
                    strOut += std::to_string(first[i].nLine);
                }
                strOut += " and " + Grouped(shown.pCause->nCount - first.size()) +
                          " more line" + (shown.pCause->nCount - first.size() == 1 ? "" : "s") +
                          " like this";
            }
            strOut += '\n';
        }
    }
    return strOut;
}

std::string Grouped(std::size_t nCount)
{
    std::string strDigits = std::to_string(nCount);
    std::string strOut;
    for (size_t i = 0; i < strDigits.size(); ++i) {
        // For 4771233 a comma goes in where 6 and 3 digits remain, giving 4,771,233. The test on i
        // prevents a leading comma when the length is a multiple of three.
        if (i > 0 && (strDigits.size() - i) % 3 == 0)
            strOut += ',';
        strOut += strDigits[i];
    }
    return strOut;
}

std::string Show(const std::string& strGbk)
{
    std::string strOut = "\"";
    for (size_t i = 0; i < strGbk.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(strGbk[i]);
        if (ch == '\t') {
            strOut += "\\t";
        } else if (ch == '"' || ch == '\\') {
            // Escaping the backslash keeps a literal \x07 in the data distinct from an escaped
            // byte 07.
            strOut += '\\';
            strOut += static_cast<char>(ch);
        } else if (IsControl(ch)) {
            strOut += Escaped(ch);
        } else if (ch < 0x80) {
            strOut += static_cast<char>(ch);
        } else {
            std::string strPair;
            // A lead byte at the very end has no partner, so strPair stays empty and the byte is
            // escaped.
            if (i + 1 < strGbk.size()) {
                const unsigned char chTrail = static_cast<unsigned char>(strGbk[i + 1]);
                if (toolsupport::IsGbkPair(ch, chTrail))
                    strPair = toolsupport::GbkPairToUtf8(ch, chTrail);
            }
            if (strPair.empty()) {
                strOut += Escaped(ch);   // no GBK character: shown, never sent raw
            } else {
                strOut += strPair;
                // The trail byte is consumed with its lead. It can have the value of a backslash,
                // which the next round would otherwise escape as a character of its own.
                ++i;
            }
        }
    }
    return strOut + "\"";
}

} // namespace checker
