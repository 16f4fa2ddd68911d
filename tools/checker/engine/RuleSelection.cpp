/*
 * Decides which rules' findings stay in a report, by lists of rule codes or code prefixes to
 * select and to ignore. ReadConfig takes the bytes of a configuration, finds the [checker] lines
 * and hands their values to AddCodeList, which checks each code against the known rules before
 * storing it. IsSelected then tests a rule against both lists, and ApplySelection removes the
 * findings of rules that fail the test.
 */
#include "tools/checker/engine/RuleSelection.h"

#include <algorithm>

#include "tools/checker/engine/Findings.h"
#include "tools/checker/engine/SourceLines.h"

namespace checker {

const char* const kConfigFile = "vel_checker.ini";

namespace {

// The text with ASCII letters in upper case and the blanks around it dropped.
std::string Normalised(std::string str)
{
    // A text of blanks alone must return here, since substr throws when its start is npos.
    const std::size_t nFirst = str.find_first_not_of(" \t");
    if (nFirst == std::string::npos)
        return "";
    str = str.substr(nFirst, str.find_last_not_of(" \t") - nFirst + 1);
    for (char& ch : str)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return str;
}

// Whether a rule's code starts with one of the codes or prefixes.
bool Matches(const std::vector<std::string>& vecCodes, const Rule& rule)
{
    // "VL3" matches VL301 and VL310 alike, while "VL3011" is longer than any of these codes and
    // matches neither. An empty string would match every rule, which is why AddCodeList skips
    // empty entries.
    const std::string strCode = rule.pszCode;
    return std::any_of(vecCodes.begin(), vecCodes.end(), [&](const std::string& str) {
        return strCode.compare(0, str.size(), str) == 0;
    });
}

// Whether a code or prefix names at least one rule ("VL" alone names all).
bool NamesARule(const std::string& strCode)
{
    // Without this test a lone "V" would pass as a prefix.
    if (strCode.size() < 2 || strCode.compare(0, 2, "VL") != 0)
        return false;
    return std::any_of(Rules().begin(), Rules().end(),
                       [&](const Rule& rule) { return Matches({strCode}, rule); });
}

} // namespace

bool IsSelected(const RuleSelection& selection, const Rule& rule)
{
    // An empty select list means all rules, and ignore wins over select: with select VL3 and
    // ignore VL301, VL302 stays while VL301 and VL401 go.
    if (!selection.vecSelect.empty() && !Matches(selection.vecSelect, rule))
        return false;
    return !Matches(selection.vecIgnore, rule);
}

// Codes are added to those already in the list, so repeated lines add up. On failure the codes
// before the bad one stay in vecCodes.
bool AddCodeList(const std::string& strList, std::vector<std::string>& vecCodes, std::string& strWhy)
{
    std::size_t nStart = 0;
    while (nStart <= strList.size()) {
        std::size_t nEnd = strList.find(',', nStart);
        if (nEnd == std::string::npos)
            nEnd = strList.size();
        const std::string strCode = Normalised(strList.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
        // Empty entries are no error: "VL3,, vl401" gives VL3 and VL401.
        if (strCode.empty())
            continue;
        if (!NamesARule(strCode)) {
            strWhy = Show(strCode) + " names no rule (codes are VL and "
                     "three digits, or a prefix of one such as VL3)";
            return false;
        }
        vecCodes.push_back(strCode);
    }
    return true;
}

bool ReadConfig(const std::string& strBytes, RuleSelection& selection, std::string& strWhy)
{
    const SourceText text(strBytes);
    const SourceLayout layout = GroupSections(text.Lines());
    for (const SourceSection& section : layout.vecSections) {
        // The name must match in letter case too; lines of other sections are passed over without
        // a complaint.
        if (section.pHeader->strName != "checker")
            continue;
        for (const SourceLine* pLine : section.vecLines) {
            // Keys are matched with their letter case, as the client's reader matches them.
            std::string strKey(pLine->strKeyBytes);
            // Blanks before the "=" are dropped, so that "select =VL3" is still the key select.
            while (!strKey.empty() && (strKey.back() == ' ' || strKey.back() == '\t'))
                strKey.pop_back();
            const std::string strValue(pLine->strValue);
            std::string strCodeWhy;
            bool bRead = true;
            // An unknown key stops the read, so a misspelt "ingore=VL402" is reported and not
            // silently without effect.
            if (!pLine->bHasEquals || (strKey != "select" && strKey != "ignore")) {
                strCodeWhy = "unknown line " + Show(std::string(CountedText(*pLine))) +
                             " in [checker] (its keys: select, ignore)";
                bRead = false;
            } else {
                bRead = AddCodeList(strValue, strKey == "select" ? selection.vecSelect
                                                                 : selection.vecIgnore, strCodeWhy);
            }
            if (!bRead) {
                strWhy = std::to_string(pLine->nLine) + ": " + strCodeWhy;
                return false;
            }
        }
    }
    return true;
}

void ApplySelection(FolderReport& report, const RuleSelection& selection)
{
    if (selection.vecSelect.empty() && selection.vecIgnore.empty())
        return;
    std::vector<Finding>& vec = report.vecFindings;
    // Findings without a rule are kept whatever the lists say, and the rest keep their order. The
    // report's nExit is not touched here, so it has to be worked out afterwards, as CheckFiles
    // does.
    vec.erase(std::remove_if(vec.begin(), vec.end(), [&](const Finding& f) {
                  return f.pRule != nullptr && !IsSelected(selection, *f.pRule);
              }),
              vec.end());
}

} // namespace checker
