// A stand-in for the checker's HTML and JSON output while its findings are
// not wired to the model: for each folder it reads the four files, fills a
// FolderReport by hand (a warning on every section header, an error on every
// line with a control byte, an error for each file not read), takes the
// client's view from the library, and writes the page, or the findings as
// JSON for the browser checks to count.
//
//   vel_report_driver FOLDER... --format html|json [--output FILE] [--headers-clean]
// --headers-clean: no warning on section headers (a page of a real folder's
// size, for timing).
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/checker/ClientView.h"
#include "tools/checker/HtmlReport.h"
#include "tools/checker/SourceLines.h"
#include "tools/common/GbkText.h"
#include "tools/common/SafeFile.h"
#include "tools/common/ScratchFolder.h"

namespace checker {

std::string ShownPath(const FolderReport& report, const std::string& strFile)
{
    std::string strFolder = report.strFolder;
    while (strFolder.size() > 1 && strFolder.back() == '/')
        strFolder.pop_back();
    return strFolder.empty() || strFolder == "." ? strFile : strFolder + "/" + strFile;
}

} // namespace checker

namespace {

const char* const kFiles[] = {"ini/My3DEffect1024.ini", "ini/My3DEffect800.ini",
                              "ini/EffectChange.ini", "ini/AniSelection.ini"};

const checker::Rule kHeaderRule = {"VL901", "driver-section-header", checker::Severity::Warning,
                                   "a section header (driver)", "made by the test driver"};
const checker::Rule kControlRule = {"VL902", "driver-control-byte", checker::Severity::Error,
                                    "a line with a control byte (driver)", "made by the test driver"};
const checker::Rule kUnreadRule = {"VL903", "driver-unread-file", checker::Severity::Error,
                                   "a file that was not read (driver)", "made by the test driver"};

// A finding of a rule at a line, its message quoting the line's text.
checker::Finding Make(const checker::Rule& rule, const char* pszFile, int nLine, std::string_view strText)
{
    checker::Finding finding;
    finding.pRule = &rule;
    finding.severity = rule.severity;
    finding.strFile = pszFile;
    finding.nLine = nLine;
    finding.nColumn = nLine > 0 ? 1 : 0;
    finding.nColumnChars = finding.nColumn;
    finding.strMessage = std::string(rule.pszSummary) + ": " + toolsupport::GbkToUtf8(std::string(strText));
    finding.strConsequence = "nothing (the driver's own finding)";
    return finding;
}

// Whether a text holds a control byte (tab aside).
bool HasControl(std::string_view str)
{
    for (char ch : str)
        if ((static_cast<unsigned char>(ch) < 0x20 && ch != '\t') || ch == 0x7F)
            return true;
    return false;
}

// The report and the client's view of one folder.
void ReportFolder(const std::string& strFolder, bool bHeaderFindings, checker::FolderReport& report,
                  checker::ClientView& view)
{
    namespace fs = std::filesystem;
    report.strFolder = strFolder;
    // Before the scratch folder becomes the working directory.
    const fs::path folder = fs::absolute(strFolder);
    toolsupport::ScratchFolder scratch("vel-report-driver-");
    for (const char* pszFile : kFiles) {
        const toolsupport::InputFile input = toolsupport::ReadInputFile((folder / pszFile).string());
        checker::SourceFile file;
        file.strFile = pszFile;
        file.bRead = input.state == toolsupport::InputState::Read;
        if (!file.bRead) {
            report.vecFindings.push_back(Make(kUnreadRule, pszFile, 0, toolsupport::DescribeInput(input)));
            report.vecFiles.push_back(file);
            continue;
        }
        file.strBytes = input.strBytes;
        scratch.Put(pszFile, file.strBytes);
        const checker::SourceText text(file.strBytes);
        for (const checker::SourceLine& line : text.Lines()) {
            if (bHeaderFindings && line.kind == checker::LineKind::Header)
                report.vecFindings.push_back(Make(kHeaderRule, pszFile, line.nLine, line.strText));
            if (HasControl(line.strText))
                report.vecFindings.push_back(Make(kControlRule, pszFile, line.nLine, line.strText));
        }
        report.vecFiles.push_back(file);
    }
    report.nExit = report.vecFindings.empty() ? 0 : 1;
    view = checker::ViewOfClient(report.vecFiles);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> vecFolders;
    std::string strFormat = "html";
    std::string strOutput;
    bool bHeaderFindings = true;
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        if (strArg == "--headers-clean")
            bHeaderFindings = false;
        else if (strArg == "--format" && i + 1 < argc)
            strFormat = argv[++i];
        else if (strArg == "--output" && i + 1 < argc)
            strOutput = argv[++i];
        else
            vecFolders.push_back(strArg);
    }
    std::vector<checker::FolderReport> vecReports(vecFolders.size());
    std::vector<checker::ClientView> vecViews(vecFolders.size());
    for (size_t i = 0; i < vecFolders.size(); ++i)
        ReportFolder(vecFolders[i], bHeaderFindings, vecReports[i], vecViews[i]);
    std::string strOut;
    if (strFormat == "json") {
        nlohmann::json findings = nlohmann::json::array();
        for (const checker::FolderReport& report : vecReports)
            for (const checker::Finding& finding : report.vecFindings)
                findings.push_back({{"file", checker::ShownPath(report, finding.strFile)},
                                    {"line", finding.nLine},
                                    {"rule", finding.pRule->pszCode}});
        strOut = nlohmann::json{{"findings", findings}}.dump(1, ' ', false,
                                                             nlohmann::json::error_handler_t::replace) + "\n";
    } else {
        strOut = checker::RenderHtml(vecReports, vecViews);
    }
    if (strOutput.empty()) {
        std::cout << strOut;
        return 0;
    }
    std::string strReason;
    if (!toolsupport::WriteOutputFile(strOutput, strOut, strReason)) {
        std::cerr << strOutput << ": " << strReason << "\n";
        return 2;
    }
    return 0;
}
