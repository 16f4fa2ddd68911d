#include "tools/checker/report/HtmlReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string_view>

#include <vellogic/Version.h>

#include "tools/checker/engine/Checks.h"
#include "tools/checker/engine/Findings.h"
#include "tools/checker/engine/JsonText.h"
#include "tools/checker/engine/SourceLines.h"
#include "tools/common/GbkText.h"

namespace checker {

namespace {

// The page's one script: it shows the filter bar (hidden without scripts) and
// hides the findings that the chosen file, severity and rule leave out. The
// page's content security policy lets only this text run (its SHA-256 below),
// so no text of a data file can ever run as a script.
const char kFilterScript[] = R"JS(
(function () {
  var bar = document.getElementById('filters');
  if (!bar) return;
  var items = Array.prototype.slice.call(document.querySelectorAll('li.finding'));
  var shown = document.getElementById('shown');
  var chosen = { file: '', severity: '', rule: '' };
  function apply() {
    var n = 0;
    items.forEach(function (li) {
      var keep = (!chosen.file || li.getAttribute('data-file') === chosen.file) &&
                 (!chosen.severity || li.getAttribute('data-severity') === chosen.severity) &&
                 (!chosen.rule || li.getAttribute('data-rule') === chosen.rule);
      li.hidden = !keep;
      if (keep) n++;
    });
    shown.textContent = n + ' of ' + items.length + ' findings shown';
  }
  bar.addEventListener('click', function (e) {
    var button = e.target.closest('button[data-key]');
    if (!button) return;
    var key = button.getAttribute('data-key');
    chosen[key] = button.getAttribute('data-value');
    bar.querySelectorAll('button[data-key="' + key + '"]').forEach(function (b) {
      b.setAttribute('aria-pressed', b === button ? 'true' : 'false');
    });
    apply();
  });
  var rule = document.getElementById('rule-filter');
  rule.addEventListener('change', function () { chosen.rule = rule.value; apply(); });
  bar.hidden = false;
  apply();
})();
)JS";

// base64 of the SHA-256 of kFilterScript, for the content security policy
// (a changed script that no longer matches is refused by the browser, which
// the browser checks see as a console error and filters that do nothing).
const char kFilterScriptHash[] = "sha256-DPFeDKj5aZVK496TRC7KSghia6b/PMEQgSP9IP61+aE=";

const char kStyle[] = R"CSS(
body { font: 15px/1.45 system-ui, sans-serif; color: #1a1a1a; background: #fff; margin: 0 1.5rem 3rem; }
h1 { font-size: 1.6rem; } h2 { font-size: 1.3rem; margin-top: 2.2rem; border-bottom: 1px solid #bbb; }
h3 { font-size: 1.1rem; margin-top: 1.6rem; }
table { border-collapse: collapse; margin: .5rem 0; }
th, td { border: 1px solid #c8c8c8; padding: .2rem .5rem; text-align: left; vertical-align: top; }
thead th { background: #eef1f5; }
tbody th[scope=rowgroup] { background: #f6f6f6; }
code, pre, .src { font-family: ui-monospace, monospace; font-size: 13px; }
.scroll { overflow-x: auto; }
.sev { display: inline-block; padding: 0 .4rem; border-radius: 3px; font-weight: 600; }
.sev-error { background: #a3001b; color: #fff; }
.sev-warning { background: #ffd966; color: #1a1a1a; }
ol.findings { list-style: none; padding: 0; }
li.finding { border: 1px solid #c8c8c8; border-radius: 4px; padding: .4rem .7rem; margin: .5rem 0; }
li.finding p { margin: .2rem 0; }
.context { background: #f6f6f6; padding: .3rem .5rem; margin: .3rem 0; overflow-x: auto; }
.context .here { background: #ffe9a8; }
mark.col { background: #b53b00; color: #fff; }
.ln { display: inline-block; min-width: 4.5em; color: #555; user-select: none; }
.esc { color: #8a0000; background: #fde8e8; }
.cut { color: #555; }
.missing { color: #6b3b00; background: #fff3e0; font-style: italic; }
.shadowed td { color: #555; background: #f3f3f3; }
ol.src { list-style: none; padding: 0; }
ol.src li:target, li.finding:target { outline: 3px solid #0a58ca; }
#filters { border: 1px solid #c8c8c8; padding: .5rem; border-radius: 4px; }
#filters button { font: inherit; margin: .1rem; padding: .1rem .5rem; border: 1px solid #777; background: #fff; color: #1a1a1a; border-radius: 3px; }
#filters button[aria-pressed=true] { background: #0a58ca; color: #fff; border-color: #0a58ca; }
figure { margin: 1rem 0; } figcaption { color: #333; }
section.view { content-visibility: auto; contain-intrinsic-size: auto 3000px; }
)CSS";

// Appends an HTML-safe form of a plain ASCII or UTF-8 character.
void AppendChar(std::string& out, char ch)
{
    switch (ch) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&#39;"; break;
    default: out += ch; break;
    }
}

// Whether a byte is a control byte (tab aside), which is shown escaped.
bool IsControl(unsigned char ch)
{
    return (ch < 0x20 && ch != '\t') || ch == 0x7F;
}

// Appends a byte as the visible escape \xHH; marked up when bMarkup.
void AppendEscape(std::string& out, unsigned char ch, bool bMarkup)
{
    char szHex[8];
    std::snprintf(szHex, sizeof(szHex), "\\x%02X", ch);
    if (bMarkup)
        out += "<span class=\"esc\">";
    out += szHex;
    if (bMarkup)
        out += "</span>";
}

// Appends GBK text (a data file's) as HTML text: GBK characters as
// themselves, control bytes and bytes that are no GBK character as \xHH, at
// most nMaxBytes of it (a cut is marked). bMarkup: escapes are marked up
// (text content); otherwise plain (attribute values, SVG text). The character
// that starts at byte nMark, if any, is marked (with bMarkup).
void AppendGbk(std::string& out, std::string_view str, bool bMarkup,
               size_t nMaxBytes = std::string_view::npos, size_t nMark = std::string_view::npos)
{
    size_t i = 0;
    while (i < str.size() && i < nMaxBytes) {
        if (bMarkup && i == nMark) {
            // The marked character (a GBK pair, or one byte), then the rest.
            const bool bPair = static_cast<unsigned char>(str[i]) >= 0x80 && i + 1 < str.size() &&
                               !toolsupport::GbkPairToUtf8(static_cast<unsigned char>(str[i]),
                                                           static_cast<unsigned char>(str[i + 1])).empty();
            const size_t nUsed = bPair ? 2 : 1;
            out += "<mark class=\"col\">";
            AppendGbk(out, str.substr(i, nUsed), true);
            out += "</mark>";
            AppendGbk(out, str.substr(i + nUsed), true, nMaxBytes - std::min(nMaxBytes, i + nUsed));
            return;
        }
        const unsigned char ch = static_cast<unsigned char>(str[i]);
        if (ch < 0x80) {
            if (IsControl(ch))
                AppendEscape(out, ch, bMarkup);
            else
                AppendChar(out, static_cast<char>(ch));
            ++i;
            continue;
        }
        if (i + 1 < str.size()) {
            const std::string strPair = toolsupport::GbkPairToUtf8(ch, static_cast<unsigned char>(str[i + 1]));
            if (!strPair.empty()) {
                out += strPair;
                i += 2;
                continue;
            }
        }
        AppendEscape(out, ch, bMarkup);
        ++i;
    }
    if (i < str.size())
        out += bMarkup ? "<span class=\"cut\">\xE2\x80\xA6 (cut)</span>" : "\xE2\x80\xA6";
}

// The code point of the bidirectional control (U+061C, U+200E, U+200F,
// U+202A-U+202E, U+2066-U+2069) whose UTF-8 bytes start str[i], or 0.
unsigned BidiControlAt(std::string_view str, size_t i)
{
    if (i + 1 < str.size() && str[i] == '\xD8' && str[i + 1] == '\x9C')
        return 0x061C;
    if (i + 2 >= str.size() || str[i] != '\xE2')
        return 0;
    const unsigned char ch2 = static_cast<unsigned char>(str[i + 1]);
    const unsigned char ch3 = static_cast<unsigned char>(str[i + 2]);
    const unsigned cp = 0x2000u + ((ch2 & 0x3Fu) << 6) + (ch3 & 0x3Fu);
    if ((ch3 & 0xC0) != 0x80 || (ch2 != 0x80 && ch2 != 0x81))
        return 0;
    const bool bBidi = cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
                       (cp >= 0x2066 && cp <= 0x2069);
    return bBidi ? cp : 0;
}

// Appends UTF-8 text (the checker's own, which may quote a data file, or a
// name the user gave) as HTML text: control bytes and bytes that are no
// UTF-8 as \xHH, and the controls
// that reorder text as \u{XXXX}, so that no name turns the paths around it.
void AppendUtf8(std::string& out, std::string_view str)
{
    for (size_t i = 0; i < str.size(); ++i) {
        const char ch = str[i];
        const unsigned cpBidi = BidiControlAt(str, i);
        if (cpBidi != 0) {
            char szCode[16];
            std::snprintf(szCode, sizeof(szCode), "\\u{%04X}", cpBidi);
            out += szCode;
            i += cpBidi == 0x061C ? 1 : 2;
        } else if (IsControl(static_cast<unsigned char>(ch)) || Utf8SequenceAt(str, i) == 0) {
            AppendEscape(out, static_cast<unsigned char>(ch), false);
        } else if (static_cast<unsigned char>(ch) >= 0x80) {
            const size_t nLen = Utf8SequenceAt(str, i);
            out.append(str.data() + i, nLen);
            i += nLen - 1;
        } else {
            AppendChar(out, ch);
        }
    }
}

// Appends the text as AppendUtf8 does, between two pieces of markup.
void AppendBetween(std::string& out, const char* pszBefore, std::string_view str, const char* pszAfter)
{
    out += pszBefore;
    AppendUtf8(out, str);
    out += pszAfter;
}

// Appends a number.
void AppendInt(std::string& out, long long n)
{
    char szNumber[24];
    std::snprintf(szNumber, sizeof(szNumber), "%lld", n);
    out += szNumber;
}

// Appends, when a view's table holds fewer rows than the client's, how many it shows.
void AppendCutNote(std::string& out, size_t nShown, size_t nAll)
{
    if (nShown >= nAll)
        return;
    out += "<p>The first ";
    AppendInt(out, static_cast<long long>(nShown));
    out += " of ";
    AppendInt(out, static_cast<long long>(nAll));
    out += " rows; <code>vel_checker FOLDER --state</code> shows them all.</p>";
}

// The id of a rule's help in the page ("rule-vl303").
std::string RuleId(const std::string& strCode)
{
    std::string str = "rule-" + strCode;
    for (char& ch : str)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return str;
}

// Appends a rule code as a link to its help in the page.
void AppendRuleLink(std::string& out, const std::string& strCode)
{
    out += "<a href=\"#" + RuleId(strCode) + "\">";
    AppendUtf8(out, strCode);
    out += "</a>";
}

// Appends the help of every rule the folders' findings name, each where its
// codes link to.
void AppendRuleHelp(std::string& out, const std::vector<FolderReport>& vecReports)
{
    std::vector<bool> vecUsed(Rules().size(), false);
    for (const FolderReport& report : vecReports)
        for (const Finding& finding : report.vecFindings)
            if (finding.pRule != nullptr)
                vecUsed[static_cast<size_t>(finding.pRule - Rules().data())] = true;
    out += "<section aria-labelledby=\"rules\"><h2 id=\"rules\">Rules</h2><dl>";
    for (size_t i = 0; i < vecUsed.size(); ++i) {
        if (!vecUsed[i])
            continue;
        const Rule& rule = Rules()[i];
        out += "<dt id=\"" + RuleId(rule.pszCode) + "\"><code>";
        AppendUtf8(out, rule.pszCode);
        out += "</code> ";
        AppendUtf8(out, rule.pszName);
        out += " (";
        out += SeverityWord(rule.severity);
        out += ")</dt><dd><p>";
        AppendUtf8(out, rule.pszSummary);
        out += "</p><p>";
        AppendUtf8(out, rule.pszHelp);
        out += "</p></dd>";
    }
    out += "</dl></section>";
}

// The rule code of a finding, or "" when it has none.
const char* CodeOf(const Finding& finding)
{
    return finding.pRule != nullptr && finding.pRule->pszCode != nullptr ? finding.pRule->pszCode : "";
}

// A file's lines by their editor line number.
struct IndexedFile {
    std::shared_ptr<const SourceText> pText;
    std::vector<const SourceLine*>    vecByNumber;   // [n]: line n, or null
    std::vector<char>                 vecShown;      // [n]: line n is listed in the sources
};

// The lines of each file of a report, read by the reader's line model (the
// view's, where it split the file already).
std::vector<IndexedFile> IndexFiles(const FolderReport& report, const ClientView* pView)
{
    std::vector<IndexedFile> vecFiles(report.vecFiles.size());
    for (size_t i = 0; i < report.vecFiles.size(); ++i) {
        if (!report.vecFiles[i].bRead)
            continue;
        IndexedFile& file = vecFiles[i];
        if (pView != nullptr) {
            const auto it = pView->mapTexts.find(report.vecFiles[i].strFile);
            if (it != pView->mapTexts.end())
                file.pText = it->second;
        }
        if (file.pText == nullptr)
            file.pText = std::make_shared<const SourceText>(report.vecFiles[i].strBytes);
        const std::vector<SourceLine>& vecLines = file.pText->Lines();
        const int nLast = vecLines.empty() ? 0 : vecLines.back().nLine;
        file.vecByNumber.assign(static_cast<size_t>(nLast) + 1, nullptr);
        file.vecShown.assign(static_cast<size_t>(nLast) + 1, 0);
        for (const SourceLine& line : vecLines)
            if (line.nLine > 0 && line.nLine <= nLast)
                file.vecByNumber[static_cast<size_t>(line.nLine)] = &line;
    }
    return vecFiles;
}

// The page's element id of a source line (nLine 0: of the file).
std::string LineId(size_t nFolder, int nFile, int nLine)
{
    std::string str = "L" + std::to_string(nFolder) + "-" + std::to_string(nFile);
    if (nLine > 0)
        str += "-" + std::to_string(nLine);
    return str;
}

// The line of a file, or null when the file was not read or has no such line.
const SourceLine* LineAt(const std::vector<IndexedFile>& vecFiles, int nFile, int nLine)
{
    if (nFile < 0 || static_cast<size_t>(nFile) >= vecFiles.size() || nLine <= 0)
        return nullptr;
    const IndexedFile& file = vecFiles[static_cast<size_t>(nFile)];
    if (static_cast<size_t>(nLine) >= file.vecByNumber.size())
        return nullptr;
    return file.vecByNumber[static_cast<size_t>(nLine)];
}

// The href of a source line, which is listed in the sources from now on;
// empty when the line is unknown.
std::string LinkTarget(std::vector<IndexedFile>& vecFiles, size_t nFolder, int nFile, int nLine)
{
    if (LineAt(vecFiles, nFile, nLine) == nullptr)
        return std::string();
    vecFiles[static_cast<size_t>(nFile)].vecShown[static_cast<size_t>(nLine)] = 1;
    return "#" + LineId(nFolder, nFile, nLine);
}

// Appends a link to a source line (listed in the sources from now on) around
// the already escaped text strHtml; the text alone when the line is unknown.
void AppendLineLink(std::string& out, std::vector<IndexedFile>& vecFiles, size_t nFolder,
                    int nFile, int nLine, const std::string& strHtml)
{
    const std::string strTarget = LinkTarget(vecFiles, nFolder, nFile, nLine);
    if (strTarget.empty())
        out += strHtml;
    else
        out += "<a href=\"" + strTarget + "\">" + strHtml + "</a>";
}

// Appends one numbered source line of a listing, the character at the
// 1-based byte column nColumn marked (0: none).
void AppendSourceLine(std::string& out, const SourceLine& line, int nColumn = 0)
{
    out += "<span class=\"ln\">";
    AppendInt(out, line.nLine);
    out += "</span>";
    AppendGbk(out, line.strLine, true, static_cast<size_t>(kMaxShownLineBytes),
              nColumn > 0 ? static_cast<size_t>(nColumn - 1) : std::string_view::npos);
}

// Appends the lines around a finding's line, that line and its column marked.
void AppendContext(std::string& out, const std::vector<IndexedFile>& vecFiles, int nFile, int nLine,
                   int nColumn)
{
    if (LineAt(vecFiles, nFile, nLine) == nullptr)
        return;
    out += "<pre class=\"context\">";
    for (int n = std::max(1, nLine - kContextLines); n <= nLine + kContextLines; ++n) {
        const SourceLine* pLine = LineAt(vecFiles, nFile, n);
        if (pLine == nullptr)
            continue;
        out += n == nLine ? "<span class=\"here\">" : "<span>";
        AppendSourceLine(out, *pLine, n == nLine ? nColumn : 0);
        out += "</span>\n";
    }
    out += "</pre>";
}

// Appends the summary: one row per folder, then the rules that were found.
void AppendSummary(std::string& out, const std::vector<FolderReport>& vecReports)
{
    out += "<section aria-labelledby=\"summary\"><h2 id=\"summary\">Summary</h2>"
           "<table><thead><tr><th scope=\"col\">Folder</th><th scope=\"col\">Errors</th>"
           "<th scope=\"col\">Warnings</th><th scope=\"col\">Suppressed</th>"
           "<th scope=\"col\">Exit status</th></tr></thead><tbody>";
    std::map<std::string, std::pair<const Rule*, size_t>> mapRules;
    for (const FolderReport& report : vecReports) {
        const size_t nErrors = ErrorCount(report);
        AppendBetween(out, "<tr><td>", report.strFolder, "</td><td>");
        AppendInt(out, static_cast<long long>(nErrors));
        out += "</td><td>";
        AppendInt(out, static_cast<long long>(report.vecFindings.size() - nErrors));
        out += "</td><td>";
        AppendInt(out, static_cast<long long>(report.nSuppressed));
        out += "</td><td>";
        AppendInt(out, report.nExit);
        out += report.nExit == 0 ? " (clean)" : report.nExit == 1 ? " (findings)" : " (unreadable)";
        out += "</td></tr>";
        for (const Finding& finding : report.vecFindings) {
            auto& entry = mapRules[CodeOf(finding)];
            entry.first = finding.pRule;
            ++entry.second;
        }
    }
    out += "</tbody></table>";
    if (!mapRules.empty()) {
        out += "<table><caption>Findings by rule</caption><thead><tr><th scope=\"col\">Rule</th>"
               "<th scope=\"col\">What it finds</th><th scope=\"col\">Findings</th></tr></thead><tbody>";
        for (const auto& [strCode, entry] : mapRules) {
            out += "<tr><td><code>";
            if (strCode.empty())
                AppendUtf8(out, "(none)");
            else
                AppendRuleLink(out, strCode);
            out += "</code>";
            if (entry.first != nullptr && entry.first->pszName != nullptr) {
                out += " ";
                AppendUtf8(out, entry.first->pszName);
            }
            out += "</td><td>";
            if (entry.first != nullptr && entry.first->pszSummary != nullptr)
                AppendUtf8(out, entry.first->pszSummary);
            out += "</td><td>";
            AppendInt(out, static_cast<long long>(entry.second));
            out += "</td></tr>";
        }
        out += "</tbody></table>";
    }
    out += "</section>";
}

// Appends one filter button.
void AppendFilterButton(std::string& out, const char* pszKey, const std::string& strValue,
                        const std::string& strLabel, bool bPressed)
{
    out += "<button type=\"button\" data-key=\"";
    out += pszKey;
    out += "\" data-value=\"";
    AppendUtf8(out, strValue);
    out += bPressed ? "\" aria-pressed=\"true\">" : "\" aria-pressed=\"false\">";
    AppendUtf8(out, strLabel);
    out += "</button>";
}

// What the page lists of the findings: at most kListedPlaces places of a
// cause and kMaxListedFindings in all, in the folders' order.
struct Listing {
    std::vector<std::vector<char>> vecListed;   // [folder][finding]: listed
    size_t                         nFolders = 0; // the folders listed before the page was full
};

// The findings the page lists.
Listing ListFindings(const std::vector<FolderReport>& vecReports)
{
    Listing listing;
    listing.vecListed.resize(vecReports.size());
    size_t nListed = 0;
    for (size_t f = 0; f < vecReports.size(); ++f) {
        if (nListed >= static_cast<size_t>(kMaxListedFindings))
            break;
        listing.nFolders = f + 1;
        const std::vector<Finding>& vecFindings = vecReports[f].vecFindings;
        listing.vecListed[f].assign(vecFindings.size(), 0);
        std::map<std::size_t, int> mapPlaces;
        for (size_t i = 0; i < vecFindings.size() && nListed < static_cast<size_t>(kMaxListedFindings); ++i) {
            if (++mapPlaces[vecFindings[i].nCause] > kListedPlaces)
                continue;
            listing.vecListed[f][i] = 1;
            ++nListed;
        }
    }
    return listing;
}

// How many of a folder's findings the page lists.
size_t ListedCount(const std::vector<char>& vecListed)
{
    return static_cast<size_t>(std::count(vecListed.begin(), vecListed.end(), 1));
}

// Appends the filter bar, hidden until the script shows it: a button for
// each file of a listed finding, the rules with their counts.
void AppendFilters(std::string& out, const std::vector<FolderReport>& vecReports,
                   const Listing& listing)
{
    std::vector<std::string> vecPaths;
    std::map<std::string, size_t> mapRules;
    for (size_t f = 0; f < vecReports.size(); ++f) {
        const FolderReport& report = vecReports[f];
        for (size_t i = 0; i < report.vecFindings.size(); ++i) {
            const Finding& finding = report.vecFindings[i];
            ++mapRules[CodeOf(finding)];
            if (f >= listing.nFolders || listing.vecListed[f][i] == 0)
                continue;
            const std::string strPath = ShownPath(report, finding.strFile);
            if (std::find(vecPaths.begin(), vecPaths.end(), strPath) == vecPaths.end())
                vecPaths.push_back(strPath);
        }
    }
    out += "<div id=\"filters\" hidden><p>File: ";
    AppendFilterButton(out, "file", "", "all files", true);
    for (const std::string& strPath : vecPaths)
        AppendFilterButton(out, "file", strPath, strPath, false);
    out += "</p><p>Severity: ";
    AppendFilterButton(out, "severity", "", "all", true);
    AppendFilterButton(out, "severity", "error", "errors", false);
    AppendFilterButton(out, "severity", "warning", "warnings", false);
    out += "</p><p><label for=\"rule-filter\">Rule:</label> <select id=\"rule-filter\">"
           "<option value=\"\">all rules</option>";
    for (const auto& [strCode, nCount] : mapRules) {
        out += "<option value=\"";
        AppendUtf8(out, strCode);
        out += "\">";
        AppendUtf8(out, strCode.empty() ? "(none)" : strCode);
        out += " (";
        AppendInt(out, static_cast<long long>(nCount));
        out += ")</option>";
    }
    out += "</select></p><p id=\"shown\" role=\"status\"></p></div>";
}

// Appends one finding with its link and, unless bBrief (a later place of a
// cause already shown in full), what the client does, the fix and the context.
void AppendFinding(std::string& out, const FolderReport& report, std::vector<IndexedFile>& vecFiles,
                   size_t nFolder, const Finding& finding, bool bBrief)
{
    const std::string strPath = ShownPath(report, finding.strFile);
    const char* pszSeverity = SeverityWord(finding.severity);
    const int nFile = FileIndex(report, finding.strFile);
    out += "<li class=\"finding\" data-file=\"";
    AppendUtf8(out, strPath);
    out += "\" data-severity=\"";
    out += pszSeverity;
    out += "\" data-rule=\"";
    AppendUtf8(out, CodeOf(finding));
    out += "\"><p>";
    std::string strWhere;
    AppendUtf8(strWhere, strPath);
    if (finding.nLine > 0) {
        strWhere += ":" + std::to_string(finding.nLine);
        if (finding.nColumn > 0)
            strWhere += ":" + std::to_string(finding.nColumn);
    }
    if (finding.nLine == 0 && nFile >= 0 && static_cast<size_t>(nFile) < vecFiles.size())
        // A finding on the file as a whole links to the file's listing.
        out += "<a href=\"#" + LineId(nFolder, nFile, 0) + "\">" + strWhere + "</a>";
    else
        AppendLineLink(out, vecFiles, nFolder, nFile, finding.nLine, strWhere);
    out += " <span class=\"sev sev-";
    out += pszSeverity;
    out += "\">";
    out += pszSeverity;
    out += "</span> ";
    AppendUtf8(out, finding.strMessage);
    if (*CodeOf(finding) != '\0') {
        out += " <code>[";
        AppendRuleLink(out, CodeOf(finding));
        out += "]</code>";
    }
    out += "</p>";
    if (bBrief) {
        out += "</li>";
        return;
    }
    if (!finding.strConsequence.empty())
        AppendBetween(out, "<p>The client: ", finding.strConsequence, "</p>");
    if (!finding.strFix.empty()) {
        AppendBetween(out, "<p>Fix: ", finding.strFix, "</p>");
    }
    AppendContext(out, vecFiles, nFile, finding.nLine, finding.nColumn);
    out += "</li>";
}

// Appends the listing of the source lines that the page links to, per file.
void AppendSources(std::string& out, const FolderReport& report, const std::vector<IndexedFile>& vecFiles,
                   size_t nFolder)
{
    out += "<h3>Source lines</h3><p>The lines that the findings and the tables above link to.</p>";
    for (size_t i = 0; i < report.vecFiles.size(); ++i) {
        out += "<h4 id=\"" + LineId(nFolder, static_cast<int>(i), 0) + "\">";
        AppendUtf8(out, ShownPath(report, report.vecFiles[i].strFile));
        out += "</h4>";
        if (!report.vecFiles[i].bRead) {
            out += "<p>Not read.</p>";
            continue;
        }
        const IndexedFile& file = vecFiles[i];
        out += "<ol class=\"src\">";
        bool bAny = false;
        for (size_t n = 1; n < file.vecShown.size(); ++n) {
            if (file.vecShown[n] == 0 || file.vecByNumber[n] == nullptr)
                continue;
            bAny = true;
            out += "<li id=\"" + LineId(nFolder, static_cast<int>(i), static_cast<int>(n)) + "\">";
            AppendSourceLine(out, *file.vecByNumber[n]);
            out += "</li>";
        }
        out += "</ol>";
        if (!bAny)
            out += "<p>No line of this file is linked.</p>";
    }
}

// Appends the three offsets of an effect entry.
void AppendOffsets(std::string& out, const int* aOffset)
{
    out += "(";
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            out += ", ";
        AppendInt(out, aOffset[i]);
    }
    out += ")";
}

// Appends the effect tables of the three modes side by side.
void AppendEffectTables(std::string& out, const FolderReport& report, const ClientView& view,
                        std::vector<IndexedFile>& vecFiles, size_t nFolder)
{
    out += "<h3>Effect tables</h3>";
    if (view.vecEffects.empty()) {
        out += "<p>All three tables are empty: every effect is passed on unchanged, without offsets.</p>";
        return;
    }
    out += "<div class=\"scroll\" role=\"region\" tabindex=\"0\" aria-label=\"Effect tables\"><table>"
           "<thead><tr><th scope=\"col\" rowspan=\"2\">Effect name</th>";
    for (int m = 0; m < kScreenModes; ++m) {
        out += "<th scope=\"colgroup\" colspan=\"2\">Mode ";
        AppendInt(out, m);
        out += " (";
        out += EffectFileOfMode(m);
        out += ")</th>";
    }
    out += "</tr><tr>";
    for (int m = 0; m < kScreenModes; ++m)
        out += "<th scope=\"col\">Substitute</th><th scope=\"col\">Offset (x, y, z)</th>";
    out += "</tr></thead><tbody>";
    int aFiles[kScreenModes];
    for (int m = 0; m < kScreenModes; ++m)
        aFiles[m] = FileIndex(report, EffectFileOfMode(m));
    for (const EffectRow& row : view.vecEffects) {
        out += "<tr><th scope=\"row\">";
        AppendGbk(out, row.strName, true);
        out += "</th>";
        for (int m = 0; m < kScreenModes; ++m) {
            const EffectCell& cell = row.aModes[m];
            if (!cell.bPresent) {
                out += "<td colspan=\"2\" class=\"missing\">not in this mode's table: passed on "
                       "under its own name, without offsets</td>";
                continue;
            }
            std::string strTitle;
            if (cell.strTitle.empty())
                strTitle = "(no Title: the name stays)";
            else
                AppendGbk(strTitle, cell.strTitle, true);
            out += "<td>";
            AppendLineLink(out, vecFiles, nFolder, aFiles[m], cell.nLine, strTitle);
            out += "</td><td>";
            AppendOffsets(out, cell.aOffset);
            out += "</td>";
        }
        out += "</tr>";
    }
    out += "</tbody></table></div>";
    AppendCutNote(out, view.vecEffects.size(), view.nEffectNames);
}

// Appends the change list.
void AppendChanges(std::string& out, const FolderReport& report, const ClientView& view,
                   std::vector<IndexedFile>& vecFiles, size_t nFolder)
{
    out += "<h3>Change list</h3>";
    if (view.vecChanges.empty()) {
        out += "<p>The change list is empty.</p>";
        return;
    }
    const int nFile = FileIndex(report, kChangeFile);
    out += "<ol class=\"changes\">";
    for (const ChangeRow& row : view.vecChanges) {
        std::string strName;
        AppendGbk(strName, row.strName, true);
        out += "<li>";
        AppendLineLink(out, vecFiles, nFolder, nFile, row.nLine, strName);
        out += "</li>";
    }
    out += "</ol>";
    AppendCutNote(out, view.vecChanges.size(), view.nChanges);
}

// The size of a selection cell as text.
std::string SizeText(const SelectionCell& cell)
{
    if (cell.nWidth == 0 && cell.nHeight == 0)
        return "frames' own";
    return std::to_string(cell.nWidth) + " \xC3\x97 " + std::to_string(cell.nHeight);
}

// The offset of a selection cell as text.
std::string OffsetText(const SelectionCell& cell)
{
    return "(" + std::to_string(cell.nOffsetX) + ", " + std::to_string(cell.nOffsetY) + ")";
}

// Appends the selection table by group, each mode's title, size and offset.
void AppendSelection(std::string& out, const FolderReport& report, const ClientView& view,
                     std::vector<IndexedFile>& vecFiles, size_t nFolder)
{
    out += "<h3>Animation selection</h3>";
    if (view.vecSelection.empty()) {
        out += "<p>The selection table is empty: every animation keeps its title, with the "
               "frames' own size and no offset.</p>";
        return;
    }
    const int nFile = FileIndex(report, kSelectionFile);
    out += "<div class=\"scroll\" role=\"region\" tabindex=\"0\" aria-label=\"Animation selection\"><table>"
           "<thead><tr><th scope=\"col\" rowspan=\"2\">Entry (mode-0 title)</th>";
    for (int m = 0; m < kScreenModes; ++m) {
        out += "<th scope=\"colgroup\" colspan=\"3\">Mode ";
        AppendInt(out, m);
        // The manager stores screen mode 2 as 1 (VL509).
        if (m == 2)
            out += " (never shown: the manager stores mode 2 as 1, so mode 2 shows the mode-1 values)";
        out += "</th>";
    }
    out += "</tr><tr>";
    for (int m = 0; m < kScreenModes; ++m)
        out += "<th scope=\"col\">Title</th><th scope=\"col\">Size</th><th scope=\"col\">Offset</th>";
    out += "</tr></thead>";
    const std::string* pGroup = nullptr;
    for (const SelectionRow& row : view.vecSelection) {
        if (pGroup == nullptr || *pGroup != row.strGroup) {
            if (pGroup != nullptr)
                out += "</tbody>";
            pGroup = &row.strGroup;
            out += "<tbody><tr><th scope=\"rowgroup\" colspan=\"10\">Group ";
            AppendGbk(out, row.strGroup, true);
            out += "</th></tr>";
        }
        out += row.bShadowed ? "<tr class=\"shadowed\"><th scope=\"row\">" : "<tr><th scope=\"row\">";
        std::string strKey;
        AppendGbk(strKey, row.strKey, true);
        AppendLineLink(out, vecFiles, nFolder, nFile, row.nLine, strKey);
        if (row.bShadowed)
            out += " (never found: an earlier entry has this title)";
        out += "</th>";
        for (int m = 0; m < kScreenModes; ++m) {
            const SelectionCell& cell = row.aModes[m];
            std::string strTitle;
            AppendGbk(strTitle, cell.strTitle, true);
            out += "<td>";
            AppendLineLink(out, vecFiles, nFolder, nFile, cell.nLine, strTitle);
            out += "</td><td>" + SizeText(cell) + "</td><td>" + OffsetText(cell) + "</td>";
        }
        out += "</tr>";
    }
    out += "</tbody></table></div>";
    AppendCutNote(out, view.vecSelection.size(), view.nSelection);
}

// Stroke colours of the groups in a picture (each at least 3:1 on white).
const char* const kGroupColours[] = {"#1f5fbf", "#b8420f", "#2e7d32", "#8e24aa",
                                     "#c2185b", "#00796b", "#6d4c41", "#455a64"};
const size_t kGroupColourCount = sizeof(kGroupColours) / sizeof(kGroupColours[0]);

// Layout of a picture, in pixels.
const double kPictureWidth  = 960.0;
const double kBoxArea       = 120.0;   // the largest box extent drawn
const double kCharWidth     = 7.0;     // a column of the 11 px labels, a wide glyph two
const double kLabelLine     = 17.0;    // room for the ascent and descent of any 11 px font
const double kTileGap       = 14.0;
const double kTilePad       = 6.0;     // room for the anchor's cross
const size_t kMaxLabelBytes = 24;

// Appends a number with one decimal.
void AppendCoord(std::string& out, double d)
{
    char szNumber[32];
    std::snprintf(szNumber, sizeof(szNumber), "%.1f", d);
    out += szNumber;
}

// The columns a data file's label takes as AppendGbk shows its first
// kMaxLabelBytes bytes: a GBK character two, an escape \xHH four, any other
// byte one, and one for the "…" of a cut.
size_t GbkLabelColumns(std::string_view strGbk)
{
    size_t nColumns = 0;
    size_t i = 0;
    while (i < strGbk.size() && i < kMaxLabelBytes) {
        const unsigned char ch = static_cast<unsigned char>(strGbk[i]);
        if (ch < 0x80) {
            nColumns += IsControl(ch) ? 4 : 1;
            ++i;
        } else if (i + 1 < strGbk.size() &&
                   !toolsupport::GbkPairToUtf8(ch, static_cast<unsigned char>(strGbk[i + 1])).empty()) {
            nColumns += 2;
            i += 2;
        } else {
            nColumns += 4;
            ++i;
        }
    }
    return nColumns + (i < strGbk.size() ? 1 : 0);
}

// The columns of the checker's own UTF-8 label: one a character.
size_t Utf8Columns(std::string_view str)
{
    size_t nColumns = 0;
    for (char ch : str)
        nColumns += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return nColumns;
}

// The width a tile's labels take: the wider of the title and the text.
double LabelWidth(const std::string& strGbk, const std::string& strText)
{
    return static_cast<double>(std::max(GbkLabelColumns(strGbk), Utf8Columns(strText))) * kCharWidth;
}

// Appends the opening of a label's text element at (dX, dY), drawn exactly
// nColumns columns wide whatever font the browser picks, so that the layout
// above never depends on the installed fonts.
void AppendLabelStart(std::string& out, const char* pszClass, double dX, double dY, size_t nColumns)
{
    out += "<text class=\"";
    out += pszClass;
    out += "\" x=\"";
    AppendCoord(out, dX);
    out += "\" y=\"";
    AppendCoord(out, dY);
    if (nColumns > 0) {
        out += "\" textLength=\"";
        AppendCoord(out, static_cast<double>(nColumns) * kCharWidth);
        out += "\" lengthAdjust=\"spacingAndGlyphs";
    }
    out += "\">";
}

// One box of a picture, laid out.
struct Tile {
    const SelectionRow* pRow = nullptr;
    size_t nColour = 0;
    double dMinX = 0, dMinY = 0, dMaxX = 0, dMaxY = 0;   // of the box and the origin, unscaled
    double dX = 0, dY = 0, dWidth = 0, dHeight = 0;       // the tile's place
};

// Appends one mode's picture: each entry's box at its offset from the
// anchor (a cross), all at one scale, each tile beside the next so that no
// label overlaps another; a colour key of the groups above.
void AppendPicture(std::string& out, const FolderReport& report, const ClientView& view, int nMode,
                   std::vector<IndexedFile>& vecFiles, size_t nFolder)
{
    const int nFile = FileIndex(report, kSelectionFile);
    std::vector<Tile> vecTiles;
    std::vector<const std::string*> vecGroups;
    size_t nNotDrawn = 0;
    for (const SelectionRow& row : view.vecSelection) {
        if (row.bShadowed)
            continue;
        if (vecTiles.size() == static_cast<size_t>(kMaxDrawnBoxes)) {
            ++nNotDrawn;
            continue;
        }
        Tile tile;
        tile.pRow = &row;
        size_t g = 0;
        while (g < vecGroups.size() && *vecGroups[g] != row.strGroup)
            ++g;
        if (g == vecGroups.size())
            vecGroups.push_back(&row.strGroup);
        tile.nColour = g % kGroupColourCount;
        const SelectionCell& cell = row.aModes[nMode];
        const double dX0 = cell.nOffsetX, dX1 = dX0 + cell.nWidth;
        const double dY0 = cell.nOffsetY, dY1 = dY0 + cell.nHeight;
        tile.dMinX = std::min({0.0, dX0, dX1});
        tile.dMinY = std::min({0.0, dY0, dY1});
        tile.dMaxX = std::max({0.0, dX0, dX1});
        tile.dMaxY = std::max({0.0, dY0, dY1});
        vecTiles.push_back(tile);
    }
    out += "<figure><figcaption>Mode ";
    AppendInt(out, nMode);
    if (vecTiles.empty()) {
        out += ": no selection entry to draw.</figcaption></figure>";
        return;
    }
    double dExtent = 1.0;
    for (const Tile& tile : vecTiles)
        dExtent = std::max({dExtent, tile.dMaxX - tile.dMinX, tile.dMaxY - tile.dMinY});
    const double dScale = std::min(1.0, kBoxArea / dExtent);
    out += ": each entry's real size drawn as a box at its offset from the anchor (the cross), ";
    if (dScale >= 1.0) {
        out += "one pixel per screen pixel";
    } else {
        char szScale[48];
        std::snprintf(szScale, sizeof(szScale), "scaled to %.3g %%", dScale * 100.0);
        out += szScale;
    }
    out += "; boxes of entries with the frames' own size are not drawn";
    if (nNotDrawn > 0) {
        out += "; the first ";
        AppendInt(out, kMaxDrawnBoxes);
        out += " entries only (";
        AppendInt(out, static_cast<long long>(nNotDrawn));
        out += " more in the table above)";
    }
    out += ".</figcaption>";

    // The colour key first, flowed across the width.
    std::string strBody;
    double dX = 0, dY = 0;
    for (size_t g = 0; g < vecGroups.size(); ++g) {
        std::string strLabel;
        AppendGbk(strLabel, *vecGroups[g], false, kMaxLabelBytes);
        const double dWidth = 18.0 + LabelWidth(*vecGroups[g], "") + kTileGap;
        if (dX > 0 && dX + dWidth > kPictureWidth) {
            dX = 0;
            dY += kLabelLine + 6.0;
        }
        strBody += "<rect x=\"";
        AppendCoord(strBody, dX);
        strBody += "\" y=\"";
        AppendCoord(strBody, dY + 2.0);
        strBody += "\" width=\"12\" height=\"12\" fill=\"";
        strBody += kGroupColours[g % kGroupColourCount];
        strBody += "\"/>";
        AppendLabelStart(strBody, "key", dX + 18.0, dY + 12.0, GbkLabelColumns(*vecGroups[g]));
        strBody += strLabel + "</text>";
        dX += dWidth;
    }
    dY += kLabelLine + 6.0 + kTileGap;

    // Then the tiles, flowed row by row.
    dX = 0;
    double dRowHeight = 0;
    for (Tile& tile : vecTiles) {
        const SelectionCell& cell = tile.pRow->aModes[nMode];
        const std::string strSize = SizeText(cell) + " " + OffsetText(cell);
        const double dBoxWidth = (tile.dMaxX - tile.dMinX) * dScale;
        const double dBoxHeight = (tile.dMaxY - tile.dMinY) * dScale;
        tile.dWidth = kTilePad + std::max(dBoxWidth, LabelWidth(cell.strTitle, strSize)) + kTileGap;
        tile.dHeight = kTilePad + dBoxHeight + 2 * kLabelLine + kTileGap;
        if (dX > 0 && dX + tile.dWidth > kPictureWidth) {
            dX = 0;
            dY += dRowHeight;
            dRowHeight = 0;
        }
        tile.dX = dX;
        tile.dY = dY;
        dX += tile.dWidth;
        dRowHeight = std::max(dRowHeight, tile.dHeight);

        const double dAnchorX = tile.dX + kTilePad - tile.dMinX * dScale;
        const double dAnchorY = tile.dY + kTilePad - tile.dMinY * dScale;
        const char* pszColour = kGroupColours[tile.nColour];
        // Each tile links to the line its mode's values come from.
        const std::string strTarget = LinkTarget(vecFiles, nFolder, nFile, cell.nLine);
        strBody += strTarget.empty() ? "<g class=\"tile\">" : "<a href=\"" + strTarget + "\"><g class=\"tile\">";
        if (cell.nWidth != 0 || cell.nHeight != 0) {
            // The real size goes with the box, so that its scale can be checked.
            strBody += "<rect class=\"box\" data-w=\"" + std::to_string(cell.nWidth) + "\" data-h=\"" +
                       std::to_string(cell.nHeight) + "\" x=\"";
            AppendCoord(strBody, dAnchorX + std::min(0.0, static_cast<double>(cell.nWidth)) * dScale +
                                     cell.nOffsetX * dScale);
            strBody += "\" y=\"";
            AppendCoord(strBody, dAnchorY + std::min(0.0, static_cast<double>(cell.nHeight)) * dScale +
                                     cell.nOffsetY * dScale);
            strBody += "\" width=\"";
            AppendCoord(strBody, std::fabs(static_cast<double>(cell.nWidth)) * dScale);
            strBody += "\" height=\"";
            AppendCoord(strBody, std::fabs(static_cast<double>(cell.nHeight)) * dScale);
            strBody += "\" fill=\"";
            strBody += pszColour;
            strBody += "\" fill-opacity=\"0.18\" stroke=\"";
            strBody += pszColour;
            strBody += "\"/>";
        }
        strBody += "<path d=\"M";
        AppendCoord(strBody, dAnchorX - 4);
        strBody += " ";
        AppendCoord(strBody, dAnchorY);
        strBody += "h8M";
        AppendCoord(strBody, dAnchorX);
        strBody += " ";
        AppendCoord(strBody, dAnchorY - 4);
        strBody += "v8\" stroke=\"#1a1a1a\"/>";
        for (int nLabel = 0; nLabel < 2; ++nLabel) {
            AppendLabelStart(strBody, "label", tile.dX + kTilePad,
                             tile.dY + kTilePad + dBoxHeight + (nLabel + 1) * kLabelLine,
                             nLabel == 0 ? GbkLabelColumns(cell.strTitle) : Utf8Columns(strSize));
            if (nLabel == 0)
                AppendGbk(strBody, cell.strTitle, false, kMaxLabelBytes);
            else
                strBody += strSize;
            strBody += "</text>";
        }
        strBody += strTarget.empty() ? "</g>" : "</g></a>";
    }
    dY += dRowHeight;
    out += "<div class=\"scroll\" role=\"region\" tabindex=\"0\" aria-label=\"Picture of mode ";
    AppendInt(out, nMode);
    out += "\"><svg xmlns=\"http://www.w3.org/2000/svg\" role=\"group\" id=\"picture-";
    AppendInt(out, static_cast<long long>(nFolder));
    out += "-";
    AppendInt(out, nMode);
    out += "\" aria-label=\"Selection boxes of mode ";
    AppendInt(out, nMode);
    out += "\" width=\"";
    AppendCoord(out, kPictureWidth);
    out += "\" height=\"";
    AppendCoord(out, dY);
    out += "\" viewBox=\"0 0 ";
    AppendCoord(out, kPictureWidth);
    out += " ";
    AppendCoord(out, dY);
    out += "\"><style>text{font:11px ui-monospace,monospace;fill:#1a1a1a}</style>";
    out += strBody;
    out += "</svg></div></figure>";
}

// Appends what the client makes of one folder.
void AppendView(std::string& out, const FolderReport& report, const ClientView& view,
                std::vector<IndexedFile>& vecFiles, size_t nFolder)
{
    if (!view.bStarted) {
        out += "<p>The library did not start on this folder, so there is nothing to show.</p>";
        return;
    }
    AppendEffectTables(out, report, view, vecFiles, nFolder);
    AppendChanges(out, report, view, vecFiles, nFolder);
    AppendSelection(out, report, view, vecFiles, nFolder);
    out += "<h3>Selection pictures</h3>";
    for (int m = 0; m < kScreenModes; ++m)
        AppendPicture(out, report, view, m, vecFiles, nFolder);
}

// Appends, when a folder has findings the page does not list, how many.
void AppendUnlistedNote(std::string& out, size_t nUnlisted)
{
    if (nUnlisted == 0)
        return;
    out += "<p class=\"unlisted\">";
    out += Grouped(nUnlisted);
    out += nUnlisted == 1 ? " more finding is" : " more findings are";
    out += " not listed: the page lists at most ";
    AppendInt(out, kListedPlaces);
    out += " places of one cause and ";
    out += Grouped(static_cast<size_t>(kMaxListedFindings));
    out += " findings in all. <code>--format json</code> lists every one.</p>";
}

// Appends the count of the folders from nFirst on, whose findings are not listed.
void AppendUnlistedFolders(std::string& out, const std::vector<FolderReport>& vecReports, size_t nFirst)
{
    size_t nFindings = 0;
    for (size_t f = nFirst; f < vecReports.size(); ++f)
        nFindings += vecReports[f].vecFindings.size();
    out += "<p class=\"unlisted\">The findings of the ";
    out += Grouped(vecReports.size() - nFirst);
    out += vecReports.size() - nFirst == 1 ? " folder" : " folders";
    out += " after these (";
    out += Grouped(nFindings);
    out += nFindings == 1 ? " finding" : " findings";
    out += ") are not listed: the page lists ";
    out += Grouped(static_cast<size_t>(kMaxListedFindings));
    out += " findings at most. The summary counts them; <code>--format json</code> lists every one.</p>";
}

} // namespace

std::string RenderHtml(const std::vector<FolderReport>& vecReports, const std::vector<ClientView>& vecViews)
{
    std::string out;
    out += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
           "style-src 'unsafe-inline'; script-src '";
    out += kFilterScriptHash;
    out += "'\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>vel_checker report: ";
    const size_t kTitleFolders = 5;
    for (size_t f = 0; f < vecReports.size() && f < kTitleFolders; ++f) {
        out += f > 0 ? ", " : "";
        AppendUtf8(out, vecReports[f].strFolder);
    }
    if (vecReports.size() > kTitleFolders)
        out += " and " + Grouped(vecReports.size() - kTitleFolders) + " more";
    out += "</title><style>";
    out += kStyle;
    out += "</style></head><body><header><h1>vel_checker report</h1><p>Made by vel_checker "
           VELLOGIC_VERSION_STRING ". Every finding below links to its line; the sections after the "
           "findings show what the client makes of each folder in each screen mode.</p></header><main>";
    AppendSummary(out, vecReports);
    out += "<section aria-labelledby=\"findings\"><h2 id=\"findings\">Findings</h2>";
    const Listing listing = ListFindings(vecReports);
    AppendFilters(out, vecReports, listing);
    // Each folder's findings, view and sources; the sources come last, as
    // the findings and the view choose the lines they list.
    std::vector<std::vector<IndexedFile>> vecIndexed;
    for (size_t f = 0; f < vecReports.size(); ++f)
        vecIndexed.push_back(f < static_cast<size_t>(kMaxViewedFolders)
                                 ? IndexFiles(vecReports[f], f < vecViews.size() ? &vecViews[f] : nullptr)
                                 : std::vector<IndexedFile>());   // no sources listed: no links
    // Once the page lists all it may, later folders are only counted.
    for (size_t f = 0; f < listing.nFolders; ++f) {
        const FolderReport& report = vecReports[f];
        const std::vector<char>& vecListed = listing.vecListed[f];
        AppendBetween(out, "<h3>", report.strFolder, "</h3>");
        if (!report.strError.empty())
            AppendBetween(out, "<p>Not checked: ", report.strError, ".</p>");
        if (report.vecFindings.empty()) {
            out += report.strError.empty() ? "<p>No findings.</p>" : "";
            continue;
        }
        // A cause that repeats is shown in full at its first places; the
        // others keep their link and message, so the page grows little with them.
        std::map<std::size_t, int> mapShown;
        out += "<ol class=\"findings\">";
        for (size_t i = 0; i < report.vecFindings.size(); ++i) {
            const Finding& finding = report.vecFindings[i];
            if (vecListed[i] != 0)
                AppendFinding(out, report, vecIndexed[f], f, finding,
                              ++mapShown[finding.nCause] > kFullPlaces);
        }
        out += "</ol>";
        AppendUnlistedNote(out, report.vecFindings.size() - ListedCount(vecListed));
    }
    if (listing.nFolders < vecReports.size())
        AppendUnlistedFolders(out, vecReports, listing.nFolders);
    out += "</section>";
    for (size_t f = 0; f < vecReports.size() && f < static_cast<size_t>(kMaxViewedFolders); ++f) {
        // Laid out only when scrolled to: a large client's tables would
        // otherwise slow the opening of the page and every filter click.
        out += "<section class=\"view\" aria-labelledby=\"view-" + std::to_string(f) + "\"><h2 id=\"view-" +
               std::to_string(f) + "\">What the client makes of ";
        AppendUtf8(out, vecReports[f].strFolder);
        out += "</h2>";
        if (f < vecViews.size())
            AppendView(out, vecReports[f], vecViews[f], vecIndexed[f], f);
        AppendSources(out, vecReports[f], vecIndexed[f], f);
        out += "</section>";
    }
    if (vecReports.size() > static_cast<size_t>(kMaxViewedFolders)) {
        out += "<p>What the client makes of the other ";
        out += Grouped(vecReports.size() - static_cast<size_t>(kMaxViewedFolders));
        out += " folders is not shown: the page shows it for the first ";
        AppendInt(out, kMaxViewedFolders);
        out += ". Check them in smaller groups to see it.</p>";
    }
    AppendRuleHelp(out, vecReports);
    out += "</main><script>";
    out += kFilterScript;
    out += "</script></body></html>\n";
    return out;
}

} // namespace checker
