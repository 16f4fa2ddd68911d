#include "tools/checker/engine/Suppressions.h"

#include <algorithm>
#include <string_view>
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
    bool        bUsed = false;
};

// One suppression comment of a file.
struct Suppression {
    bool                        bWholeFile = false;
    int                         nLine = 0;      // the comment's line
    Place                       place;          // the directive's place
    std::vector<SuppressedCode> vecCodes;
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

// The suppression a comment line holds, if it holds one (false otherwise).
bool ParseSuppression(const SourceLine& line, Suppression& suppression)
{
    std::string_view str = CommentBody(line);
    std::string_view strDirective;
    for (std::string_view strName : {kNextLine, kWholeFile})
        if (str.substr(0, strName.size()) == strName &&
            (str.size() == strName.size() || IsCodeSeparator(str[strName.size()])))
            strDirective = strName;
    if (strDirective.empty())
        return false;
    suppression.bWholeFile = strDirective == kWholeFile;
    suppression.nLine = line.nLine;
    suppression.place = PlaceAt(line, str.data());
    str.remove_prefix(strDirective.size());
    while (!str.empty()) {
        if (IsCodeSeparator(str[0])) {
            str.remove_prefix(1);
            continue;
        }
        size_t n = 0;
        while (n < str.size() && !IsCodeSeparator(str[n]))
            ++n;
        suppression.vecCodes.push_back(
            SuppressedCode{std::string(str.substr(0, n)), PlaceAt(line, str.data()), false});
        str.remove_prefix(n);
    }
    return true;
}

// The suppression comments of a file, in line order.
std::vector<Suppression> FindSuppressions(const std::string& strBytes)
{
    std::vector<Suppression> vecFound;
    const SourceText text(strBytes);
    for (const SourceLine& line : text.Lines()) {
        Suppression suppression;
        if (line.kind == LineKind::Comment && ParseSuppression(line, suppression))
            vecFound.push_back(std::move(suppression));
    }
    return vecFound;
}

// Whether a suppression accepts a finding, marking the code that does.
bool Accepts(Suppression& suppression, const Finding& finding)
{
    if (!suppression.bWholeFile && finding.nLine != suppression.nLine + 1)
        return false;
    for (SuppressedCode& code : suppression.vecCodes) {
        if (code.strCode == finding.pRule->pszCode) {
            code.bUsed = true;
            return true;
        }
    }
    return false;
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
                sink.Add(strFile, code.place, "VL902", "%s is no rule code" VL_THEN
                         "it suppresses nothing", Show(code.strCode).c_str());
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
    Suppression suppression;
    if (line.kind != LineKind::Comment || !ParseSuppression(line, suppression))
        return SuppressionForm::None;
    return suppression.bWholeFile ? SuppressionForm::WholeFile : SuppressionForm::NextLine;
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
        for (Finding& finding : report.vecFindings) {
            if (finding.strFile != file.strFile || IsAboutSuppression(finding))
                continue;
            bool bAccepted = false;
            for (Suppression& suppression : vecFound)
                bAccepted = Accepts(suppression, finding) || bAccepted;
            if (bAccepted) {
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
