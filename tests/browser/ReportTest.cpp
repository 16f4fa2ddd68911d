// What the client makes of a folder (ClientView), row by row with the line
// that defined each, and the HTML page's handling of texts from data files.
// The page's behaviour in a browser is checked by check-report.mjs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/common/TestSupport.h"
#include "tests/tools/CheckerRun.h"
#include "tools/checker/engine/ClientView.h"
#include "tools/checker/report/HtmlReport.h"

namespace {

using testsupport::CheckerRun;
using testsupport::ReadFile;
using testsupport::RunChecker;
using testsupport::WriteFile;

// Writes the files below the working directory and gives them as the checker reads them.
std::vector<checker::SourceFile> Client(const std::vector<std::pair<std::string, std::string>>& vecFiles)
{
    std::vector<checker::SourceFile> vecSources;
    for (const auto& [strName, strBytes] : vecFiles) {
        WriteFile(strName, strBytes);
        checker::SourceFile file;
        file.strFile = strName;
        file.bRead = true;
        file.strBytes = strBytes;
        vecSources.push_back(file);
    }
    return vecSources;
}

// The row of an effect name, or null.
const checker::EffectRow* EffectNamed(const checker::ClientView& view, const std::string& strName)
{
    for (const checker::EffectRow& row : view.vecEffects)
        if (row.strName == strName)
            return &row;
    return nullptr;
}

TEST(ClientView, EffectTablesSideBySideWithTheirDefiningLines)
{
    const checker::ClientView view = checker::ViewOfClient(Client({
        {"ini/My3DEffect1024.ini", "; effects\n[Fire]\nTitle=Fire01\nOffsetX=1\nOffsetY=2\nOffsetZ=3\n"
                                   "[Ice]\nOffsetY=-4\n[Fire]\nTitle=Fire02\n[]\n[Lost]\nTitle=x\n"},
        {"ini/My3DEffect800.ini", "[Fire]\r\nTitle=Fire01_s\r\n\r\n[Wind]\r\nOffsetZ=9\r\n"},
    }));
    ASSERT_TRUE(view.bStarted);
    // Every name of any table, in the tables' byte order; "Lost" comes after
    // a header with an empty name, which ends the read.
    ASSERT_EQ(view.vecEffects.size(), 3u);
    EXPECT_EQ(view.vecEffects[0].strName, "Fire");
    EXPECT_EQ(view.vecEffects[1].strName, "Ice");
    EXPECT_EQ(view.vecEffects[2].strName, "Wind");

    // The later section of a repeated name made the entry, and its header is the line.
    const checker::EffectRow& fire = view.vecEffects[0];
    EXPECT_EQ(fire.aModes[0].strTitle, "Fire02");
    EXPECT_EQ(fire.aModes[0].nLine, 9);
    for (int m = 1; m < 3; ++m) {
        EXPECT_TRUE(fire.aModes[m].bPresent);
        EXPECT_EQ(fire.aModes[m].strTitle, "Fire01_s");
        EXPECT_EQ(fire.aModes[m].nLine, 1);
    }
    const checker::EffectRow& ice = *EffectNamed(view, "Ice");
    EXPECT_TRUE(ice.aModes[0].bPresent);
    EXPECT_EQ(ice.aModes[0].aOffset[1], -4);
    EXPECT_EQ(ice.aModes[0].nLine, 7);
    EXPECT_FALSE(ice.aModes[1].bPresent);
    EXPECT_FALSE(ice.aModes[2].bPresent);
    const checker::EffectRow& wind = *EffectNamed(view, "Wind");
    EXPECT_FALSE(wind.aModes[0].bPresent);
    EXPECT_EQ(wind.aModes[2].aOffset[2], 9);
    EXPECT_EQ(wind.aModes[2].nLine, 4);
}

TEST(ClientView, ChangeListKeepsFileOrderAndLines)
{
    const checker::ClientView view = checker::ViewOfClient(Client({
        {"ini/EffectChange.ini", "; names\nGlow\n\n[NotASection]\nGlow\n"},
    }));
    ASSERT_EQ(view.vecChanges.size(), 3u);
    EXPECT_EQ(view.vecChanges[0].strName, "Glow");
    EXPECT_EQ(view.vecChanges[0].nLine, 2);
    EXPECT_EQ(view.vecChanges[1].strName, "[NotASection]");
    EXPECT_EQ(view.vecChanges[1].nLine, 4);
    EXPECT_EQ(view.vecChanges[2].nLine, 5);
}

TEST(ClientView, SelectionAsTheManagerResolvesItInEachMode)
{
    const checker::ClientView view = checker::ViewOfClient(Client({
        {"ini/AniSelection.ini",
         "[@PlayerFace.Ani]\n"
         "[One]\nAni0=Face1 64 80 0 0\nAni1=Face1s 48 60 0 -2\nAni2=Face1t 10 10 9 9\n"
         "[Two]\nAni0=Face2 64 80 3 4\nAni1=NULL 0 0 7 7\n"
         "[Again]\nAni0=Face1 1 1 1 1\n"
         "[@NpcFace.Ani]\n[Three]\nAni1=Big 30 40 0 0\nAni0=Npc1 20 20 0 0\n"},
    }));
    ASSERT_EQ(view.vecSelection.size(), 4u);
    const checker::SelectionRow& one = view.vecSelection[0];
    EXPECT_EQ(one.strGroup, "playerface.ani");
    EXPECT_EQ(one.strKey, "Face1");
    EXPECT_EQ(one.nLine, 2);
    EXPECT_FALSE(one.bShadowed);
    struct Expected {
        int         nMode;
        std::string strTitle;
        int         nWidth, nHeight, nOffsetX, nOffsetY, nLine;
    };
    // Mode 2 reads the mode-1 column, as the manager stores mode 2 as 1.
    for (const Expected& e : {Expected{0, "Face1", 64, 80, 0, 0, 3}, Expected{1, "Face1s", 48, 60, 0, -2, 4},
                              Expected{2, "Face1s", 48, 60, 0, -2, 4}}) {
        const checker::SelectionCell& cell = one.aModes[e.nMode];
        EXPECT_EQ(cell.strTitle, e.strTitle) << "mode " << e.nMode;
        EXPECT_EQ(cell.nWidth, e.nWidth) << "mode " << e.nMode;
        EXPECT_EQ(cell.nHeight, e.nHeight) << "mode " << e.nMode;
        EXPECT_EQ(cell.nOffsetX, e.nOffsetX) << "mode " << e.nMode;
        EXPECT_EQ(cell.nOffsetY, e.nOffsetY) << "mode " << e.nMode;
        EXPECT_EQ(cell.nLine, e.nLine) << "mode " << e.nMode;
    }
    // NULL keeps the title asked for; a 0 x 0 size takes mode 0's size and offset.
    const checker::SelectionCell& two = view.vecSelection[1].aModes[1];
    EXPECT_EQ(two.strTitle, "Face2");
    EXPECT_EQ(two.nWidth, 64);
    EXPECT_EQ(two.nOffsetX, 3);
    // A later entry of the same key is never found: the client gives the first one's values.
    const checker::SelectionRow& again = view.vecSelection[2];
    EXPECT_TRUE(again.bShadowed);
    EXPECT_EQ(again.nLine, 9);
    EXPECT_EQ(again.aModes[0].nWidth, 64);
    // The key line of a column, wherever it stands in the section.
    const checker::SelectionRow& three = view.vecSelection[3];
    EXPECT_EQ(three.strGroup, "npcface.ani");
    EXPECT_EQ(three.aModes[0].nLine, 14);
    EXPECT_EQ(three.aModes[1].nLine, 13);
    EXPECT_EQ(three.aModes[1].strTitle, "Big");
}

TEST(ClientView, HugeTablesKeepTheirFirstRowsAndCounts)
{
    const size_t nAll = checker::kMaxViewRows + 5;
    std::string strEffects;
    std::string strSelection = "[@a.ani]\n";
    for (size_t i = 0; i < nAll; ++i) {
        strEffects += "[e" + std::to_string(100000 + i) + "]\nOffsetX=1\n";
        strSelection += "[s]\nAni0=T" + std::to_string(i) + " 1 1 0 0\n";
    }
    const checker::ClientView view = checker::ViewOfClient(
        Client({{"ini/My3DEffect1024.ini", strEffects}, {"ini/AniSelection.ini", strSelection}}));
    EXPECT_EQ(view.nEffectNames, nAll);
    ASSERT_EQ(view.vecEffects.size(), checker::kMaxViewRows);
    EXPECT_EQ(view.vecEffects.back().aModes[0].nLine, static_cast<int>(2 * checker::kMaxViewRows - 1));
    EXPECT_EQ(view.nSelection, nAll);
    ASSERT_EQ(view.vecSelection.size(), checker::kMaxViewRows);
    EXPECT_EQ(view.vecSelection.back().aModes[0].strTitle, "T" + std::to_string(checker::kMaxViewRows - 1));
}

// The page for the folder below the working directory.
std::string PageOf(const std::string& strFolder, const std::vector<checker::Finding>& vecFindings)
{
    checker::FolderReport report;
    report.strFolder = strFolder;
    for (const char* pszFile : {"ini/My3DEffect1024.ini", "ini/My3DEffect800.ini", "ini/EffectChange.ini",
                                "ini/AniSelection.ini"}) {
        checker::SourceFile file;
        file.strFile = pszFile;
        file.strBytes = ReadFile(pszFile);
        file.bRead = !file.strBytes.empty();
        report.vecFiles.push_back(file);
    }
    report.vecFindings = vecFindings;
    report.nExit = vecFindings.empty() ? 0 : 1;
    const checker::ClientView view = checker::ViewOfClient(report.vecFiles);
    return checker::RenderHtml({report}, {view});
}

// The number of times a text occurs in another.
size_t Occurrences(const std::string& strIn, const std::string& strText)
{
    size_t n = 0;
    for (size_t i = strIn.find(strText); i != std::string::npos; i = strIn.find(strText, i + 1))
        ++n;
    return n;
}

TEST(HtmlReport, TextsOfDataFilesAreEscaped)
{
    for (const char* pszFile : {"My3DEffect1024.ini", "My3DEffect800.ini", "EffectChange.ini", "AniSelection.ini"})
        WriteFile(std::string("ini/") + pszFile,
                  ReadFile(std::string(VEL_HOSTILE_CLIENT) + "/ini/" + pszFile));
    checker::Finding finding;
    finding.strFile = "ini/EffectChange.ini";
    finding.nLine = 1;
    finding.nColumn = 2;
    finding.strMessage = "quotes <iframe src=\"javascript:x\"> and \x1b[31m";
    checker::Finding onGbk;
    onGbk.strFile = "ini/My3DEffect1024.ini";
    onGbk.nLine = 9;
    onGbk.nColumn = 2;
    const std::string strPage = PageOf("client\"><b>", {onGbk, finding});
    // The page's own script is the only one, and no element of a data file's text exists.
    EXPECT_EQ(Occurrences(strPage, "<script"), 1u);
    for (const char* pszRaw : {"<img", "<iframe", "<svg onload", "<svg/onload", "<b>", "onerror=\"", "onmouseover='"})
        EXPECT_EQ(strPage.find(pszRaw), std::string::npos) << pszRaw;
    EXPECT_NE(strPage.find("&lt;script&gt;window.__vlPwned=1&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(strPage.find("&lt;iframe src=&quot;javascript:x&quot;&gt;"), std::string::npos);
    // GBK as text, control bytes as visible escapes.
    EXPECT_NE(strPage.find("\xE7\x81\xAB\xE7\x90\x83\xE6\x9C\xAF"), std::string::npos);   // 火球术
    EXPECT_NE(strPage.find("red<span class=\"esc\">\\x1B</span>[31mtext<span class=\"esc\">\\x07</span>"),
              std::string::npos);
    EXPECT_EQ(strPage.find('\x1b'), std::string::npos);
    // The finding's column marked in its line, escaped like the rest.
    EXPECT_NE(strPage.find("<span class=\"here\"><span class=\"ln\">1</span>&lt;<mark class=\"col\">i</mark>frame"),
              std::string::npos);
    // A GBK character is marked whole.
    EXPECT_NE(strPage.find("[<mark class=\"col\">\xE7\x81\xAB</mark>\xE7\x90\x83\xE6\x9C\xAF]"),
              std::string::npos);
}

TEST(HtmlReport, ContextPerFindingIsBounded)
{
    // A file of 40,000 comment lines and one 100 KB line: the page shows a
    // finding's neighbours, the long line cut, and none of the rest.
    std::string strBig;
    for (int i = 1; i <= 40000; ++i)
        strBig += "; note" + std::to_string(i) + "\n";
    strBig += std::string(100000, 'x') + "\n";
    WriteFile("ini/My3DEffect1024.ini", strBig);
    checker::Finding finding;
    finding.strFile = "ini/My3DEffect1024.ini";
    finding.nLine = 40001;
    const std::string strOne = PageOf("c", {finding});
    EXPECT_NE(strOne.find("; note39999"), std::string::npos);
    EXPECT_EQ(strOne.find("; note39998"), std::string::npos);
    EXPECT_EQ(strOne.find(std::string(checker::kMaxShownLineBytes + 1, 'x')), std::string::npos);
    EXPECT_LT(strOne.size(), 40000u);
    // Twice the findings, about twice what they add.
    finding.nLine = 20000;
    const std::string strTwo = PageOf("c", {finding, finding});
    EXPECT_NE(strTwo.find("; note19998"), std::string::npos);
    EXPECT_EQ(strTwo.find("; note19997"), std::string::npos);
    EXPECT_LT(strTwo.size(), strOne.size() + 2000);

    // Eight places of one cause and one of another: the first places of each
    // cause in full, the later ones brief; every place is listed.
    std::vector<checker::Finding> vecFindings(9, finding);
    for (size_t i = 0; i < vecFindings.size(); ++i) {
        vecFindings[i].nLine = static_cast<int>(100 + i);
        vecFindings[i].nCause = i == 4 ? 2 : 1;
    }
    const std::string strMany = PageOf("c", vecFindings);
    EXPECT_EQ(Occurrences(strMany, "<li class=\"finding\""), 9u);
    EXPECT_EQ(Occurrences(strMany, "<pre class=\"context\">"), static_cast<size_t>(checker::kFullPlaces + 1));
}

TEST(HtmlReport, CommandLineGivesThePageWithTheExitStatusOfEveryFormat)
{
    WriteFile("clean/ini/My3DEffect1024.ini", "[Fire]\nTitle=Fire01\n");
    WriteFile("clean/ini/My3DEffect800.ini", "[Fire]\nTitle=Fire01\n");
    WriteFile("clean/ini/EffectChange.ini", "Fire01\n");
    WriteFile("clean/ini/AniSelection.ini", "[@a.ani]\n[e]\nAni0=T 1 1 0 0\n");
    for (const char* pszFile : {"My3DEffect1024.ini", "My3DEffect800.ini", "EffectChange.ini", "AniSelection.ini"})
        WriteFile(std::string("hostile/ini/") + pszFile, ReadFile(std::string(VEL_HOSTILE_CLIENT) + "/ini/" + pszFile));
    WriteFile("missing-file/ini/My3DEffect1024.ini", "[Fire]\n");
    struct Case {
        std::vector<std::string> vecFolders;
        int                      nExit;
    };
    for (const Case& c : {Case{{"clean"}, 0}, Case{{"hostile"}, 1}, Case{{"clean", "missing-file"}, 2},
                          Case{{"no-such-folder"}, 2}}) {
        std::vector<std::string> vecArgs = c.vecFolders;
        vecArgs.insert(vecArgs.end(), {"--format", "json"});
        const CheckerRun runJson = RunChecker(vecArgs);
        EXPECT_EQ(runJson.nStatus, c.nExit) << vecArgs[0];
        vecArgs.back() = "html";
        vecArgs.insert(vecArgs.end(), {"--output", "report.html"});
        EXPECT_EQ(RunChecker(vecArgs).nStatus, c.nExit) << vecArgs[0];
        const std::string strPage = ReadFile("report.html");
        size_t nFindings = 0;
        const nlohmann::json json = nlohmann::json::parse(runJson.strOut);
        for (const auto& folder : json["folders"])
            nFindings += folder["findings"].size();
        EXPECT_EQ(Occurrences(strPage, "<li class=\"finding\""), nFindings) << vecArgs[0];
        for (const std::string& strFolder : c.vecFolders)
            EXPECT_NE(strPage.find("<h3>" + strFolder + "</h3>"), std::string::npos) << strFolder;
    }
    EXPECT_NE(ReadFile("report.html").find("<h3>no-such-folder</h3><p>Not checked: "), std::string::npos);
    // Rule codes link to their help in the page; the mode-2 column says it is never shown.
    EXPECT_EQ(RunChecker({"missing-file", "--format", "html", "--output", "report.html"}).nStatus, 2);
    EXPECT_NE(ReadFile("report.html").find("[<a href=\"#rule-vl101\">VL101</a>]"), std::string::npos);
    EXPECT_NE(ReadFile("report.html").find("<dt id=\"rule-vl101\"><code>VL101</code> file-unreadable"),
              std::string::npos);
    EXPECT_EQ(RunChecker({"clean", "--format", "html", "--output", "report.html"}).nStatus, 0);
    EXPECT_NE(ReadFile("report.html").find("Mode 2 (never shown: the manager stores mode 2 as 1"),
              std::string::npos);
    // A file that is missing is a finding on the file as a whole: it links to the file's listing.
    EXPECT_EQ(RunChecker({"missing-file", "--format", "html", "--output", "report.html"}).nStatus, 2);
    EXPECT_NE(ReadFile("report.html").find("<a href=\"#L0-1\">missing-file/ini/My3DEffect800.ini</a>"),
              std::string::npos);
    EXPECT_NE(ReadFile("report.html").find("<h4 id=\"L0-1\">missing-file/ini/My3DEffect800.ini</h4><p>Not read.</p>"),
              std::string::npos);
    // The page is a file to open: without --output nothing is written.
    const CheckerRun run = RunChecker({"clean", "--format", "html"});
    EXPECT_EQ(run.nStatus, 2);
    EXPECT_EQ(run.strOut, "");
    EXPECT_NE(run.strErr.find("--format html needs --output FILE"), std::string::npos);
}

} // namespace
