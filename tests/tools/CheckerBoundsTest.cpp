// The checker on hostile input: work that grows with the input's size only
// (suppression comments of many codes, files of many comments), quoted texts
// and report pages of bounded size, and outputs that never land inside a
// folder being checked. The inputs are the sizes that took minutes or made
// pages of hundreds of megabytes before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/common/TestSupport.h"
#include "tests/tools/CheckerRun.h"
#include "tools/checker/engine/FindingModel.h"
#include "tools/checker/engine/Findings.h"
#include "tools/checker/engine/Findings.h"
#include "tools/checker/engine/FolderCheck.h"
#include "tools/checker/report/HtmlReport.h"

namespace {

using testsupport::CheckerRun;
using testsupport::ReadFile;
using testsupport::RunChecker;
using testsupport::WriteFile;

// A small clean client below strFolder, with one file's bytes given.
void WriteClient(const std::string& strFolder, const std::string& strFile, const std::string& strBytes)
{
    const std::vector<std::pair<std::string, std::string>> vecClean = {
        {"ini/My3DEffect1024.ini", "[Fire]\nTitle=Fire01\nOffsetX=1\n"},
        {"ini/My3DEffect800.ini", "[Fire]\nTitle=Fire01_s\n"},
        {"ini/EffectChange.ini", "Fire01\n"},
        {"ini/AniSelection.ini", "[@PlayerFace.Ani]\n[One]\nAni0=Face1 64 80 0 0\n"},
    };
    for (const auto& [strName, strText] : vecClean)
        WriteFile(strFolder + "/" + strName, strName == strFile ? strBytes : strText);
}

// How often a text occurs in another.
size_t Occurrences(const std::string& strText, const std::string& strPart)
{
    size_t n = 0;
    for (size_t i = strText.find(strPart); i != std::string::npos; i = strText.find(strPart, i + 1))
        ++n;
    return n;
}

// The findings of one rule.
std::vector<const checker::Finding*> OfRule(const checker::FolderReport& report, const char* pszCode)
{
    std::vector<const checker::Finding*> vecFound;
    for (const checker::Finding& f : report.vecFindings)
        if (f.pRule != nullptr && std::string(f.pRule->pszCode) == pszCode)
            vecFound.push_back(&f);
    return vecFound;
}

// The targets of the page's links ("#id") that no element of the page has.
std::vector<std::string> BrokenLinks(const std::string& strPage)
{
    std::vector<std::string> vecBroken;
    const std::string strHref = "href=\"#";
    for (size_t i = strPage.find(strHref); i != std::string::npos; i = strPage.find(strHref, i + 1)) {
        const size_t nStart = i + strHref.size();
        const std::string strId = strPage.substr(nStart, strPage.find('"', nStart) - nStart);
        if (strPage.find("id=\"" + strId + "\"") == std::string::npos)
            vecBroken.push_back(strId);
    }
    return vecBroken;
}

// The longest line of a text.
size_t LongestLine(const std::string& strText)
{
    size_t nLongest = 0;
    std::istringstream in(strText);
    for (std::string strLine; std::getline(in, strLine);)
        nLongest = std::max(nLongest, strLine.size());
    return nLongest;
}

TEST(CheckerBounds, ALineOfManyCodesIsCheckedWithEveryColumn)
{
    // A GBK character before the codes: byte and character columns part.
    const size_t kCodes = 100000;
    std::string strLine = "; vl-disable-next-line \xD6\xD0";
    for (size_t i = 0; i < kCodes; ++i)
        strLine += " VL301";
    WriteClient("client", "ini/My3DEffect800.ini", "[Fire]\n" + strLine + "\nTitle=x\n");
    const checker::FolderReport report = checker::CheckFolder("client");
    // The GBK code names no rule; every VL301 accepts nothing on the next line.
    ASSERT_EQ(OfRule(report, "VL902").size(), 1u);
    const std::vector<const checker::Finding*> vecUnused = OfRule(report, "VL901");
    ASSERT_EQ(vecUnused.size(), kCodes);
    const int nFirst = static_cast<int>(std::string("; vl-disable-next-line \xD6\xD0 ").size()) + 1;
    for (size_t i : {size_t(0), size_t(1), kCodes - 1}) {
        EXPECT_EQ(vecUnused[i]->nLine, 2);
        EXPECT_EQ(vecUnused[i]->nColumn, nFirst + static_cast<int>(6 * i));
        EXPECT_EQ(vecUnused[i]->nColumnChars, nFirst - 1 + static_cast<int>(6 * i));
    }
    // Folded in the text form as columns of the one line.
    const CheckerRun run = RunChecker({"client"});
    EXPECT_NE(run.strOut.find("the same at columns 33, 39, 45 and 99,996 more places like this"),
              std::string::npos) << run.strOut.substr(0, 2000);
}

TEST(CheckerBounds, AFileOfManyCommentsIsCheckedWhole)
{
    // Every whole-file comment accepts the unknown key below it, and so all of them.
    const size_t kPairs = 100000;
    std::string strBytes = "[Fire]\n";
    for (size_t i = 0; i < kPairs; ++i)
        strBytes += "// vl-disable-file VL303\nFoo=1\n";
    strBytes += "; vl-disable-file VL304\n";
    WriteClient("client", "ini/My3DEffect800.ini", strBytes);
    const checker::FolderReport report = checker::CheckFolder("client");
    EXPECT_EQ(report.nSuppressed, kPairs);
    ASSERT_EQ(report.vecFindings.size(), 1u);
    EXPECT_EQ(report.vecFindings[0].pRule->pszCode, std::string("VL901"));
    EXPECT_EQ(report.vecFindings[0].nLine, static_cast<int>(2 * kPairs + 2));
}

struct SuggestionCase {
    const char* pszWritten;
    const char* pszSuggested;   // null: none
    bool        bSafe;
};

TEST(CheckerBounds, ACodeNearOneRuleGetsItAsAFix)
{
    const std::vector<SuggestionCase> vecCases = {
        {"vl303", "VL303", true},    // the letter case only
        {"VL3O3", "VL303", false},   // a letter for a digit
        {"Vl3033", "VL303", false},  // the case and a digit too many: no other rule as near
        {"VL30", nullptr, false},    // as near to VL301 as to VL309
        {"VLXYZW", nullptr, false},  // out of reach
    };
    std::string strLine = "; vl-disable-next-line";
    for (const SuggestionCase& c : vecCases)
        strLine += std::string(" ") + c.pszWritten;
    const std::string strBytes = "[Fire]\n" + strLine + "\nTitle=x\n";
    WriteClient("client", "ini/My3DEffect800.ini", strBytes);
    const checker::FolderReport report = checker::CheckFolder("client");
    const std::vector<const checker::Finding*> vecUnknown = OfRule(report, "VL902");
    ASSERT_EQ(vecUnknown.size(), vecCases.size());
    for (size_t i = 0; i < vecCases.size(); ++i) {
        const SuggestionCase& c = vecCases[i];
        const checker::Finding& f = *vecUnknown[i];
        SCOPED_TRACE(c.pszWritten);
        if (c.pszSuggested == nullptr) {
            EXPECT_TRUE(f.vecFixes.empty());
            EXPECT_EQ(f.strFix, "");
            continue;
        }
        EXPECT_EQ(f.strFix, std::string("did you mean \"") + c.pszSuggested + "\"?");
        ASSERT_EQ(f.vecFixes.size(), 1u);
        EXPECT_EQ(f.vecFixes[0].bSafe, c.bSafe);
        ASSERT_EQ(f.vecFixes[0].vecEdits.size(), 1u);
        // The edit replaces exactly the written code in the file's bytes.
        const checker::Edit& edit = f.vecFixes[0].vecEdits[0];
        EXPECT_EQ(strBytes.substr(edit.nBegin, edit.nEnd - edit.nBegin), c.pszWritten);
        EXPECT_EQ(edit.strBytes, c.pszSuggested);
        EXPECT_EQ(static_cast<int>(edit.nBegin) - 7, f.nColumn - 1);   // line 2 starts after "[Fire]\n"
    }
}

TEST(CheckerBounds, AHugeKeyOrValueIsQuotedInPartWithItsLength)
{
    const std::string strKey(1000000, 'K');
    WriteClient("client", "ini/My3DEffect800.ini",
                "[Fire]\n" + strKey + "=1\nTitle=" + std::string(1000000, 'V') + "\x01\n");
    const checker::FolderReport report = checker::CheckFolder("client");
    ASSERT_FALSE(report.vecFindings.empty());
    bool bKeyQuoted = false;
    for (const checker::Finding& f : report.vecFindings) {
        EXPECT_LT(f.strMessage.size() + f.strConsequence.size() + f.strFix.size(), 1000u)
            << f.strMessage.substr(0, 200);
        bKeyQuoted = bKeyQuoted ||
                     f.strMessage.find("\"" + strKey.substr(0, checker::kMaxShownChars) +
                                       "\xE2\x80\xA6\" (1,000,000 bytes)") != std::string::npos;
    }
    EXPECT_TRUE(bKeyQuoted);
    // Every form stays a page of short lines.
    for (const char* pszFormat : {"text", "json", "sarif"}) {
        const CheckerRun run = RunChecker({"client", "--format", pszFormat});
        EXPECT_EQ(run.nStatus, 1);
        EXPECT_LT(run.strOut.size(), 40000u) << pszFormat;
        EXPECT_LT(LongestLine(run.strOut), 2000u) << pszFormat;
    }
    ASSERT_EQ(RunChecker({"client", "--format", "html", "--output", "page.html"}).nStatus, 1);
    EXPECT_LT(ReadFile("page.html").size(), 200000u);
}

TEST(CheckerBounds, ALongGbkTextIsCutAfterWholeCharacters)
{
    // 100 double-byte characters ("\xBB\xF0" is GBK for U+706B): 80 of them shown, never half of one.
    std::string strFire;
    for (int i = 0; i < checker::kMaxShownChars; ++i)
        strFire += "\xE7\x81\xAB";
    std::string strGbk;
    for (int i = 0; i < 100; ++i)
        strGbk += "\xBB\xF0";
    EXPECT_EQ(checker::Show(strGbk), "\"" + strFire + "\xE2\x80\xA6\" (200 bytes)");
    // Exactly kMaxShownChars characters are quoted whole.
    EXPECT_EQ(checker::Show(strGbk.substr(0, 2 * checker::kMaxShownChars)), "\"" + strFire + "\"");
}

TEST(CheckerBounds, TheHtmlPageListsABoundedPartAndCountsTheRest)
{
    // 1,000,000 lines with no "=", 2 MB: one cause.
    std::string strBytes = "[Fire]\n";
    for (int i = 0; i < 1000000; ++i)
        strBytes += "x\n";
    WriteClient("client", "ini/My3DEffect800.ini", strBytes);
    CheckerRun run = RunChecker({"client", "--format", "html", "--output", "page.html"});
    EXPECT_EQ(run.nStatus, 1);
    std::string strPage = ReadFile("page.html");
    EXPECT_LT(strPage.size(), 20u * 1000 * 1000);
    EXPECT_EQ(Occurrences(strPage, "<li class=\"finding\""), static_cast<size_t>(checker::kListedPlaces));
    EXPECT_NE(strPage.find("999,950 more findings are not listed"), std::string::npos);

    // Several causes: each listed up to its bound; JSON keeps every finding.
    strBytes = "[Fire]\n";
    for (int i = 0; i < 300; ++i)
        strBytes += "x\nFoo=1\nTitle=a\n";
    WriteClient("client", "ini/My3DEffect800.ini", strBytes);
    ASSERT_EQ(RunChecker({"client", "--format", "html", "--output", "page.html"}).nStatus, 1);
    strPage = ReadFile("page.html");
    EXPECT_EQ(Occurrences(strPage, "data-rule=\"VL301\""), static_cast<size_t>(checker::kListedPlaces));
    EXPECT_EQ(Occurrences(strPage, "data-rule=\"VL303\""), static_cast<size_t>(checker::kListedPlaces));
    EXPECT_EQ(Occurrences(strPage, "data-rule=\"VL304\""), static_cast<size_t>(checker::kListedPlaces));
    run = RunChecker({"client", "--format", "json"});
    EXPECT_EQ(nlohmann::json::parse(run.strOut)["folders"][0]["findings"].size(), 899u);
}

TEST(CheckerBounds, ThePageOfManyFoldersStaysSmall)
{
    // Each folder of 40 findings of one cause, and a view of its own; a
    // missing file is a finding about the whole file, which links to its listing.
    std::string strBytes = "[Fire]\n";
    for (int i = 0; i < 39; ++i)
        strBytes += "x\n";
    WriteClient("client", "ini/My3DEffect800.ini", strBytes);
    std::filesystem::remove("client/ini/EffectChange.ini");
    const size_t kFolders = 1000;
    std::vector<std::string> vecArgs(kFolders, "client");
    vecArgs.insert(vecArgs.end(), {"--format", "html", "--output", "page.html"});
    ASSERT_EQ(RunChecker(vecArgs).nStatus, 2);
    const std::string strPage = ReadFile("page.html");
    EXPECT_LT(strPage.size(), 4u * 1000 * 1000);
    EXPECT_EQ(BrokenLinks(strPage), std::vector<std::string>());
    EXPECT_EQ(Occurrences(strPage, "<li class=\"finding\""), static_cast<size_t>(checker::kMaxListedFindings));
    EXPECT_EQ(Occurrences(strPage, "<section class=\"view\""), static_cast<size_t>(checker::kMaxViewedFolders));
    EXPECT_NE(strPage.find("The findings of the 950 folders after these (38,000 findings) are not listed"),
              std::string::npos);
}

#ifndef _WIN32
// Names are bytes here; the Windows build takes them in the code page.
TEST(CheckerBounds, ANameThatReordersTextIsShownEscapedInThePage)
{
    const std::string strFolder = "left\xE2\x80\xAEthgir\xFF";
    WriteClient(strFolder, "ini/EffectChange.ini", "[Fx]\n");
    ASSERT_EQ(RunChecker({strFolder, "--format", "html", "--output", "page.html"}).nStatus, 1);
    const std::string strPage = ReadFile("page.html");
    EXPECT_EQ(strPage.find("\xE2\x80\xAE"), std::string::npos);
    EXPECT_EQ(strPage.find('\xFF'), std::string::npos);
    EXPECT_NE(strPage.find("<h3>left\\u{202E}thgir\\xFF</h3>"), std::string::npos);
}

TEST(CheckerBounds, AnOutputInsideAFolderBeingCheckedIsRefused)
{
    WriteClient("client", "ini/EffectChange.ini", "[Fx]\n");
    WriteFile("client/ani/PlayerFace.Ani", "frames");
    std::error_code ec;
    std::filesystem::create_directory_symlink("client/ani", "ani-link", ec);
    ASSERT_FALSE(ec);
    for (const char* pszOutput : {"client/ani/PlayerFace.Ani", "ani-link/PlayerFace.Ani",
                                  "client/ani/new-report.json", "client/report.json"}) {
        const CheckerRun run = RunChecker({"client", "--format", "json", "--output", pszOutput});
        EXPECT_EQ(run.nStatus, 2) << pszOutput;
        EXPECT_NE(run.strErr.find("is inside a folder to check (client): not written"), std::string::npos)
            << run.strErr;
    }
    EXPECT_EQ(ReadFile("client/ani/PlayerFace.Ani"), "frames");
    EXPECT_FALSE(std::filesystem::exists("client/ani/new-report.json"));
    // Beside the folder is fine; an empty name is a usage error.
    EXPECT_EQ(RunChecker({"client", "--format", "json", "--output", "report.json"}).nStatus, 1);
    const CheckerRun empty = RunChecker({"client", "--output", ""});
    EXPECT_EQ(empty.nStatus, 2);
    EXPECT_EQ(empty.strOut, "");
    EXPECT_NE(empty.strErr.find("--output \"\" names no file"), std::string::npos) << empty.strErr;
}
#endif

} // namespace
