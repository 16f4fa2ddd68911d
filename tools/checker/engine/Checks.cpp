#include "tools/checker/engine/Checks.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/VelConvert.h"
#include "base/VelIni.h"
#include "tools/checker/engine/JsonText.h"
#include "tools/checker/engine/SourceLines.h"
#include "tools/checker/engine/Suggestions.h"
#include "tools/common/GbkText.h"
#include "tools/common/SafeFile.h"

namespace checker {

const char* const kEffectFile1024 = "ini/My3DEffect1024.ini";
const char* const kEffectFile800  = "ini/My3DEffect800.ini";
const char* const kChangeFile     = "ini/EffectChange.ini";
const char* const kSelectionFile  = "ini/AniSelection.ini";
const char* const kClientFiles[4] = {kEffectFile1024, kEffectFile800, kChangeFile, kSelectionFile};

const std::vector<std::string>& EffectKeys()
{
    static const std::vector<std::string> s_vecKeys = {"Title", "OffsetX", "OffsetY", "OffsetZ"};
    return s_vecKeys;
}

const std::vector<std::string>& SelectionKeys()
{
    static const std::vector<std::string> s_vecKeys = {"Ani0", "Ani1", "Ani2"};
    return s_vecKeys;
}

namespace {

// The number of elements of a container, for messages.
template <typename T>
int Size(const T& container)
{
    return static_cast<int>(container.size());
}

// One data line of a section seen as a key line.
struct KeyLine {
    bool        bHasEquals = false;
    std::string strKey;       // the bytes before "=", trailing blanks dropped
    bool        bBlankBeforeEquals = false;
    std::string strValue;     // the value as the reader returns it
};

// The key line view of a data line, from the reader's own key and value
// spans: the key is what precedes the first "=" (blanks before the "=" make
// it a key that no lookup gives).
KeyLine SplitKeyLine(const SourceLine& line)
{
    KeyLine key;
    if (!line.bHasEquals)
        return key;
    key.bHasEquals = true;
    key.strKey = std::string(line.strKeyBytes);
    while (!key.strKey.empty() && (key.strKey.back() == ' ' || key.strKey.back() == '\t')) {
        key.strKey.pop_back();
        key.bBlankBeforeEquals = true;
    }
    key.strValue = std::string(line.strValue);
    return key;
}

// The value of a key line as SplitKeyLine gives it, without the key's copy.
std::string ValueOf(const SourceLine& line)
{
    return line.bHasEquals ? std::string(line.strValue) : std::string();
}

// Whether a text holds control bytes (tab aside), which no editor shows.
bool HasControlBytes(std::string_view str)
{
    for (char ch : str) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return true;
    }
    return false;
}

// The first of the blanks that end a text (its end when there are none).
const char* TrailingBlanks(std::string_view str)
{
    size_t n = str.size();
    while (n > 0 && (str[n - 1] == ' ' || str[n - 1] == '\t'))
        --n;
    return str.data() + n;
}

// The place just after a key line's first "=".
Place AfterEquals(const SourceLine& line)
{
    return PlaceAt(line, line.strKeyBytes.data() + line.strKeyBytes.size() + 1);
}

// The byte with A to Z lowered (what tolower gives in the C locale, the tools' own).
char AsciiLower(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// Whether two keys differ only in letter case.
bool SameLetters(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

// The known keys as one text for messages.
std::string KeyList(const std::vector<std::string>& vecKeys)
{
    std::string str;
    for (const std::string& k : vecKeys)
        str += (str.empty() ? "" : ", ") + k;
    return str;
}

// A fix of one edit: the bytes [p, p + nLen) of a line become strBytes.
Fix LineFix(bool bSafe, const std::string& strTitle, const SourceLine& line, const char* p,
            std::size_t nLen, const std::string& strBytes)
{
    Fix fix;
    fix.bSafe = bSafe;
    fix.strTitle = strTitle;
    const std::size_t nBegin = OffsetIn(line, p);
    fix.vecEdits.push_back(Edit{nBegin, nBegin + nLen, strBytes});
    return fix;
}

// The title of a fix that renames strFrom to strTo ("rename \"a\" to \"b\"").
std::string RenameTitle(const std::string& strFrom, const std::string& strTo)
{
    return "rename " + Show(strFrom) + " to " + Show(strTo);
}

// Checks the key lines of one section against the known keys and returns,
// for each known key, the line that the reader takes it from.
std::map<std::string, const SourceLine*> CheckKeys(const char* pszFile,
                                                   const SourceSection& section,
                                                   const std::vector<std::string>& vecKeys,
                                                   FindingSink& findings)
{
    std::map<std::string, const SourceLine*> mapFound;
    const std::string strSection = Show(std::string(section.pHeader->strName));
    // The known keys the section already has as written: a key mended into
    // one of them could come first and change what the client reads, so that
    // mend is a guess.
    std::set<std::string> setWritten;
    std::vector<KeyLine> vecKeyLines;
    vecKeyLines.reserve(section.vecLines.size());
    for (const SourceLine* pLine : section.vecLines) {
        vecKeyLines.push_back(SplitKeyLine(*pLine));
        const KeyLine& key = vecKeyLines.back();
        if (key.bHasEquals && !key.bBlankBeforeEquals)
            setWritten.insert(key.strKey);
    }
    for (std::size_t nLine = 0; nLine < section.vecLines.size(); ++nLine) {
        const SourceLine* pLine = section.vecLines[nLine];
        if (pLine->strText[0] == '[') {
            findings.Add(pszFile, PlaceOf(*pLine), "VL206",
                         "looks like a section header, but text follows its \"]\"" VL_THEN
                         "it is read as a plain line of section %s", strSection.c_str());
            continue;
        }
        const KeyLine& key = vecKeyLines[nLine];
        if (!key.bHasEquals) {
            findings.Add(pszFile, PlaceOf(*pLine), "VL301",
                         "no \"=\" in this line" VL_THEN "it matches no key of section %s",
                         strSection.c_str());
            continue;
        }
        std::string strExact;
        std::string strNear;
        for (const std::string& k : vecKeys) {
            if (key.strKey == k)
                strExact = k;
            else if (SameLetters(key.strKey, k))
                strNear = k;
        }
        const char* pBlanks = pLine->strKeyBytes.data() + key.strKey.size();
        const std::size_t nBlanks = pLine->strKeyBytes.size() - key.strKey.size();
        if (!strExact.empty() && key.bBlankBeforeEquals) {
            findings.Add(pszFile, PlaceAt(*pLine, pBlanks),
                         "VL302", "blank before \"=\"" VL_THEN "key %s never matches this line",
                         Show(strExact).c_str());
            if (!pLine->bFirstLost)
                findings.AddFix(LineFix(setWritten.count(strExact) == 0, "remove the blanks before \"=\"",
                                        *pLine, pBlanks, nBlanks, ""));
            continue;
        }
        if (strExact.empty() && !strNear.empty()) {
            findings.Add(pszFile, PlaceAt(*pLine, pLine->strKeyBytes.data()), "VL302",
                         "key %s never matches" VL_THEN
                         "keys are compared with their letter case (%s)",
                         Show(key.strKey).c_str(), Show(strNear).c_str());
            // The blanks before "=" go with the rename, or the key would still not match.
            if (!pLine->bFirstLost)
                findings.AddFix(LineFix(setWritten.count(strNear) == 0, RenameTitle(key.strKey, strNear), *pLine,
                                    pLine->strKeyBytes.data(), pLine->strKeyBytes.size(), strNear));
            continue;
        }
        if (strExact.empty()) {
            // A key whose first byte a lone CR ate is no misspelling: the line end's fix mends it.
            const std::string strMeant = pLine->bFirstLost ? "" : OnlyNearName(key.strKey, vecKeys);
            if (strMeant.empty()) {
                findings.Add(pszFile, PlaceAt(*pLine, pLine->strKeyBytes.data()), "VL303",
                             "unknown key %s" VL_THEN "it is never read (keys: %s)",
                             Show(key.strKey).c_str(), KeyList(vecKeys).c_str());
                continue;
            }
            findings.Add(pszFile, PlaceAt(*pLine, pLine->strKeyBytes.data()), "VL303",
                         "unknown key %s" VL_THEN "it is never read (keys: %s)" VL_FIX
                         "did you mean %s?", Show(key.strKey).c_str(), KeyList(vecKeys).c_str(),
                         Show(strMeant).c_str());
            findings.AddFix(LineFix(false, RenameTitle(key.strKey, strMeant), *pLine,
                                    pLine->strKeyBytes.data(), pLine->strKeyBytes.size(), strMeant));
            continue;
        }
        auto it = mapFound.find(strExact);
        if (it != mapFound.end()) {
            findings.Add(pszFile, PlaceAt(*pLine, pLine->strKeyBytes.data()), "VL304",
                         "%s repeats" VL_THEN "the first one, line %d, counts",
                         Show(strExact).c_str(), it->second->nLine);
            continue;
        }
        mapFound[strExact] = pLine;
        if (key.strValue.empty() && !pLine->bUnterminated)
            findings.Add(pszFile, AfterEquals(*pLine), "VL305", "%s has an empty value" VL_THEN
                         "the reader logs \"file format wrong\" and the value stays unset",
                         Show(strExact).c_str());
        if (HasControlBytes(key.strValue))
            findings.Add(pszFile, PlaceAt(*pLine, pLine->strValue.data()), "VL306",
                         "value of %s holds control bytes, which no editor shows" VL_THEN
                         "they stay in the value: %s", Show(strExact).c_str(),
                         Show(key.strValue).c_str());
        if (static_cast<int>(key.strValue.size()) > kMaxValueBytes)
            findings.Add(pszFile, PlaceAt(*pLine, pLine->strValue.data()), "VL307",
                         "value of %s is %d bytes" VL_THEN "the reader returns %d",
                         Show(strExact).c_str(), Size(key.strValue), kMaxValueBytes);
        if (pLine->bUnterminated && pLine->strText.find("= ") != std::string::npos)
            findings.Add(pszFile, PlaceAt(*pLine, pLine->strValue.data()), "VL308",
                         "the file's last line has no line end" VL_THEN
                         "the spaces after \"=\" stay in the value of %s", Show(strExact).c_str());
    }
    return mapFound;
}

// How a number field's text reads.
enum class NumberForm { Whole, NotWhole, OutOfRange };

// Whether a text reads as a whole decimal integer (optional sign) within the
// 32-bit range; the number the client reads (VelAtoi, as the reader) goes to nValue.
NumberForm ReadNumber(const std::string& strText, int& nValue)
{
    nValue = VelAtoi(strText.c_str());
    size_t i = 0;
    while (i < strText.size() && std::isspace(static_cast<unsigned char>(strText[i])))
        ++i;
    bool bNegative = false;
    if (i < strText.size() && (strText[i] == '+' || strText[i] == '-'))
        bNegative = strText[i++] == '-';
    const size_t nDigits = i;
    // The magnitude, held up to just past the range (it stops growing there).
    const long long nLimit = bNegative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long nMagnitude = 0;
    while (i < strText.size() && std::isdigit(static_cast<unsigned char>(strText[i]))) {
        if (nMagnitude <= nLimit)
            nMagnitude = nMagnitude * 10 + (strText[i] - '0');
        ++i;
    }
    if (i == nDigits)
        return NumberForm::NotWhole;
    const bool bInRange = nMagnitude <= nLimit;
    while (i < strText.size() && (strText[i] == ' ' || strText[i] == '\t'))
        ++i;
    if (i != strText.size())
        return NumberForm::NotWhole;
    return bInRange ? NumberForm::Whole : NumberForm::OutOfRange;
}

// Reports a number field, at pAt of the line, that does not read as the
// author wrote it (its place is worked out only then).
void CheckNumber(const char* pszFile, const SourceLine& line, const char* pAt, const char* pszWhat,
                 const std::string& strText, FindingSink& findings)
{
    int nValue = 0;
    switch (ReadNumber(strText, nValue)) {
    case NumberForm::Whole:
        break;
    case NumberForm::NotWhole:
        findings.Add(pszFile, PlaceAt(line, pAt), "VL309",
                     "%s %s is not a whole number" VL_THEN "it reads as %d", pszWhat,
                     Show(strText).c_str(), nValue);
        break;
    case NumberForm::OutOfRange:
        findings.Add(pszFile, PlaceAt(line, pAt), "VL310",
                     "%s %s is out of the 32-bit range (-2147483648 to 2147483647)" VL_THEN
                     "the client reads it as %d", pszWhat, Show(strText).c_str(), nValue);
        break;
    }
}

// Every line end of a file that is not CR LF (a CR alone, an LF alone) made CR LF.
Fix CrLfFix(const std::string& strBytes)
{
    Fix fix;
    fix.bSafe = true;
    fix.strTitle = "end every line with CR LF";
    for (std::size_t i = 0; i < strBytes.size(); ++i) {
        const bool bLoneCr = strBytes[i] == '\r' && (i + 1 == strBytes.size() || strBytes[i + 1] != '\n');
        const bool bLoneLf = strBytes[i] == '\n' && (i == 0 || strBytes[i - 1] != '\r');
        if (bLoneCr || bLoneLf)
            fix.vecEdits.push_back(Edit{i, i + 1, "\r\n"});
    }
    return fix;
}

// Reports what the reader's way of splitting lines does to the whole file:
// CR line ends that eat a byte, zero bytes, over-long lines and names.
void CheckLineEnds(const char* pszFile, const std::string& strBytes,
                   const std::vector<SourceLine>& vecLines, FindingSink& findings)
{
    int nCrAlone = 0;
    Place first;
    for (const SourceLine& line : vecLines) {
        const char* pEnd = line.strLine.data() + line.strLine.size();
        if (line.bCrAlone && nCrAlone++ == 0)
            first = PlaceAt(line, pEnd);
        if (line.bZeroEnd)
            findings.Add(pszFile, PlaceAt(line, pEnd), "VL202",
                         "a zero byte ends this line" VL_THEN
                         "the reader starts a new line after it");
        if (static_cast<int>(line.strText.size()) > kMaxLineBytes)
            findings.Add(pszFile, PlaceAt(line, line.strText.data() + kMaxLineBytes), "VL203",
                         "line is %d bytes" VL_THEN "the reader holds at most %d",
                         Size(line.strText), kMaxLineBytes);
        if (line.kind == LineKind::Header && static_cast<int>(line.strName.size()) > kMaxTitleBytes)
            findings.Add(pszFile, PlaceAt(line, line.strName.data() + kMaxTitleBytes), "VL204",
                         "section name is %d bytes" VL_THEN "the reader keeps at most %d and "
                         "logs an assertion", Size(line.strName), kMaxTitleBytes);
    }
    if (nCrAlone > 0)
        findings.Add(pszFile, first, "VL201",
                     "%s line%s end%s with CR alone" VL_THEN "after a CR the reader skips one "
                     "byte (the LF it expects), so the first byte of each following line is lost",
                     Grouped(static_cast<size_t>(nCrAlone)).c_str(), nCrAlone == 1 ? "" : "s",
                     nCrAlone == 1 ? "s" : "");
    if (nCrAlone > 0)
        findings.AddFix(CrLfFix(strBytes));
}

// Notes, at each finding on a line whose first byte a lone CR ate, why it reads so.
void NoteLostBytes(const char* pszFile, const std::vector<SourceLine>& vecLines,
                   FindingSink& findings)
{
    for (const SourceLine& line : vecLines)
        if (line.bFirstLost)
            findings.AddNote(pszFile, line.nLine,
                             " (its first byte was lost to the lone CR before it)");
}

// Reports data lines before the first section header: no section sees them.
void CheckBeforeFirst(const char* pszFile, const SourceLayout& layout, FindingSink& findings)
{
    for (const SourceLine* pLine : layout.vecBeforeFirst)
        findings.Add(pszFile, PlaceOf(*pLine), "VL205",
                     "line before the first section header: %s" VL_THEN "it is never read",
                     Show(std::string(CountedText(*pLine))).c_str());
}

// The error of a replay whose reader could not open the copy of pszFile,
// with what is at the copy's place now.
ReplayError UnreadCopy(const char* pszFile)
{
    const toolsupport::InputFile copy = toolsupport::ReadInputFile(pszFile);
    const std::string strState = copy.state == toolsupport::InputState::Read
                                     ? "the library's reader refused it"
                                     : "it " + toolsupport::DescribeInput(copy);
    return ReplayError("cannot replay the client's read of " + std::string(pszFile) +
                       ": its scratch copy cannot be read (" + strState + "), so its findings are unknown");
}

// How far the client's effect table read gets: the number of sections it
// stores before it stops, and whether an empty section name stopped it.
struct EffectReplay {
    int                      nStored = 0;
    bool                     bEmptyName = false;
    // When asked for, in the order read and repeats kept: the names stored
    // (a repeated one replaces), and their Title values where they have one.
    std::vector<std::string> vecNames;
    std::vector<std::string> vecTitles;
};

// The sorted names of a list, each once.
std::vector<std::string> Distinct(std::vector<std::string> vecNames)
{
    std::sort(vecNames.begin(), vecNames.end());
    vecNames.erase(std::unique(vecNames.begin(), vecNames.end()), vecNames.end());
    return vecNames;
}

// Opens a file for a replay as the client opens it; false when it is absent.
// A copy the caller put there (bCopied) that cannot be opened throws ReplayError.
bool OpenReplayed(CVelIni& ini, const char* pszFile, bool bCopied)
{
    if (ini.Open(pszFile, false))
        return true;
    if (bCopied)
        throw UnreadCopy(pszFile);
    return false;
}

// Reads an effect table file with the reader exactly as the effect store
// does. bCopied: the caller put the file there, so that a failed open is no
// absent file but a copy that cannot be read (ReplayError); bNames: the
// names and titles are wanted.
EffectReplay ReplayEffectTable(const char* pszFile, bool bCopied, bool bNames)
{
    EffectReplay replay;
    CVelIni ini;
    if (!OpenReplayed(ini, pszFile, bCopied))
        return replay;
    if (ini.IsEnd())
        return replay;
    for (;;) {
        if (!ini.NextSection())
            break;
        CVelString strName;
        if (!ini.GetTitle(strName)) {
            replay.bEmptyName = true;
            break;
        }
        CVelString strTitle;
        int nOffset = 0;
        ini.GetString(CVelString("Title"), &strTitle);
        ini.GetInt("OffsetX", &nOffset);
        ini.GetInt("OffsetY", &nOffset);
        ini.GetInt("OffsetZ", &nOffset);
        ++replay.nStored;
        if (bNames) {
            replay.vecNames.emplace_back(strName.GetBuffer(), static_cast<size_t>(strName.GetLength()));
            if (strTitle.GetLength() > 0)
                replay.vecTitles.emplace_back(strTitle.GetBuffer(), static_cast<size_t>(strTitle.GetLength()));
        }
        if (ini.IsEnd())
            break;
    }
    return replay;
}

// Reports what no one reads after the read stopped at section nStop.
void ReportLost(const char* pszFile, const SourceLayout& layout, size_t nStop,
                const char* pszWhy, FindingSink& findings)
{
    const SourceSection& stop = layout.vecSections[nStop];
    const size_t nLost = layout.vecSections.size() - nStop - 1;
    if (nLost == 0) {
        findings.Add(pszFile, PlaceOf(*stop.pHeader), "VL207", "%s" VL_THEN "the read stops here",
                     pszWhy);
        return;
    }
    findings.Add(pszFile, PlaceOf(*stop.pHeader), "VL207", "%s" VL_THEN "the read stops here, "
                 "and the %d section%s after it %s never read", pszWhy, static_cast<int>(nLost), nLost == 1 ? "" : "s",
                 nLost == 1 ? "is" : "are");
}

// Offsets and title of one effect section.
void CheckEffectValues(const char* pszFile, const std::map<std::string, const SourceLine*>& mapKeys,
                       FindingSink& findings)
{
    for (const auto& [strKey, pLine] : mapKeys) {
        const std::string strValue = ValueOf(*pLine);
        if (strValue.empty())
            continue;
        if (strKey != "Title") {
            CheckNumber(pszFile, *pLine, pLine->strValue.data(), strKey.c_str(), strValue, findings);
            continue;
        }
        if (strValue[0] == '\t')
            findings.Add(pszFile, PlaceAt(*pLine, pLine->strValue.data()), "VL402",
                         "Title begins with a tab" VL_THEN "it stays in the effect name %s",
                         Show(strValue).c_str());
        if (strValue.back() == ' ' || strValue.back() == '\t')
            findings.Add(pszFile, PlaceAt(*pLine, TrailingBlanks(pLine->strValue)), "VL402",
                         "trailing blanks in the effect name %s" VL_THEN "they stay in the name",
                         Show(strValue).c_str());
    }
}

// The section name as the reader keeps it.
std::string KeptName(std::string_view strName)
{
    return std::string(strName.substr(0, static_cast<size_t>(kMaxTitleBytes)));
}

} // namespace

void CheckEffectTable(const char* pszFile, const std::string& strBytes, FindingSink& findings)
{
    const SourceText text(strBytes);
    const std::vector<SourceLine>& vecLines = text.Lines();
    const SourceLayout layout = GroupSections(vecLines);
    CheckLineEnds(pszFile, strBytes, vecLines, findings);
    CheckBeforeFirst(pszFile, layout, findings);

    const EffectReplay replay = ReplayEffectTable(pszFile, true, false);
    const std::vector<std::string>& vecKeys = EffectKeys();
    std::map<std::string, int> mapSeen;
    for (size_t i = 0; i < layout.vecSections.size(); ++i) {
        const SourceSection& section = layout.vecSections[i];
        if (static_cast<int>(i) >= replay.nStored) {
            if (replay.bEmptyName && static_cast<int>(i) == replay.nStored)
                ReportLost(pszFile, layout, i, "section header with an empty name", findings);
            break;
        }
        const std::string strName = KeptName(section.pHeader->strName);
        auto it = mapSeen.find(strName);
        if (it != mapSeen.end())
            findings.Add(pszFile, PlaceOf(*section.pHeader), "VL401",
                         "section %s repeats line %d" VL_THEN "this later one replaces it",
                         Show(strName).c_str(), it->second);
        mapSeen[strName] = section.pHeader->nLine;
        CheckEffectValues(pszFile, CheckKeys(pszFile, section, vecKeys, findings), findings);
    }
    NoteLostBytes(pszFile, vecLines, findings);
}

namespace {

// The most name pairs the change list's near-miss search compares: beyond
// it (a change list and tables of thousands each) the search is left out, so
// that the work stays in proportion to the files.
const std::size_t kMaxNamePairs = 4000000;

} // namespace

// The effect names the last check looked names up in, and the near name it
// found for each unknown one (empty: none); each table's bytes as last read
// and the names and titles they gave.
struct CheckMemo::NearNames {
    std::vector<std::string>           vecRead;    // the tables' names as read, before vecNames was sorted
    std::vector<std::string>           vecNames;
    std::map<std::string, std::string> mapMeant;
    struct Table {
        std::string              strBytes;
        std::vector<std::string> vecNames;
    };
    std::map<std::string, Table>       mapTables;
};

namespace {

// The names and titles a table's read gives (unsorted, repeats kept); pNear,
// when given, answers for bytes it read before, and keeps these.
std::vector<std::string> TableNames(const char* pszTable, CheckMemo::NearNames* pNear)
{
    toolsupport::InputFile copy;
    if (pNear != nullptr) {
        copy = toolsupport::ReadInputFile(pszTable);
        auto it = pNear->mapTables.find(pszTable);
        if (copy.state == toolsupport::InputState::Read && it != pNear->mapTables.end() &&
            it->second.strBytes == copy.strBytes)
            return it->second.vecNames;
    }
    // A table the caller did not give is absent for the change list too.
    EffectReplay replay = ReplayEffectTable(pszTable, false, true);
    std::vector<std::string> vecNames = std::move(replay.vecNames);
    vecNames.insert(vecNames.end(), std::make_move_iterator(replay.vecTitles.begin()),
                    std::make_move_iterator(replay.vecTitles.end()));
    if (pNear != nullptr) {
        if (copy.state == toolsupport::InputState::Read)
            pNear->mapTables[pszTable] = CheckMemo::NearNames::Table{std::move(copy.strBytes), vecNames};
        else
            pNear->mapTables.erase(pszTable);
    }
    return vecNames;
}

// The effect names the host may hold: the tables' section names and titles.
std::vector<std::string> EffectNames(CheckMemo::NearNames* pNear)
{
    std::vector<std::string> vecAll;
    for (const char* pszTable : {kEffectFile1024, kEffectFile800}) {
        std::vector<std::string> vecNames = TableNames(pszTable, pNear);
        vecAll.insert(vecAll.end(), std::make_move_iterator(vecNames.begin()),
                      std::make_move_iterator(vecNames.end()));
    }
    // The same names read as before: the same names sorted.
    if (pNear != nullptr && vecAll == pNear->vecRead)
        return pNear->vecNames;
    if (pNear != nullptr)
        pNear->vecRead = vecAll;
    return Distinct(std::move(vecAll));
}

} // namespace

namespace {

// The near name the last check found for strName (against the same names), or null.
const std::string* KnownNear(const CheckMemo::NearNames* pNear, const std::string& strName)
{
    if (pNear == nullptr)
        return nullptr;
    auto it = pNear->mapMeant.find(strName);
    return it == pNear->mapMeant.end() ? nullptr : &it->second;
}

// Reports change list names that name no effect of the tables but are within
// a few edits of exactly one, with that one as an unsafe fix; pNear, when
// given, holds the near names of the last check and gets this one's.
void CheckChangeNames(const char* pszFile, const std::vector<SourceLine>& vecLines,
                      FindingSink& findings, CheckMemo::NearNames* pNear)
{
    std::vector<std::string> vecNames = EffectNames(pNear);
    // What was found against other names holds no more.
    if (pNear != nullptr && pNear->vecNames != vecNames) {
        pNear->vecNames = vecNames;
        pNear->mapMeant.clear();
    }
    if (vecNames.empty())
        return;
    std::map<std::string, std::string> mapMeant;   // each unknown name's suggestion
    for (const SourceLine& line : vecLines)
        if (line.kind == LineKind::Data &&
            !std::binary_search(vecNames.begin(), vecNames.end(), std::string(CountedText(line))))
            mapMeant.emplace(std::string(CountedText(line)), std::string());
    if (mapMeant.size() > kMaxNamePairs / vecNames.size())
        return;
    for (auto& [strName, strMeant] : mapMeant) {
        if (const std::string* pKnown = KnownNear(pNear, strName)) {
            strMeant = *pKnown;
            continue;
        }
        strMeant = OnlyNearName(strName, vecNames);
        // A name that only adds to another or cuts it short ("Fire01_s", "Fire01")
        // is the client's way of naming a variant, not a misspelling.
        const std::size_t nShorter = std::min(strName.size(), strMeant.size());
        if (!strMeant.empty() && strName.compare(0, nShorter, strMeant, 0, nShorter) == 0)
            strMeant.clear();
    }
    if (pNear != nullptr)
        pNear->mapMeant = mapMeant;
    for (const SourceLine& line : vecLines) {
        if (line.kind != LineKind::Data)
            continue;
        const std::string_view strName = CountedText(line);
        auto it = mapMeant.find(std::string(strName));
        if (it == mapMeant.end() || it->second.empty() || line.bFirstLost)
            continue;
        findings.Add(pszFile, PlaceOf(line), "VL404",
                     "no effect table has the effect %s" VL_THEN "the change value is applied to "
                     "the effects of that name, and none is likely to have it" VL_FIX
                     "did you mean %s?", Show(it->first).c_str(), Show(it->second).c_str());
        findings.AddFix(LineFix(false, RenameTitle(it->first, it->second), line, strName.data(),
                                strName.size(), it->second));
    }
}

} // namespace

void CheckChangeList(const char* pszFile, const std::string& strBytes, FindingSink& findings,
                     CheckMemo* pMemo)
{
    const SourceText text(strBytes);
    const std::vector<SourceLine>& vecLines = text.Lines();
    CheckLineEnds(pszFile, strBytes, vecLines, findings);
    for (const SourceLine& line : vecLines) {
        if (line.kind != LineKind::Data && line.kind != LineKind::Header)
            continue;
        if (line.kind == LineKind::Header)
            findings.Add(pszFile, PlaceOf(line), "VL403", "this list has no sections" VL_THEN
                         "%s is taken as an effect name, brackets and all",
                         Show(std::string(line.strText)).c_str());
        if (HasControlBytes(line.strText))
            findings.Add(pszFile, PlaceOf(line), "VL306",
                         "the effect name %s holds control bytes, which no editor shows" VL_THEN
                         "they stay in the name", Show(std::string(line.strText)).c_str());
        if (static_cast<int>(line.strText.size()) != line.nMeasured)
            findings.Add(pszFile, PlaceAt(line, line.strText.data() + line.nMeasured), "VL402",
                         "trailing blanks in the effect name %s" VL_THEN "they stay in the name",
                         Show(std::string(line.strText)).c_str());
    }
    CheckChangeNames(pszFile, vecLines, findings, pMemo != nullptr ? pMemo->pNearNames.get() : nullptr);
    NoteLostBytes(pszFile, vecLines, findings);
}

namespace {

// What the client's selection read made of one section.
enum class SectionRole { Group, Entry, EndsGroup, Stop };

struct SelectionReplay {
    std::vector<SectionRole> vecRoles;   // one per section reached, in file order
    bool                     bNoSection = false;
    std::string              strStop;    // why the read stopped early, if it did
};

// Reads the selection file with the reader exactly as the animation manager
// does, and notes what each section it reaches became; bCopied as for
// ReplayEffectTable.
SelectionReplay ReplaySelection(const char* pszFile, bool bCopied)
{
    SelectionReplay replay;
    CVelIni ini;
    if (!OpenReplayed(ini, pszFile, bCopied))
        return replay;
    if (ini.IsEnd())
        return replay;
    if (!ini.NextSection()) {
        replay.bNoSection = true;
        return replay;
    }
    auto& roles = replay.vecRoles;
    roles.push_back(SectionRole::Group);
    for (;;) {
        std::string strGroup;
        if (!ini.GetTitle(strGroup) || strGroup[0] != '@') {
            replay.strStop = strGroup.empty() ? "section header with an empty name"
                             : roles.size() == 1 ? "the first section must be a group [@file]"
                                                 : "a group section [@file] is expected here";
            roles.back() = SectionRole::Stop;
            return replay;
        }
        for (;;) {
            if (!ini.NextSection())
                return replay;
            if (ini.GetLineCount() == 0) {
                std::string strName;
                ini.GetTitle(strName);
                roles.push_back(!strName.empty() && strName[0] == '@' ? SectionRole::Group
                                                                      : SectionRole::EndsGroup);
                break;
            }
            std::string strName;
            if (!ini.GetTitle(strName)) {
                roles.push_back(SectionRole::Stop);
                replay.strStop = "section header with an empty name";
                return replay;
            }
            if (strName[0] == '@') {
                roles.push_back(SectionRole::Group);
                break;
            }
            roles.push_back(SectionRole::Entry);
        }
        if (ini.IsEnd())
            return replay;
        if (roles.back() == SectionRole::EndsGroup)
            roles.back() = SectionRole::Group;
    }
}

// One entry as the manager keeps it: group and the mode-0 title.
struct EntryKey {
    std::string strGroup;
    std::string strTitle;
    bool operator==(const EntryKey& o) const { return strTitle == o.strTitle && strGroup == o.strGroup; }
};

// The hash of an entry's key, for the lookup of repeats.
struct EntryKeyHash {
    std::size_t operator()(const EntryKey& key) const
    {
        return std::hash<std::string>()(key.strGroup) * 31 + std::hash<std::string>()(key.strTitle);
    }
};

// The most fields the reader splits a text into in one call.
const int kMaxSplitFields = 10;

// One field of a value as the reader gives it, and whether the reader cut it.
struct ValueField {
    std::string strText;
    bool        bCut = false;
    size_t      nOffset = 0;   // where it starts in the value
};

// The place of byte nInto of a field of a line's value.
Place FieldPlace(const SourceLine& line, const ValueField& field, size_t nInto)
{
    return PlaceAt(line, line.strValue.data() + field.nOffset + nInto);
}

// The fields of a value as the animation manager gets them: split by the
// reader's own ParseString (at most kMaxSplitFields are asked for), as
// ParseMeasured gives it without a copy of the value.
std::vector<ValueField> SplitFields(const std::string& strValue)
{
    const std::string strUnset = "\n";   // no field holds a line end
    std::string aField[kMaxSplitFields];
    for (std::string& str : aField)
        str = strUnset;
    // The split keeps nothing between calls: one reader serves every value.
    static CVelIni s_reader;
    s_reader.ParseMeasured(strValue.data(), static_cast<int>(strValue.size()), &aField[0],
                           &aField[1], &aField[2], &aField[3], &aField[4], &aField[5], &aField[6],
                           &aField[7], &aField[8], &aField[9]);
    std::vector<ValueField> vecFields;
    vecFields.reserve(kMaxSplitFields);   // one allocation, not one per growth
    size_t nFrom = 0;
    for (std::string& str : aField) {
        if (str == strUnset)
            break;
        // A field the reader cut to its buffer goes on in the value after the cut.
        const size_t nAt = str.empty() ? std::string::npos : strValue.find(str, nFrom);
        ValueField field{std::string(), false, nFrom};
        if (nAt != std::string::npos) {
            field.nOffset = nAt;
            const size_t nAfter = nAt + str.size();
            field.bCut = static_cast<int>(str.size()) == kMaxFieldBytes &&
                         nAfter < strValue.size() && !iniscan::IsSpace(strValue[nAfter]);
            nFrom = nAfter;
        }
        field.strText = std::move(str);
        vecFields.push_back(std::move(field));
    }
    return vecFields;
}

// Checks one Ani%d value (strValue, the line's; vecFields, its split): five
// fields, a title without blanks, numbers.
void CheckAniValue(const char* pszFile, const std::string& strKey, const SourceLine& line,
                   const std::string& strValue, const std::vector<ValueField>& vecFields,
                   FindingSink& findings)
{
    if (strValue.empty())
        return;
    if (vecFields.size() < 5)
        findings.Add(pszFile, PlaceAt(line, line.strValue.data()), "VL506",
                     "%s has %d field%s, but 5 are read (title width height x y)" VL_THEN
                     "the missing ones stay 0", strKey.c_str(), Size(vecFields),
                     vecFields.size() == 1 ? "" : "s");
    if (vecFields.size() > 5)
        findings.Add(pszFile, PlaceAt(line, line.strValue.data()), "VL507",
                     "%s has %d%s fields" VL_THEN "only 5 are read (title width height x y) and "
                     "a title cannot hold a space", strKey.c_str(), Size(vecFields),
                     Size(vecFields) == kMaxSplitFields ? " or more" : "");
    static const char* const s_apszNames[] = {"title", "width", "height", "offset x",
                                              "offset y"};
    for (size_t i = 0; i < vecFields.size() && i < 5; ++i) {
        if (vecFields[i].bCut)
            findings.Add(pszFile, FieldPlace(line, vecFields[i], kMaxFieldBytes), "VL508",
                         "%s %s is longer than %d bytes, all a field holds" VL_THEN
                         "the rest is lost",
                         strKey.c_str(), s_apszNames[i], kMaxFieldBytes);
        if (i > 0) {
            const std::string strWhat = strKey + " " + s_apszNames[i];
            CheckNumber(pszFile, line, line.strValue.data() + vecFields[i].nOffset, strWhat.c_str(),
                        vecFields[i].strText, findings);
        }
    }
}

// Whether an Ani value's fields are the placeholder NULL 0 0 0 0.
bool IsPlaceholder(const std::vector<ValueField>& vecFields)
{
    if (vecFields.size() != 5 || vecFields[0].strText != "NULL")
        return false;
    for (size_t i = 1; i < vecFields.size(); ++i)
        if (vecFields[i].strText != "0")
            return false;
    return true;
}

// Reports an Ani2 value other than the placeholder: the manager stores
// screen mode 2 as 1, so nothing ever reads it.
void CheckAni2(const char* pszFile, const SourceLine& line, const std::string& strValue,
               const std::vector<ValueField>& vecFields, FindingSink& findings)
{
    if (strValue.empty() || IsPlaceholder(vecFields))
        return;
    findings.Add(pszFile, PlaceAt(line, line.strValue.data()), "VL509",
                 "Ani2 %s is never shown" VL_THEN "the manager stores screen mode 2 as 1, so "
                 "mode 2 shows the Ani1 values" VL_FIX "write Ani2=NULL 0 0 0 0, or put the "
                 "values in Ani1", Show(strValue).c_str());
}

// The group name the manager keeps for a group section's name.
std::string GroupName(std::string_view strName)
{
    std::string str(strName.substr(1));
    for (char& ch : str)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return str;
}

// What the manager keeps of an entry section: whether it has an Ani0, and the
// mode-0 title there.
struct EntryRead {
    bool        bHasAni0 = false;
    std::string strTitle;
};

// Checks the keys and values of an entry section; what the manager keeps of it.
EntryRead CheckEntry(const char* pszFile, const SourceSection& section, FindingSink& findings)
{
    const auto mapKeys = CheckKeys(pszFile, section, SelectionKeys(), findings);
    // Each value and its split once, for its checks and for the title kept.
    struct AniValue {
        const SourceLine*       pLine = nullptr;
        std::string             strValue;
        std::vector<ValueField> vecFields;
    };
    AniValue aValues[3];   // Ani0, Ani1, Ani2
    for (const auto& [strKey, pLine] : mapKeys) {
        AniValue value;
        value.pLine = pLine;
        value.strValue = ValueOf(*pLine);
        if (!value.strValue.empty())
            value.vecFields = SplitFields(value.strValue);
        CheckAniValue(pszFile, strKey, *pLine, value.strValue, value.vecFields, findings);
        const auto itKey = std::find(SelectionKeys().begin(), SelectionKeys().end(), strKey);
        if (itKey != SelectionKeys().end())
            aValues[itKey - SelectionKeys().begin()] = std::move(value);
    }
    if (aValues[2].pLine != nullptr)
        CheckAni2(pszFile, *aValues[2].pLine, aValues[2].strValue, aValues[2].vecFields, findings);
    EntryRead entry;
    if (aValues[0].pLine == nullptr) {
        findings.Add(pszFile, PlaceOf(*section.pHeader), "VL504",
                     "entry %s has no Ani0" VL_THEN "its mode-0 title, the key of every "
                     "lookup, stays empty", Show(std::string(section.pHeader->strName)).c_str());
        return entry;
    }
    const std::vector<ValueField>& vecFields = aValues[0].vecFields;
    entry.bHasAni0 = true;
    entry.strTitle = vecFields.empty() ? std::string() : vecFields[0].strText;
    return entry;
}

// Whether a finding's text names a line of its section (the first of a
// repeated key), so that it holds only where it was found.
bool NamesALine(const Finding& finding)
{
    return finding.pRule != nullptr && std::string(finding.pRule->pszCode) == "VL304";
}

} // namespace

// One entry section as checked: its bytes, what it gave, and where it stood then.
struct MemoEntry {
    std::string_view         strBytes;         // SectionBytes', a view of its version's bytes
    std::string              strContext;       // SectionContext's
    int                      nLine = 0;        // its header's line
    std::size_t              nOffset = 0;      // its header's offset in the file
    bool                     bNamesLine = false;
    std::vector<MadeFinding> vecFindings;
    EntryRead                read;
};

// The entry sections of the version checked last, in file order, and those of
// the version being checked; the bytes of each version stay where they are
// while its entries view them.
struct CheckMemo::Entries {
    std::unique_ptr<const std::string> pBytes;
    std::vector<MemoEntry>             vecEntries;
    std::unique_ptr<const std::string> pNextBytes;
    std::vector<MemoEntry>             vecNext;
    std::vector<SourceLine>            vecSpareLines;   // the last check's lines' storage
    std::size_t                        nExpect = 0;   // the entry of vecEntries the next section likely is

    // Starts the check of a version of the file.
    void      Begin(const std::string& strBytes);
    // CheckEntry of section i of the layout of the version begun, or what it
    // gave when its bytes were checked before.
    EntryRead Check(const char* pszFile, const SourceLayout& layout, std::size_t i, FindingSink& findings);
    // Keeps the version begun as the one checked last.
    void      End();
};

namespace {

// How many entries past the expected one a section is looked for: an edit
// adds, changes or removes a section or a few, and the rest follow in order.
const std::size_t kMemoWindow = 8;

// The bytes of section i: from its header's line to the next header's, or
// the file's end.
std::string_view SectionBytes(const std::string& strBytes, const SourceLayout& layout, std::size_t i)
{
    const std::size_t nBegin = layout.vecSections[i].pHeader->nOffset;
    const std::size_t nEnd = i + 1 < layout.vecSections.size() ? layout.vecSections[i + 1].pHeader->nOffset
                                                              : strBytes.size();
    return std::string_view(strBytes).substr(nBegin, nEnd - nBegin);
}

// What else decides a section's lines: the byte after its bytes, or that the
// file ends there (a CR's eaten byte, a final line), and whether a lone CR
// ate its header's first byte.
std::string SectionContext(const std::string& strBytes, const SourceLayout& layout, std::size_t i)
{
    const std::string_view strSection = SectionBytes(strBytes, layout, i);
    const std::size_t nEnd = static_cast<std::size_t>(strSection.data() - strBytes.data()) + strSection.size();
    std::string strContext = nEnd < strBytes.size() ? std::string{'+', strBytes[nEnd]} : std::string("end");
    strContext += layout.vecSections[i].pHeader->bFirstLost ? "!" : "";
    return strContext;
}

// A finding made at a section whose header was at (nFromLine, nFromOffset),
// moved with the section to (nToLine, nToOffset).
MadeFinding Moved(MadeFinding made, int nFromLine, std::size_t nFromOffset, int nToLine,
                  std::size_t nToOffset)
{
    made.finding.nLine += nToLine - nFromLine;
    for (Fix& fix : made.finding.vecFixes)
        for (Edit& edit : fix.vecEdits) {
            edit.nBegin = edit.nBegin - nFromOffset + nToOffset;
            edit.nEnd = edit.nEnd - nFromOffset + nToOffset;
        }
    return made;
}

// Whether what an entry gave holds for a section of these bytes and
// context, its header at nLine.
bool Holds(const MemoEntry& entry, std::string_view strSection, const std::string& strContext, int nLine)
{
    return entry.strBytes == strSection && entry.strContext == strContext &&
           (!entry.bNamesLine || entry.nLine == nLine);
}

} // namespace

CheckMemo::CheckMemo() : pEntries(std::make_unique<Entries>()), pNearNames(std::make_unique<NearNames>()) {}
CheckMemo::~CheckMemo() = default;

void CheckMemo::Entries::Begin(const std::string& strBytes)
{
    pNextBytes = std::make_unique<const std::string>(strBytes);
    vecNext.clear();
    vecNext.reserve(vecEntries.size());
    nExpect = 0;
}

void CheckMemo::Entries::End()
{
    pBytes = std::move(pNextBytes);
    vecEntries = std::move(vecNext);
    vecNext.clear();
}

EntryRead CheckMemo::Entries::Check(const char* pszFile, const SourceLayout& layout, std::size_t i,
                                        FindingSink& findings)
{
    const SourceLine& header = *layout.vecSections[i].pHeader;
    MemoEntry entry;
    entry.strBytes = SectionBytes(*pNextBytes, layout, i);
    entry.strContext = SectionContext(*pNextBytes, layout, i);
    entry.nLine = header.nLine;
    entry.nOffset = header.nOffset;
    // Checked in the last version: mostly the entry expected, else one a little further.
    for (std::size_t k = nExpect; k < vecEntries.size() && k <= nExpect + kMemoWindow; ++k) {
        const MemoEntry& before = vecEntries[k];
        if (!Holds(before, entry.strBytes, entry.strContext, entry.nLine))
            continue;
        for (const MadeFinding& made : before.vecFindings)
            entry.vecFindings.push_back(Moved(made, before.nLine, before.nOffset, entry.nLine, entry.nOffset));
        for (const MadeFinding& made : entry.vecFindings)
            findings.AddMade(made);
        entry.bNamesLine = before.bNamesLine;
        entry.read = before.read;
        nExpect = k + 1;
        vecNext.push_back(std::move(entry));
        return vecNext.back().read;
    }
    const std::size_t nFrom = findings.Count();
    entry.read = CheckEntry(pszFile, layout.vecSections[i], findings);
    entry.vecFindings = findings.Since(nFrom);
    for (const MadeFinding& made : entry.vecFindings)
        entry.bNamesLine = entry.bNamesLine || NamesALine(made.finding);
    vecNext.push_back(std::move(entry));
    return vecNext.back().read;
}

namespace {

// Reports, section by section, what the selection read made of the file;
// pMemo, when given, checks the entries (of the version it has begun).
void CheckSelectionSections(const char* pszFile, const SourceLayout& layout,
                            const SelectionReplay& replay, FindingSink& findings,
                            CheckMemo::Entries* pMemo)
{
    if (replay.bNoSection) {
        findings.Add(pszFile, Place(), "VL501",
                     "the file has text but no section" VL_THEN "the read fails");
        return;
    }
    std::unordered_map<EntryKey, int, EntryKeyHash> mapEntries;
    std::string strGroup;
    for (size_t i = 0; i < replay.vecRoles.size() && i < layout.vecSections.size(); ++i) {
        const SourceSection& section = layout.vecSections[i];
        const std::string strName(section.pHeader->strName);
        switch (replay.vecRoles[i]) {
        case SectionRole::Stop: {
            std::string strWhy = replay.strStop;
            if (i > 0 && section.vecLines.empty() && !strName.empty())
                strWhy = "entry section " + Show(strName) + " has no lines, so it ends the "
                         "group and is taken as the next group, but its name does not begin "
                         "with \"@\"";
            ReportLost(pszFile, layout, i, strWhy.c_str(), findings);
            return;
        }
        case SectionRole::Group:
            strGroup = GroupName(strName);
            if (!section.vecLines.empty())
                findings.Add(pszFile, PlaceOf(*section.vecLines.front()), "VL502",
                             "lines in a group section" VL_THEN "they are never read");
            break;
        case SectionRole::EndsGroup:
            findings.Add(pszFile, PlaceOf(*section.pHeader), "VL503",
                         "entry section %s has no lines" VL_THEN "no entry is made",
                         Show(strName).c_str());
            break;
        case SectionRole::Entry: {
            const EntryRead entry = pMemo != nullptr ? pMemo->Check(pszFile, layout, i, findings)
                                                     : CheckEntry(pszFile, section, findings);
            if (!entry.bHasAni0)
                break;
            const EntryKey key{strGroup, entry.strTitle};
            // One lookup: the first entry of a title stays.
            const auto [it, bFirst] = mapEntries.emplace(key, section.pHeader->nLine);
            if (!bFirst)
                findings.Add(pszFile, PlaceOf(*section.pHeader), "VL505",
                             "entry for %s in group %s repeats line %d" VL_THEN
                             "the first one wins every lookup", Show(key.strTitle).c_str(), Show(strGroup).c_str(),
                             it->second);
            break;
        }
        }
    }
}

} // namespace

void CheckSelection(const char* pszFile, const std::string& strBytes, FindingSink& findings,
                    CheckMemo* pMemo)
{
    CheckMemo::Entries* pEntries = pMemo != nullptr ? pMemo->pEntries.get() : nullptr;
    SourceText text(strBytes, pEntries != nullptr ? std::move(pEntries->vecSpareLines)
                                                  : std::vector<SourceLine>());
    const std::vector<SourceLine>& vecLines = text.Lines();
    const SourceLayout layout = GroupSections(vecLines);
    CheckLineEnds(pszFile, strBytes, vecLines, findings);
    CheckBeforeFirst(pszFile, layout, findings);
    const SelectionReplay replay = ReplaySelection(pszFile, true);
    if (pEntries != nullptr)
        pEntries->Begin(strBytes);
    CheckSelectionSections(pszFile, layout, replay, findings, pEntries);
    NoteLostBytes(pszFile, vecLines, findings);
    if (pEntries != nullptr) {
        pEntries->End();
        pEntries->vecSpareLines = text.ReleaseLines();
    }
}

namespace {

// Bytes that are control bytes in a text (tab and line ends are not).
bool IsControlByte(unsigned char ch)
{
    return (ch < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') || ch == 0x7F;
}

// The offset of the first multibyte sequence of a text that is valid UTF-8
// from nStart on; npos when the text is no UTF-8 or plain ASCII.
size_t FirstUtf8Sequence(const std::string& strBytes, size_t nStart)
{
    size_t nFirst = std::string::npos;
    for (size_t i = nStart; i < strBytes.size();) {
        const size_t nLen = Utf8SequenceAt(strBytes, i);
        if (nLen == 0)
            return std::string::npos;
        if (nLen > 1 && nFirst == std::string::npos)
            nFirst = i;
        i += nLen;
    }
    return nFirst;
}

// The fix that saves a file as GBK: the byte-order mark removed (when
// bBom) and every run of UTF-8 characters from nFirst on recoded; no edits
// when a character has no GBK form.
Fix GbkFix(const std::string& strBytes, bool bBom, size_t nFirst)
{
    Fix fix;
    fix.bSafe = true;
    fix.strTitle = nFirst == std::string::npos ? "remove the byte-order mark" : "save the file as GBK";
    if (bBom)
        fix.vecEdits.push_back(Edit{0, 3, ""});
    for (size_t i = nFirst; i < strBytes.size();) {
        if (static_cast<unsigned char>(strBytes[i]) < 0x80) {
            ++i;
            continue;
        }
        size_t nEnd = i;
        while (nEnd < strBytes.size() && static_cast<unsigned char>(strBytes[nEnd]) >= 0x80)
            ++nEnd;
        std::string strGbk;
        if (!toolsupport::Utf8ToGbkExact(strBytes.substr(i, nEnd - i), strGbk))
            return Fix();
        fix.vecEdits.push_back(Edit{i, nEnd, strGbk});
        i = nEnd;
    }
    return fix;
}

// Gives the finding added last the GBK fix, when every character has a GBK form.
void AddGbkFix(const std::string& strBytes, bool bBom, size_t nFirst, FindingSink& findings)
{
    Fix fix = GbkFix(strBytes, bBom, nFirst);
    if (!fix.vecEdits.empty())
        findings.AddFix(std::move(fix));
}

} // namespace

bool CheckText(const char* pszFile, const std::string& strBytes, FindingSink& findings)
{
    if (strBytes.compare(0, 2, "\xFF\xFE") == 0 || strBytes.compare(0, 2, "\xFE\xFF") == 0) {
        findings.Add(pszFile, PlaceInFile(strBytes, 0), "VL102",
                     "saved as UTF-16 (%s endian, byte-order mark %s)" VL_THEN "the client reads "
                     "GBK (code page 936) and finds no line it can use" VL_FIX "save it as GBK",
                     strBytes[0] == '\xFF' ? "little" : "big",
                     strBytes[0] == '\xFF' ? "FF FE" : "FE FF");
        return false;
    }
    size_t nControl = 0;
    for (char ch : strBytes)
        if (IsControlByte(static_cast<unsigned char>(ch)))
            ++nControl;
    // Text holds a stray control byte now and then; binary content is full of them.
    if (nControl >= 8 && nControl * 20 >= strBytes.size()) {
        findings.Add(pszFile, Place(), "VL103",
                     "looks like a binary file, not text (%s control bytes in %s bytes)" VL_THEN
                     "the client reads it as text and takes nothing useful from it",
                     Grouped(nControl).c_str(), Grouped(strBytes.size()).c_str());
        return false;
    }
    const bool bBom = strBytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    const size_t nFirst = FirstUtf8Sequence(strBytes, bBom ? 3 : 0);
    if (bBom && nFirst != std::string::npos) {
        findings.Add(pszFile, PlaceInFile(strBytes, 0), "VL104",
                     "saved as UTF-8 with a byte-order mark (EF BB BF)" VL_THEN "the client reads "
                     "GBK (code page 936), so the mark becomes part of the first line and every "
                     "non-ASCII name reads differently" VL_FIX "save it as GBK without the mark "
                     "(veldat recode converts it)");
        AddGbkFix(strBytes, true, nFirst, findings);
    } else if (bBom) {
        findings.Add(pszFile, PlaceInFile(strBytes, 0), "VL105",
                     "starts with a UTF-8 byte-order mark (EF BB BF)" VL_THEN "the client reads "
                     "it as part of the first line" VL_FIX "save it as GBK without the mark");
        AddGbkFix(strBytes, true, nFirst, findings);
    } else if (nFirst != std::string::npos) {
        findings.Add(pszFile, PlaceInFile(strBytes, nFirst), "VL104",
                     "saved as UTF-8 (this is the first line with a character outside ASCII)" VL_THEN
                     "the client reads GBK (code page 936)" VL_FIX
                     "save it as GBK (veldat recode converts it)");
        AddGbkFix(strBytes, false, nFirst, findings);
    }
    return true;
}

void CheckFile(const char* pszFile, const std::string& strBytes, FindingSink& findings,
               CheckMemo* pMemo)
{
    if (!CheckText(pszFile, strBytes, findings))
        return;
    if (std::strcmp(pszFile, kChangeFile) == 0)
        CheckChangeList(pszFile, strBytes, findings, pMemo);
    else if (std::strcmp(pszFile, kSelectionFile) == 0)
        CheckSelection(pszFile, strBytes, findings, pMemo);
    else
        CheckEffectTable(pszFile, strBytes, findings);
}

const char* ConsequenceOfNoFile(const char* pszFile)
{
    if (std::strcmp(pszFile, kChangeFile) == 0)
        return "the client logs \"error on open\" and reads nothing from it, so the change list "
               "stays empty";
    if (std::strcmp(pszFile, kSelectionFile) == 0)
        return "the client logs \"error on open\" and reads nothing from it, so no animation is "
               "adapted to the screen mode";
    return "the client reads nothing from it, so its effect table stays empty and effects keep "
           "their own names";
}

LoadCounts CountLoaded()
{
    LoadCounts counts;
    counts.nEffects1024 = Size(Distinct(ReplayEffectTable(kEffectFile1024, false, true).vecNames));
    counts.nEffects800 = Size(Distinct(ReplayEffectTable(kEffectFile800, false, true).vecNames));
    CVelIni changes;
    if (changes.Open(kChangeFile, false)) {
        std::string strLine;
        while (changes.ReadLine(strLine))
            ++counts.nChanges;
    }
    for (SectionRole role : ReplaySelection(kSelectionFile, false).vecRoles) {
        if (role == SectionRole::Group)
            ++counts.nGroups;
        else if (role == SectionRole::Entry)
            ++counts.nEntries;
    }
    return counts;
}

} // namespace checker
