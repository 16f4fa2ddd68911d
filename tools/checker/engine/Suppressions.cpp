#include "tools/checker/engine/Suppressions.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/checker/engine/Findings.h"
#include "tools/checker/engine/SourceLines.h"

namespace checker {

namespace {

const std::string_view kNextLine = "vl-disable-next-line";
const std::string_view kWholeFile = "vl-disable-file";
const char kDirectivePrefix[] = "vl-disable-";

// One code of a suppression comment.
struct SuppressedCode {
    std::string strCode;
    Place       place;          // where the code is written
    std::size_t nOffset = 0;    // its first byte in the file
    bool        bUsed = false;
};

// One suppression comment of a file.
struct Suppression {
    bool                        bWholeFile = false;
    int                         nLine = 0;      // the comment's line
    Place                       place;          // the directive's place
    std::vector<SuppressedCode> vecCodes;
    // Each code's first place in vecCodes: a repeat accepts nothing.
    std::unordered_map<std::string, std::size_t> mapFirst;
};

// Whether a byte separates the codes of a suppression.
bool IsCodeSeparator(char ch)
{
    return ch == ' ' || ch == '\t' || ch == ',';
}

// The comment text after ";" or "//" and the blanks that follow.
std::string_view CommentBody(const SourceLine& line)
{
    std::string_view str = CountedText(line);
    str.remove_prefix(str[0] == ';' ? 1 : 2);
    while (!str.empty() && (str[0] == ' ' || str[0] == '\t'))
        str.remove_prefix(1);
    return str;
}

// The directive a comment's body starts with (kNextLine or kWholeFile);
// empty when it starts with none.
std::string_view DirectiveOf(std::string_view str)
{
    for (std::string_view strName : {kNextLine, kWholeFile})
        if (str.substr(0, strName.size()) == strName &&
            (str.size() == strName.size() || IsCodeSeparator(str[strName.size()])))
            return strName;
    return {};
}

// The suppression a comment line holds, if it holds one (false otherwise).
// The codes' places are counted on from one to the next, so that a line of
// many codes takes time in its length only.
bool ParseSuppression(const SourceText& text, const SourceLine& line, Suppression& suppression)
{
    std::string_view str = CommentBody(line);
    const std::string_view strDirective = DirectiveOf(str);
    if (strDirective.empty())
        return false;
    suppression.bWholeFile = strDirective == kWholeFile;
    suppression.nLine = line.nLine;
    suppression.place = PlaceAt(line, str.data());
    Place place = suppression.place;
    const char* pPlace = str.data();
    str.remove_prefix(strDirective.size());
    while (!str.empty()) {
        if (IsCodeSeparator(str[0])) {
            str.remove_prefix(1);
            continue;
        }
        size_t n = 0;
        while (n < str.size() && !IsCodeSeparator(str[n]))
            ++n;
        place = PlaceAfter(place, pPlace, str.data());
        pPlace = str.data();
        suppression.vecCodes.push_back(SuppressedCode{std::string(str.substr(0, n)), place,
                                                      text.OffsetOf(str.data()), false});
        str.remove_prefix(n);
    }
    for (std::size_t i = 0; i < suppression.vecCodes.size(); ++i)
        suppression.mapFirst.emplace(suppression.vecCodes[i].strCode, i);
    return true;
}

// The suppression comments of a file, in line order.
std::vector<Suppression> FindSuppressions(const std::string& strBytes)
{
    std::vector<Suppression> vecFound;
    const SourceText text(strBytes);
    for (const SourceLine& line : text.Lines()) {
        Suppression suppression;
        if (line.kind == LineKind::Comment && ParseSuppression(text, line, suppression))
            vecFound.push_back(std::move(suppression));
    }
    return vecFound;
}

// A file's suppressions looked up by the line and the code they accept, so
// that each finding costs the same however many suppressions a file has.
class SuppressionIndex {
public:
    explicit        SuppressionIndex(std::vector<Suppression>& vecFound);
    // Whether a suppression accepts the finding; marks every code that does.
    bool            Accept(const Finding& finding);

private:
    // The first places of one code in the whole-file suppressions.
    struct FileCode {
        std::vector<SuppressedCode*> vecCodes;
        bool                         bMarked = false;   // all of them marked used
    };

    std::unordered_map<int, Suppression*>      m_mapNextLine;    // by the comment's line
    std::unordered_map<std::string, FileCode>  m_mapWholeFile;   // by the code
};

SuppressionIndex::SuppressionIndex(std::vector<Suppression>& vecFound)
{
    for (Suppression& suppression : vecFound) {
        if (!suppression.bWholeFile) {
            m_mapNextLine.emplace(suppression.nLine, &suppression);
            continue;
        }
        for (const auto& [strCode, nIndex] : suppression.mapFirst)
            m_mapWholeFile[strCode].vecCodes.push_back(&suppression.vecCodes[nIndex]);
    }
}

bool SuppressionIndex::Accept(const Finding& finding)
{
    const std::string strCode = finding.pRule->pszCode;
    bool bAccepted = false;
    const auto itLine = m_mapNextLine.find(finding.nLine - 1);
    if (finding.nLine > 1 && itLine != m_mapNextLine.end()) {
        Suppression& suppression = *itLine->second;
        const auto itCode = suppression.mapFirst.find(strCode);
        if (itCode != suppression.mapFirst.end()) {
            suppression.vecCodes[itCode->second].bUsed = true;
            bAccepted = true;
        }
    }
    const auto itFile = m_mapWholeFile.find(strCode);
    if (itFile != m_mapWholeFile.end()) {
        if (!itFile->second.bMarked)
            for (SuppressedCode* pCode : itFile->second.vecCodes)
                pCode->bUsed = true;
        itFile->second.bMarked = true;
        bAccepted = true;
    }
    return bAccepted;
}

// The edit distance of two short texts (insertions, deletions, replacements).
std::size_t EditDistance(std::string_view a, std::string_view b)
{
    std::vector<std::size_t> vecRow(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        vecRow[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t nDiagonal = vecRow[0];
        vecRow[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t nAbove = vecRow[j];
            vecRow[j] = std::min({vecRow[j] + 1, vecRow[j - 1] + 1,
                                  nDiagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            nDiagonal = nAbove;
        }
    }
    return vecRow[b.size()];
}

// The text with ASCII letters in upper case.
std::string UpperCase(std::string str)
{
    for (char& ch : str)
        ch = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
    return str;
}

// The one rule code nearest to a written code (in upper case) at most
// kSuggestDistance edits away; null when none is, or two are as near.
const Rule* NearestRule(const std::string& strCode)
{
    const std::size_t kSuggestDistance = 2;
    const std::string strUpper = UpperCase(strCode);
    const Rule* pNearest = nullptr;
    std::size_t nBest = kSuggestDistance + 1;
    bool bTie = false;
    for (const Rule& rule : Rules()) {
        const std::string_view strRule = rule.pszCode;
        // Lengths further apart than the reach are out of it (and long texts cost nothing).
        if (strUpper.size() > strRule.size() + kSuggestDistance ||
            strRule.size() > strUpper.size() + kSuggestDistance)
            continue;
        const std::size_t nDistance = EditDistance(strUpper, strRule);
        if (nDistance < nBest) {
            nBest = nDistance;
            pNearest = &rule;
            bTie = false;
        } else if (nDistance == nBest) {
            bTie = true;
        }
    }
    return bTie ? nullptr : pNearest;
}

// Reports a code that names no rule, with the one it is near to as a fix.
void ReportUnknownCode(const std::string& strFile, const SuppressedCode& code, FindingSink& sink)
{
    const Rule* pNearest = NearestRule(code.strCode);
    if (pNearest == nullptr) {
        sink.Add(strFile, code.place, "VL902", "%s is no rule code" VL_THEN
                 "it suppresses nothing", Show(code.strCode).c_str());
        return;
    }
    sink.Add(strFile, code.place, "VL902", "%s is no rule code" VL_THEN
             "it suppresses nothing" VL_FIX "did you mean \"%s\"?", Show(code.strCode).c_str(),
             pNearest->pszCode);
    Fix fix;
    // Only the letter case differs: the author's meaning is plain.
    fix.bSafe = UpperCase(code.strCode) == pNearest->pszCode;
    fix.strTitle = "replace " + Show(code.strCode) + " with \"" + pNearest->pszCode + "\"";
    fix.vecEdits.push_back(Edit{code.nOffset, code.nOffset + code.strCode.size(), pNearest->pszCode});
    sink.AddFix(std::move(fix));
}

// The findings a file's suppressions raise about themselves.
void ReportSuppressions(const std::string& strFile, const std::vector<Suppression>& vecFound,
                        FindingSink& sink)
{
    for (const Suppression& suppression : vecFound) {
        const char* pszForm = suppression.bWholeFile ? "vl-disable-file" : "vl-disable-next-line";
        if (suppression.vecCodes.empty())
            sink.Add(strFile, suppression.place, "VL902",
                     "%s names no rule code" VL_THEN "it suppresses nothing" VL_FIX
                     "name the codes to accept, e.g. %s VL301", pszForm, pszForm);
        for (const SuppressedCode& code : suppression.vecCodes) {
            if (FindRule(code.strCode) == nullptr)
                ReportUnknownCode(strFile, code, sink);
            else if (!code.bUsed)
                sink.Add(strFile, code.place, "VL901", "%s of %s suppresses no finding" VL_THEN
                         "nothing here needs it" VL_FIX "remove it", code.strCode.c_str(),
                         pszForm);
        }
    }
}

// Whether a finding is about a suppression comment, which no suppression accepts.
bool IsAboutSuppression(const Finding& finding)
{
    return finding.pRule == nullptr || finding.pRule->pszCode[2] == '9';
}

} // namespace

SuppressionForm SuppressionOf(const SourceLine& line)
{
    if (line.kind != LineKind::Comment)
        return SuppressionForm::None;
    const std::string_view strDirective = DirectiveOf(CommentBody(line));
    if (strDirective.empty())
        return SuppressionForm::None;
    return strDirective == kWholeFile ? SuppressionForm::WholeFile : SuppressionForm::NextLine;
}

void ApplySuppressions(FolderReport& report)
{
    FindingSink sink;
    std::vector<Finding> vecKept;
    vecKept.reserve(report.vecFindings.size());
    for (const SourceFile& file : report.vecFiles) {
        // Most files have no suppression: a search of the bytes spares them a second scan.
        if (!file.bRead || file.strBytes.find(kDirectivePrefix) == std::string::npos)
            continue;
        std::vector<Suppression> vecFound = FindSuppressions(file.strBytes);
        if (vecFound.empty())
            continue;
        SuppressionIndex index(vecFound);
        for (Finding& finding : report.vecFindings) {
            if (finding.strFile != file.strFile || IsAboutSuppression(finding))
                continue;
            if (index.Accept(finding)) {
                finding.pRule = nullptr;   // marks it for removal below
                ++report.nSuppressed;
            }
        }
        ReportSuppressions(file.strFile, vecFound, sink);
    }
    std::vector<Finding> vecAdded = sink.Take();
    if (report.nSuppressed == 0 && vecAdded.empty())
        return;
    for (Finding& finding : report.vecFindings)
        if (finding.pRule != nullptr)
            vecKept.push_back(std::move(finding));
    // New causes numbered after the checks' own.
    std::size_t nNextCause = 0;
    for (const Finding& finding : vecKept)
        nNextCause = std::max(nNextCause, finding.nCause + 1);
    for (Finding& finding : vecAdded) {
        finding.nCause += nNextCause;
        vecKept.push_back(std::move(finding));
    }
    // Back in file order (the order of vecFiles), then line and column.
    // (A file that is none of them, -1, goes last.)
    auto rank = [&report](const std::string& strFile) {
        return static_cast<std::size_t>(FileIndex(report, strFile));
    };
    std::stable_sort(vecKept.begin(), vecKept.end(), [&rank](const Finding& a, const Finding& b) {
        const std::size_t nA = rank(a.strFile);
        const std::size_t nB = rank(b.strFile);
        if (nA != nB)
            return nA < nB;
        return a.nLine != b.nLine ? a.nLine < b.nLine : a.nColumn < b.nColumn;
    });
    report.vecFindings = std::move(vecKept);
}

} // namespace checker
