// The requests an author's editor makes of a data file: hover, definition,
// code actions, document symbols and completion. What the client makes of a
// line comes from the client view (the library's own code); the lines and
// sections from the reader's line model.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "tools/checker/engine/Checks.h"
#include "tools/checker/engine/Findings.h"
#include "tools/checker/engine/SourceLines.h"
#include "tools/checker/engine/Suppressions.h"
#include "tools/checker/lsp/Server.h"
#include "tools/checker/report/TextReport.h"
#include "tools/common/GbkText.h"

using nlohmann::json;

namespace checker::lsp {

namespace {

// Symbol and completion kinds of the protocol.
const int kSymbolNamespace = 3;
// Symbols gives this kind to the "@" group sections of the selection file, and kSymbolClass to
// other sections.
const int kSymbolClass = 5;
// The kind of a line with "=", shown as a child of its section.
const int kSymbolProperty = 7;
// The kind of a change list name; that file gives a flat list with no children.
const int kSymbolConstant = 14;
// For keys offered inside a section; rule codes and effect names use kCompletionValue.
const int kCompletionProperty = 10;
const int kCompletionValue = 12;
// The most items a completion offers.
const std::size_t kMaxCompletions = 1000;

// A buffer's lines and sections by the reader's line model.
struct Layout {
    // Owns the lines that the pointers in sections refer to, so the two must stay together. Being
    // shared, it lets a Layout be copied or returned without moving the lines.
    std::shared_ptr<const SourceText> pLines;
    SourceLayout                      sections;
};

// The layout of a buffer's GBK bytes.
Layout LayoutOf(const BufferText& text)
{
    Layout layout;
    // The lines are built on the heap first, because GroupSections hands back pointers to them and
    // those must stay valid after this function returns.
    layout.pLines = std::make_shared<const SourceText>(text.Gbk());
    layout.sections = GroupSections(layout.pLines->Lines());
    return layout;
}

// The section that holds a 1-based line (its header or one of its lines), or null.
const SourceSection* SectionAt(const SourceLayout& layout, int nLine)
{
    const SourceSection* pFound = nullptr;
    for (const SourceSection& section : layout.vecSections) {
        if (section.pHeader->nLine > nLine)
            break;
        pFound = &section;
    }
    return pFound;
}

// The line of a 1-based number, or null.
const SourceLine* LineAt(const Layout& layout, int nLine)
{
    const std::vector<SourceLine>& vecLines = layout.pLines->Lines();
    if (nLine < 1 || nLine > static_cast<int>(vecLines.size()))
        return nullptr;
    // Takes it that lines are numbered from 1 without gaps, so line n is element n - 1. The
    // pointer is into the layout's own lines, which lets callers compare it with the pointers a
    // section holds.
    return &vecLines[static_cast<std::size_t>(nLine - 1)];
}

// The key of a data line: the bytes before its "=", trailing blanks dropped; empty without "=".
std::string KeyOf(const SourceLine& line)
{
    if (!line.bHasEquals)
        return std::string();
    // Blanks are cut at the end only, so key bytes "abc \t" become "abc" while blanks in front
    // would stay part of the key.
    std::string_view str = line.strKeyBytes;
    while (!str.empty() && (str.back() == ' ' || str.back() == '\t'))
        str.remove_suffix(1);
    return std::string(str);
}

// The first line of the section with the same key as pLine (the one the reader takes), or null.
const SourceLine* FirstOfKey(const SourceSection& section, const SourceLine& line)
{
    // An empty key ends the search, or lines without "=" would count as repeats of each other.
    const std::string strKey = KeyOf(line);
    if (strKey.empty())
        return nullptr;
    // Keys are compared byte for byte, case included. When no earlier line has the key the result
    // is the given line itself, so callers must check for that before they speak of a repeat.
    for (const SourceLine* pLine : section.vecLines)
        if (KeyOf(*pLine) == strKey)
            return pLine;
    return nullptr;
}

// A section name as the store keys it (the reader's cut).
std::string KeptName(std::string_view strName)
{
    // Two names that differ only after the first kMaxTitleBytes bytes become equal here, so both
    // sides of a comparison have to be cut. A shorter name comes back unchanged.
    return std::string(strName.substr(0, static_cast<std::size_t>(kMaxTitleBytes)));
}

// The position a request names; throws ParamsError.
Position PositionParam(const json& params)
{
    // Each field is checked before it is read, so a malformed request ends in a ParamsError with a
    // plain message. The values stay 0-based; callers add 1 to the line.
    if (!params.contains("position") || !params["position"].is_object())
        throw ParamsError{"position is missing"};
    const json& position = params["position"];
    if (!position.contains("line") || !position["line"].is_number_integer() ||
        !position.contains("character") || !position["character"].is_number_integer())
        throw ParamsError{"position needs line and character"};
    return Position{position["line"].get<int>(), position["character"].get<int>()};
}

// The word of a line (GBK) around byte nAt: letters and digits.
std::string WordAt(const std::string& strLine, std::size_t nAt)
{
    // The cast is needed because GBK bytes above 0x7F may be negative as char, and isalnum is
    // undefined for those.
    auto isWord = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; };
    // Walks back from nAt to the word's start, then forward to its end, so a caret just behind a
    // word still finds it. In "; vl VL304" byte 7 goes back to 5 and on to 10, giving "VL304".
    // With no letter or digit on either side the result is empty.
    std::size_t nBegin = std::min(nAt, strLine.size());
    while (nBegin > 0 && isWord(strLine[nBegin - 1]))
        --nBegin;
    std::size_t nEnd = nBegin;
    while (nEnd < strLine.size() && isWord(strLine[nEnd]))
        ++nEnd;
    return strLine.substr(nBegin, nEnd - nBegin);
}

// A name of a data file shown in markdown: escaped, inside a code span.
std::string Code(const std::string& strGbk)
{
    std::string str = Show(strGbk);
    // Show() quotes the text; the code span marks it instead.
    if (str.size() >= 2 && str.front() == '"' && str.back() == '"')
        str = str.substr(1, str.size() - 2);
    // A backtick in the name would close the code span early, so an apostrophe is shown in its
    // place.
    std::replace(str.begin(), str.end(), '`', '\'');
    return "`" + str + "`";
}

// The screen mode's width, for headings.
const char* ModeWidth(int nMode)
{
    return nMode == 0 ? "1024" : "800";
}

// The markdown of what each screen mode's table holds for an effect name.
std::string EffectModes(const EffectRow* pRow)
{
    // The two header rows come first, then one row for each screen mode. A null pRow is allowed
    // and shows "not in the table" in every mode.
    std::string str = "| mode | table | substitute | offset x, y, z |\n|---|---|---|---|\n";
    for (int nMode = 0; nMode < kScreenModes; ++nMode) {
        std::string strCell = "not in the table";
        std::string strOffset;
        if (pRow != nullptr && pRow->aModes[nMode].bPresent) {
            const EffectCell& cell = pRow->aModes[nMode];
            // A cell that is present with an empty title differs from an absent one: the effect is
            // in the table but its name is not substituted.
            strCell = cell.strTitle.empty() ? "the name stays" : Code(cell.strTitle);
            // Three ints of at most 11 characters with two separators need 37 characters and the
            // terminator, so 64 bytes hold any values.
            char sz[64];
            std::snprintf(sz, sizeof(sz), "%d, %d, %d", cell.aOffset[0], cell.aOffset[1], cell.aOffset[2]);
            strOffset = sz;
            // A cell whose line is not positive has no place in the file to name.
            if (cell.nLine > 0)
                strCell += " (line " + std::to_string(cell.nLine) + ")";
        }
        // substr(4) drops the first four bytes of the file name and would throw for a name shorter
        // than that, so the names EffectFileOfMode returns must keep at least four.
        str += "| " + std::to_string(nMode) + " (" + ModeWidth(nMode) + ") | " +
               std::string(EffectFileOfMode(nMode)).substr(4) + " | " + strCell + " | " + strOffset + " |\n";
    }
    return str;
}

// The effect row of a name, or null.
const EffectRow* EffectRowOf(const ClientView& view, const std::string& strName)
{
    // The match is exact, so for a section name the caller passes KeptName of it. The pointer is
    // into the view and is good only as long as the view's rows are.
    for (const EffectRow& row : view.vecEffects)
        if (row.strName == strName)
            return &row;
    return nullptr;
}

// The change list's line naming an effect, or 0.
int ChangeLineOf(const ClientView& view, const std::string& strName)
{
    for (const ChangeRow& row : view.vecChanges)
        if (row.strName == strName)
            return std::max(row.nLine, 1);
    return 0;
}

// The selection row whose entry section's header is at nLine, or null.
const SelectionRow* SelectionRowAt(const ClientView& view, int nLine)
{
    // Matching by header line instead of by name keeps entries that share a name apart.
    for (const SelectionRow& row : view.vecSelection)
        if (row.nLine == nLine)
            return &row;
    return nullptr;
}

// The entry that wins the lookups of a row's key (the row itself when it is not shadowed).
const SelectionRow* WinnerOf(const ClientView& view, const SelectionRow& row)
{
    // Group and key together identify an entry; a shadowed row with the same pair is passed over.
    // As the fallback returns the address of row, the caller must pass a row that lives on in the
    // view, not a temporary.
    for (const SelectionRow& other : view.vecSelection)
        if (!other.bShadowed && other.strGroup == row.strGroup && other.strKey == row.strKey)
            return &other;
    return &row;
}

// The markdown of what the animation manager gives for an entry in each mode.
std::string SelectionModes(const ClientView& view, const SelectionRow& row)
{
    // The "reads" column joins "Ani" with the number in aColumn, so a mode whose aColumn is 2
    // shows "Ani2".
    std::string str = "| mode | reads | title | size | offset |\n|---|---|---|---|---|\n";
    for (int nMode = 0; nMode < kScreenModes; ++nMode) {
        const SelectionCell& cell = row.aModes[nMode];
        // Two ints with " x " between them take at most 25 characters, well inside the 64 bytes.
        char szSize[64];
        char szOffset[64];
        std::snprintf(szSize, sizeof(szSize), "%d x %d", cell.nWidth, cell.nHeight);
        std::snprintf(szOffset, sizeof(szOffset), "%d, %d", cell.nOffsetX, cell.nOffsetY);
        str += "| " + std::to_string(nMode) + " (" + ModeWidth(nMode) + ") | Ani" +
               std::to_string(view.aColumn[nMode]) + " | " + Code(cell.strTitle) + " | " + szSize +
               " | " + szOffset + " |\n";
    }
    return str;
}

// The hover of a rule code: its name, severity, summary and help.
std::string RuleHelp(const Rule& rule)
{
    return std::string("**") + rule.pszCode + " " + rule.pszName + "** (" + SeverityWord(rule.severity) +
           ")\n\n" + rule.pszSummary + "\n\n" + rule.pszHelp;
}

// The line end a buffer uses.
std::string LineEndOf(const BufferText& text)
{
    // A single CRLF anywhere decides for CRLF; a buffer with no line end at all gets a plain
    // newline.
    return text.Utf8().find("\r\n") != std::string::npos ? "\r\n" : "\n";
}

// A text edit inserting strUtf8 at a GBK offset of the buffer.
json InsertAt(const BufferText& text, std::size_t nGbk, const std::string& strUtf8, PositionEncoding encoding)
{
    // Lines are measured in GBK bytes but RangeJson takes UTF-8 offsets, hence the conversion.
    // Passing the same offset as start and end makes the range empty, which the protocol reads as
    // an insertion.
    const std::size_t nUtf8 = text.Utf8OfGbk(nGbk);
    return {{"range", RangeJson(text, nUtf8, nUtf8, encoding)}, {"newText", strUtf8}};
}

// The GBK offset just after a line's last non-blank byte.
std::size_t EndOfText(const BufferText& text, int nLine)
{
    // Added text should follow the last visible byte, not the trailing blanks: for "; x  " the
    // result is the line's start plus 3. A line of blanks gives its start.
    std::string strLine = text.GbkLine(nLine);
    while (!strLine.empty() && (strLine.back() == ' ' || strLine.back() == '\t'))
        strLine.pop_back();
    return text.GbkOfPlace(nLine, 0) + strLine.size();
}

// The edit that suppresses a rule on a line: extends the suppression comment above it, or adds one.
json SuppressLineEdit(const BufferText& text, const Layout& layout, int nLine, const std::string& strCode,
                      PositionEncoding encoding)
{
    const SourceLine* pAbove = LineAt(layout, nLine - 1);
    // One comment can carry several codes, so the new one is appended after a space: ";
    // vl-disable-next-line VL304" grows to "; vl-disable-next-line VL304 VL401".
    if (pAbove != nullptr && SuppressionOf(*pAbove) == SuppressionForm::NextLine)
        return InsertAt(text, EndOfText(text, nLine - 1), " " + strCode, encoding);
    const SourceLine* pLine = LineAt(layout, nLine);
    std::string strIndent;
    // The indent is what strLine has in front of strText, found from the sizes: "  a=1" is 5 bytes
    // and its text 3, so 2 bytes are copied. This holds only while strText is the tail of strLine.
    if (pLine != nullptr)
        strIndent = std::string(pLine->strLine.substr(0, pLine->strLine.size() - pLine->strText.size()));
    // Inserted at the line's start with a line end of its own, the comment pushes the reported
    // line down by one and so stands directly above it. The indent is converted because the edit's
    // text is UTF-8.
    return InsertAt(text, text.GbkOfPlace(nLine, 0),
                    toolsupport::GbkToUtf8(strIndent) + "; vl-disable-next-line " + strCode + LineEndOf(text),
                    encoding);
}

// The edit that suppresses a rule in the whole file: extends its vl-disable-file comment, or adds one on top.
json SuppressFileEdit(const BufferText& text, const Layout& layout, const std::string& strCode,
                      PositionEncoding encoding)
{
    // The first whole-file comment found is extended, wherever it stands, so repeated use gathers
    // the codes in one comment.
    for (const SourceLine& line : layout.pLines->Lines())
        if (SuppressionOf(line) == SuppressionForm::WholeFile)
            return InsertAt(text, EndOfText(text, line.nLine), " " + strCode, encoding);
    return InsertAt(text, 0, "; vl-disable-file " + strCode + LineEndOf(text), encoding);
}

// A quick fix of the protocol.
json QuickFix(const std::string& strTitle, const std::string& strUri, const json& edits,
              const json& diagnostic, bool bPreferred)
{
    // The edits must be a JSON array, since the protocol's "changes" maps each URI to a list of
    // edits. json::array keeps the single diagnostic a list as well.
    json action = {{"title", strTitle},
                   {"kind", "quickfix"},
                   {"diagnostics", json::array({diagnostic})},
                   {"edit", {{"changes", {{strUri, edits}}}}}};
    // The field is sent only when true; leaving it out already means not preferred.
    if (bPreferred)
        action["isPreferred"] = true;
    return action;
}

} // namespace

// Builds the location of a whole line, its line end excluded. An open file is named by the URI
// held in its state, and only a closed one by a URI made from its key. The ends are worked out in
// GBK bytes, then mapped to UTF-8 for the range.
json Server::LineLocation(const FileKey& key, int nLine)
{
    const FileState& file = m_workspace.Get(key);
    const BufferText& text = *file.pText;
    const std::size_t nStart = text.GbkOfPlace(nLine, 0);
    const std::size_t nEnd = nStart + text.GbkLine(nLine).size();
    return {{"uri", file.bOpen ? file.strUri : UriOfFile(key)},
            {"range", RangeJson(text, text.Utf8OfGbk(nStart), text.Utf8OfGbk(nEnd), m_encoding)}};
}

// Finds the line that counts in place of the one a finding reports, for the three rules about
// repeats, and gives null for every other rule. pLines is a cache the caller keeps between calls:
// the first finding that needs the split lines fills it. It must be passed only with findings of
// the same file, or the line numbers would refer to other text.
json Server::CountingPlace(const FileKey& key, const Finding& finding, std::shared_ptr<const SourceText>& pLines)
{
    const std::string strCode = finding.pRule->pszCode;
    if (strCode != "VL304" && strCode != "VL401" && strCode != "VL505")
        return nullptr;
    const FileState& file = m_workspace.Get(key);
    if (pLines == nullptr)
        pLines = std::make_shared<const SourceText>(file.pText->Gbk());
    Layout layout;
    layout.pLines = pLines;
    layout.sections = GroupSections(pLines->Lines());
    // Uses the line as reported, so a finding without a line (0) finds neither section nor line
    // and gets no place.
    const SourceSection* pSection = SectionAt(layout.sections, finding.nLine);
    const SourceLine* pLine = LineAt(layout, finding.nLine);
    if (pSection == nullptr || pLine == nullptr)
        return nullptr;
    // Stays 0 when no counting line is found, which the test at the end turns into null.
    int nCounts = 0;
    std::string strWhy;
    if (strCode == "VL304") {
        const SourceLine* pFirst = FirstOfKey(*pSection, *pLine);
        nCounts = pFirst != nullptr ? pFirst->nLine : 0;
        strWhy = "the first one, which counts";
    } else if (strCode == "VL401") {
        const std::string strName = KeptName(pSection->pHeader->strName);
        for (const SourceSection& section : layout.sections.vecSections)
            if (section.pHeader->nLine < finding.nLine && KeptName(section.pHeader->strName) == strName)
                nCounts = section.pHeader->nLine;
        strWhy = "the section this later one replaces";
    } else {
        // Here the finding's line has to be the header line of an entry, as that is what the
        // selection rows are looked up by.
        const ClientView& view = m_workspace.View(key.strFolder);
        const SelectionRow* pRow = SelectionRowAt(view, finding.nLine);
        nCounts = pRow != nullptr ? WinnerOf(view, *pRow)->nLine : 0;
        strWhy = "the first entry, which wins every lookup";
    }
    // A finding that would point at its own line has nothing to add.
    if (nCounts <= 0 || nCounts == finding.nLine)
        return nullptr;
    return {{"location", LineLocation(key, nCounts)}, {"message", strWhy}};
}

// Answers with markdown about the line under the caret and the whole line as range, or null when
// there is nothing to say. The branches go from suppression comment to other comment or blank,
// then change list, then sectioned files. The position is read before the document is tested, so a
// malformed one throws even when no document is found.
json Server::Hover(const json& params)
{
    FileKey key;
    const FileState* pFile = Document(params, key);
    const Position position = PositionParam(params);
    if (pFile == nullptr)
        return nullptr;
    const BufferText& text = *pFile->pText;
    const Layout layout = LayoutOf(text);
    // The protocol counts lines from 0, the line model and the findings from 1.
    const int nLine = position.nLine + 1;
    const SourceLine* pLine = LineAt(layout, nLine);
    if (pLine == nullptr)
        return nullptr;
    // The caret's byte column in the GBK line: editor units to UTF-8, UTF-8 to GBK, less the
    // line's start. In UTF-16, column 2 behind a Chinese character and an "a" is UTF-8 byte 4 but
    // GBK byte 3.
    const std::size_t nAt = text.GbkOfUtf8(text.Utf8Of(position, m_encoding)) - text.GbkOfPlace(nLine, 0);
    std::string strMarkdown;   // UTF-8: the data file's texts go in through Code()
    // Tested before the comment kind, because a suppression is itself a comment and the next
    // branch would drop it.
    if (SuppressionOf(*pLine) != SuppressionForm::None) {
        const Rule* pRule = FindRule(WordAt(text.GbkLine(nLine), nAt));
        if (pRule == nullptr)
            return nullptr;
        strMarkdown = RuleHelp(*pRule);
    } else if (pLine->kind == LineKind::Comment || pLine->kind == LineKind::Blank) {
        return nullptr;
    } else if (key.strFile == kChangeFile) {
        // Every remaining line of the change list is taken as an effect name, so no section is
        // looked for.
        const ClientView& view = m_workspace.View(key.strFolder);
        // The client keeps the line whole, trailing blanks and all (VL402).
        const std::string strName(pLine->strText);
        strMarkdown = "**" + Code(strName) + "** takes the client's change value\n\n" +
                      EffectModes(EffectRowOf(view, strName));
    } else {
        const SourceSection* pSection = SectionAt(layout.sections, nLine);
        // Lines above the first header belong to no section and have no hover.
        if (pSection == nullptr)
            return nullptr;
        const ClientView& view = m_workspace.View(key.strFolder);
        const std::string strName(pSection->pHeader->strName);
        if (key.strFile == kSelectionFile) {
            // The lookup uses the header's line, so any line of the section shows the same entry.
            const SelectionRow* pRow = SelectionRowAt(view, pSection->pHeader->nLine);
            if (pRow == nullptr) {
                strMarkdown = "**" + Code(strName) + "**: no entry of the selection table (a group "
                              "section, or one the read does not make an entry of)";
            } else {
                strMarkdown = "**" + Code(strName) + "**: entry " + Code(pRow->strKey) + " of group " +
                              Code(pRow->strGroup) + "\n\n" + SelectionModes(view, *pRow);
                if (pRow->bShadowed)
                    strMarkdown += "\nAn earlier entry, line " + std::to_string(WinnerOf(view, *pRow)->nLine) +
                                   ", wins every lookup.\n";
            }
        } else {
            // The table is searched by the cut name, while the heading shows the name in full.
            const EffectRow* pRow = EffectRowOf(view, KeptName(strName));
            strMarkdown = "**" + Code(strName) + "** effect section\n\n" + EffectModes(pRow);
            const int nChange = ChangeLineOf(view, KeptName(strName));
            strMarkdown += nChange > 0 ? "\nThe change list names it (line " + std::to_string(nChange) + ").\n"
                                       : "\nThe change list does not name it.\n";
            // Of the two effect files, the 1024 one is mode 0 and the other mode 1.
            const int nMode = key.strFile == kEffectFile1024 ? 0 : 1;
            if (pRow != nullptr && pRow->aModes[nMode].bPresent && pRow->aModes[nMode].nLine > 0 &&
                pRow->aModes[nMode].nLine != pSection->pHeader->nLine)
                strMarkdown += "\nThe section at line " + std::to_string(pRow->aModes[nMode].nLine) +
                               " is the one that counts.\n";
        }
        // The pointers can be compared because both lead into this layout's lines. A line without
        // "=" gives null and adds nothing.
        const SourceLine* pFirst = FirstOfKey(*pSection, *pLine);
        if (pFirst != nullptr && pFirst != pLine)
            strMarkdown += "\n" + Code(KeyOf(*pLine)) + " repeats: line " + std::to_string(pFirst->nLine) +
                           " counts.\n";
    }
    const std::size_t nStart = text.GbkOfPlace(nLine, 0);
    return {{"contents", {{"kind", "markdown"}, {"value", strMarkdown}}},
            {"range", RangeJson(text, text.Utf8OfGbk(nStart), text.Utf8OfGbk(nStart + pLine->strLine.size()),
                                m_encoding)}};
}

// Where a jump leads depends on the line: a change list name goes to its effect sections, one per
// mode; a key line to the first line of the section with that key; a header to the entry or
// section that counts. A line that already counts leads to itself.
json Server::Definition(const json& params)
{
    FileKey key;
    const FileState* pFile = Document(params, key);
    const Position position = PositionParam(params);
    if (pFile == nullptr)
        return nullptr;
    const Layout layout = LayoutOf(*pFile->pText);
    const int nLine = position.nLine + 1;
    const SourceLine* pLine = LineAt(layout, nLine);
    if (pLine == nullptr || (pLine->kind != LineKind::Data && pLine->kind != LineKind::Header))
        return nullptr;
    json locations = json::array();
    if (key.strFile == kChangeFile) {
        const ClientView& view = m_workspace.View(key.strFolder);
        // The client keeps the line whole, trailing blanks and all (VL402).
        const std::string strName(pLine->strText);
        const EffectRow* pRow = EffectRowOf(view, strName);
        // The loop condition also guards against a null row, so an unknown effect name gives an
        // empty list. Cells without a line are left out because there is no place to jump to.
        for (int nMode = 0; pRow != nullptr && nMode < 2; ++nMode)
            if (pRow->aModes[nMode].bPresent && pRow->aModes[nMode].nLine > 0)
                locations.push_back(LineLocation(FileKey{key.strFolder, EffectFileOfMode(nMode)},
                                                 pRow->aModes[nMode].nLine));
        return locations;
    }
    const SourceSection* pSection = SectionAt(layout.sections, nLine);
    if (pSection == nullptr)
        return nullptr;
    int nTarget = 0;
    if (pLine->kind == LineKind::Data) {
        const SourceLine* pFirst = FirstOfKey(*pSection, *pLine);
        // No "=" means no key, so the target stays 0 and the answer is null.
        nTarget = pFirst != nullptr ? pFirst->nLine : 0;
    } else if (key.strFile == kSelectionFile) {
        const ClientView& view = m_workspace.View(key.strFolder);
        const SelectionRow* pRow = SelectionRowAt(view, nLine);
        nTarget = pRow != nullptr ? WinnerOf(view, *pRow)->nLine : 0;
    } else {
        const ClientView& view = m_workspace.View(key.strFolder);
        // Rows are stored under the cut name, so a long header has to be cut before the search.
        const EffectRow* pRow = EffectRowOf(view, KeptName(pSection->pHeader->strName));
        const int nMode = key.strFile == kEffectFile1024 ? 0 : 1;
        nTarget = pRow != nullptr && pRow->aModes[nMode].bPresent ? pRow->aModes[nMode].nLine : 0;
    }
    if (nTarget <= 0)
        return nullptr;
    locations.push_back(LineLocation(key, nTarget));
    return locations;
}

// Offers, for each finding in the requested lines, its own fixes and then the edits that suppress
// its rule. A fix marked bSafe becomes the preferred action; suppressing never does. A missing
// document gives an empty list, but the range is still checked first.
json Server::CodeActions(const json& params)
{
    FileKey key;
    const FileState* pFile = Document(params, key);
    if (!params.contains("range") || !params["range"].is_object())
        throw ParamsError{"range is missing"};
    const int nFirst = params["range"].at("start").at("line").get<int>() + 1;
    const int nLast = params["range"].at("end").at("line").get<int>() + 1;
    json actions = json::array();
    if (pFile == nullptr)
        return actions;
    const BufferText& text = *pFile->pText;
    const Layout layout = LayoutOf(text);
    // Holds two sorts of entry, "VL304:12" for a line and "VL304" for the file. Several findings
    // of one rule thus share one suppression per line and one per file.
    std::set<std::string> setOffered;
    for (const Finding& finding : pFile->vecFindings) {
        const int nLine = std::max(finding.nLine, 1);
        if (nLine < nFirst || nLine > nLast)
            continue;
        // The digit after "VL" gives the rule's series, and the test on index 2 below relies on
        // that form: in "VL304" it is '3'.
        const std::string strCode = finding.pRule->pszCode;
        // In the protocol severity 1 is an error and 2 a warning; whatever is not an error is sent
        // as a warning.
        const json diagnostic = {{"range", FindingRange(finding, text, m_encoding)},
                                 {"severity", finding.severity == Severity::Error ? 1 : 2},
                                 {"code", strCode},
                                 {"source", "vel_checker"},
                                 {"message", FullText(finding)}};
        // The saved bytes' fixes edit bytes the buffer does not hold (a mark, an encoding).
        if (!IsSavedBytesRule(*finding.pRule))
            for (const Fix& fix : finding.vecFixes)
                actions.push_back(QuickFix(fix.strTitle, pFile->strUri, FixEdits(fix, text, m_encoding),
                                           diagnostic, fix.bSafe));
        // The suppressions' own findings cannot be suppressed.
        if (strCode[2] == '9')
            continue;
        // Tests the finding's own line, not the raised one, so a finding without a line gets only
        // the whole-file suppression. The line test comes first, so nothing is recorded for it.
        if (finding.nLine > 0 && setOffered.insert(strCode + ":" + std::to_string(finding.nLine)).second)
            actions.push_back(QuickFix("suppress " + strCode + " on this line", pFile->strUri,
                                       json::array({SuppressLineEdit(text, layout, finding.nLine, strCode, m_encoding)}),
                                       diagnostic, false));
        if (setOffered.insert(strCode).second)
            actions.push_back(QuickFix("suppress " + strCode + " for this file", pFile->strUri,
                                       json::array({SuppressFileEdit(text, layout, strCode, m_encoding)}),
                                       diagnostic, false));
    }
    return actions;
}

json Server::Symbols(const json& params)
{
    FileKey key;
    const FileState* pFile = Document(params, key);
    json symbols = json::array();
    if (pFile == nullptr)
        return symbols;
    const BufferText& text = *pFile->pText;
    const Layout layout = LayoutOf(text);
    // Spans from the start of nFrom to the end of nTo's text; the same line twice gives just that
    // line.
    auto lineRange = [&](int nFrom, int nTo) {
        const std::size_t nStart = text.GbkOfPlace(nFrom, 0);
        const std::size_t nEnd = text.GbkOfPlace(nTo, 0) + text.GbkLine(nTo).size();
        return RangeJson(text, text.Utf8OfGbk(nStart), text.Utf8OfGbk(nEnd), m_encoding);
    };
    // The protocol asks for a symbol name that is not empty, so a nameless section or key gets a
    // placeholder.
    auto named = [](const std::string& strGbk) {
        const std::string str = toolsupport::GbkToUtf8(strGbk);
        return str.empty() ? std::string("(no name)") : str;
    };
    if (key.strFile == kChangeFile) {
        // Headers are listed beside data lines, since a bracketed line in this file is still taken
        // as a name.
        for (const SourceLine& line : layout.pLines->Lines())
            if (line.kind == LineKind::Data || line.kind == LineKind::Header)
                symbols.push_back({{"name", named(std::string(line.strText))},
                                   {"kind", kSymbolConstant},
                                   {"range", lineRange(line.nLine, line.nLine)},
                                   {"selectionRange", lineRange(line.nLine, line.nLine)}});
        return symbols;
    }
    for (const SourceSection& section : layout.sections.vecSections) {
        const int nHeader = section.pHeader->nLine;
        // The range runs to the section's last line so that its children lie within it: header 10
        // with lines up to 14 gives 10 to 14. A section without lines covers its header alone.
        const int nEnd = section.vecLines.empty() ? nHeader : section.vecLines.back()->nLine;
        json children = json::array();
        for (const SourceLine* pLine : section.vecLines)
            if (pLine->bHasEquals)
                children.push_back({{"name", named(KeyOf(*pLine))},
                                    {"detail", toolsupport::GbkToUtf8(std::string(pLine->strValue))},
                                    {"kind", kSymbolProperty},
                                    {"range", lineRange(pLine->nLine, pLine->nLine)},
                                    {"selectionRange", lineRange(pLine->nLine, pLine->nLine)}});
        const std::string strName(section.pHeader->strName);
        // The "@" marks a group only in the selection file; in an effect file it is an ordinary
        // first character.
        const bool bGroup = key.strFile == kSelectionFile && !strName.empty() && strName[0] == '@';
        symbols.push_back({{"name", named(strName)},
                           {"kind", bGroup ? kSymbolNamespace : kSymbolClass},
                           {"range", lineRange(nHeader, nEnd)},
                           {"selectionRange", lineRange(nHeader, nHeader)},
                           {"children", children}});
    }
    return symbols;
}

// Chooses by context: rule codes in a suppression comment, effect names in the change list, keys
// inside a section. Names are not filtered by what is already typed, which is left to the editor.
json Server::Completion(const json& params)
{
    FileKey key;
    const FileState* pFile = Document(params, key);
    const Position position = PositionParam(params);
    json items = json::array();
    if (pFile == nullptr)
        return items;
    const BufferText& text = *pFile->pText;
    const Layout layout = LayoutOf(text);
    const int nLine = position.nLine + 1;
    // Null is allowed here, unlike in Hover, because a line the model lacks can still be
    // completed.
    const SourceLine* pLine = LineAt(layout, nLine);
    const std::string strLine = text.GbkLine(nLine);
    const std::size_t nAt = text.GbkOfUtf8(text.Utf8Of(position, m_encoding)) - text.GbkOfPlace(nLine, 0);
    // Only the text left of the caret decides the context. The min keeps substr within the line.
    const std::string strBefore = strLine.substr(0, std::min(nAt, strLine.size()));
    if (pLine != nullptr && pLine->kind == LineKind::Comment) {
        // Both suppression forms begin with this text, so one search covers them; in any other
        // comment nothing is offered.
        if (strBefore.find("vl-disable-") == std::string::npos)
            return items;
        for (const Rule& rule : Rules())
            items.push_back({{"label", rule.pszCode},
                             {"kind", kCompletionValue},
                             {"detail", rule.pszName},
                             {"documentation", rule.pszSummary}});
        return items;
    }
    if (key.strFile == kChangeFile) {
        const ClientView& view = m_workspace.View(key.strFolder);
        for (const EffectRow& row : view.vecEffects) {
            if (items.size() >= kMaxCompletions)
                break;
            items.push_back({{"label", toolsupport::GbkToUtf8(row.strName)}, {"kind", kCompletionValue}});
        }
        return items;
    }
    // A key before any "=" of a line inside a section.
    const SourceSection* pSection = SectionAt(layout.sections, nLine);
    // Nothing is offered above the first header, on a header, or behind an "=", where a value is
    // being typed.
    if (pSection == nullptr || pSection->pHeader->nLine == nLine || strBefore.find('=') != std::string::npos)
        return items;
    const std::string strName(pSection->pHeader->strName);
    const bool bGroup = !strName.empty() && strName[0] == '@';
    if (key.strFile == kSelectionFile && bGroup)
        return items;
    // The label shows the bare key, while the inserted text adds "=" so the value can follow at
    // once.
    for (const std::string& strKey : key.strFile == kSelectionFile ? SelectionKeys() : EffectKeys())
        items.push_back({{"label", strKey}, {"kind", kCompletionProperty}, {"insertText", strKey + "="}});
    return items;
}

} // namespace checker::lsp
