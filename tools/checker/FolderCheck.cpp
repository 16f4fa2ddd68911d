#include "tools/checker/FolderCheck.h"

#include <filesystem>
#include <system_error>

#include "tools/checker/Checks.h"
#include "tools/checker/Findings.h"
#include "tools/checker/Suppressions.h"
#include "tools/common/SafeFile.h"
#include "tools/common/ScratchFolder.h"

namespace fs = std::filesystem;

namespace checker {

namespace {

const char* const kClientFiles[] = {kEffectFile1024, kEffectFile800, kChangeFile, kSelectionFile};

// Why a folder cannot be checked; empty when it can.
std::string FolderProblem(const std::string& strFolder)
{
    std::error_code ec;
    const fs::file_status status = fs::status(strFolder, ec);
    if (!fs::exists(status))
        return "does not exist";
    if (!fs::is_directory(status))
        return "is not a folder";
    return "";
}

// The exit status of a checked folder: 2 when a file could not be read, else
// 1 when anything was found, else 0.
int ExitOf(const FolderReport& report)
{
    for (const SourceFile& file : report.vecFiles)
        if (!file.bRead)
            return 2;
    return report.vecFindings.empty() ? 0 : 1;
}

} // namespace

FolderReport CheckFolder(const std::string& strFolder, const std::function<void()>& whileLoaded)
{
    FolderReport report;
    report.strFolder = strFolder;
    report.strError = FolderProblem(strFolder);
    if (!report.strError.empty()) {
        report.nExit = 2;
        return report;
    }
    const fs::path folder = fs::absolute(strFolder);
    std::vector<toolsupport::InputFile> vecInputs;
    for (const char* pszFile : kClientFiles)
        vecInputs.push_back(toolsupport::ReadInputFile((folder / pszFile).string()));

    FindingSink sink;
    {
        // The library logs into "./debug/": a scratch working directory keeps
        // that out of the client folder, and a file the checker could not read
        // is absent for it, as it is for the client.
        toolsupport::ScratchFolder scratch("vel-checker-");
        for (size_t i = 0; i < vecInputs.size(); ++i) {
            if (vecInputs[i].state == toolsupport::InputState::Read &&
                !scratch.Put(kClientFiles[i], vecInputs[i].strBytes)) {
                report.strError = "cannot write a scratch copy of " + std::string(kClientFiles[i]);
                report.nExit = 2;
                return report;
            }
        }
        // First, so that the state's log holds what the library logged, not the checks' replays.
        if (whileLoaded)
            whileLoaded();
        for (size_t i = 0; i < vecInputs.size(); ++i) {
            const char* pszFile = kClientFiles[i];
            if (vecInputs[i].state == toolsupport::InputState::Read)
                CheckFile(pszFile, vecInputs[i].strBytes, sink);
            else
                sink.Add(pszFile, Place(), "VL101", "%s" VL_THEN "%s",
                         toolsupport::DescribeInput(vecInputs[i]).c_str(),
                         ConsequenceOfNoFile(pszFile));
        }
    }
    for (size_t i = 0; i < vecInputs.size(); ++i) {
        SourceFile file;
        file.strFile = kClientFiles[i];
        file.bRead = vecInputs[i].state == toolsupport::InputState::Read;
        if (file.bRead)
            file.strBytes = std::move(vecInputs[i].strBytes);
        report.vecFiles.push_back(std::move(file));
    }
    report.vecFindings = sink.Take();
    ApplySuppressions(report);
    report.nExit = ExitOf(report);
    return report;
}

} // namespace checker
