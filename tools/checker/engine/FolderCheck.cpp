#include "tools/checker/engine/FolderCheck.h"


#include "tools/checker/engine/Checks.h"
#include "tools/checker/engine/Findings.h"
#include "tools/checker/engine/Suppressions.h"
#include "tools/common/SafeFile.h"
#include "tools/common/ScratchFolder.h"


namespace checker {

namespace {

// Why a folder cannot be checked; empty when it can. The folder is looked up
// as its files are opened, so a path of any length the client runs in works.
std::string FolderProblem(const std::string& strFolder)
{
    std::string strReason;
    switch (toolsupport::FolderStateAt(strFolder, strReason)) {
    case toolsupport::InputState::Folder:
        return "";
    case toolsupport::InputState::Missing:
        return "does not exist";
    case toolsupport::InputState::Unreadable:
        return "cannot be opened: " + strReason;
    default:
        return "is not a folder";
    }
}

} // namespace

int FolderExit(const FolderReport& report)
{
    // An unread file is reported by VL101; ignoring that rule accepts the file's absence.
    for (const Finding& f : report.vecFindings)
        if (f.pRule != nullptr && std::string(f.pRule->pszCode) == "VL101")
            return 2;
    return report.vecFindings.empty() ? 0 : 1;
}

FolderInputs ReadFolder(const std::string& strFolder)
{
    FolderInputs inputs;
    inputs.strFolder = strFolder;
    inputs.strError = FolderProblem(strFolder);
    if (!inputs.strError.empty())
        return inputs;
    // Opened relative to the folder, as the client opens them from its working folder.
    for (const char* pszFile : kClientFiles)
        inputs.vecInputs.push_back(toolsupport::ReadInputFileAt(strFolder, pszFile));
    return inputs;
}

FolderReport CheckFolder(const std::string& strFolder, const std::function<void()>& whileLoaded)
{
    return CheckInputs(ReadFolder(strFolder), RuleSelection(), whileLoaded);
}

FolderReport CheckInputs(const FolderInputs& inputs, const RuleSelection& selection,
                         const std::function<void()>& whileLoaded)
{
    FolderReport report;
    report.strFolder = inputs.strFolder;
    report.strError = inputs.strError;
    if (!report.strError.empty()) {
        report.nExit = 2;
        return report;
    }
    const std::vector<toolsupport::InputFile>& vecInputs = inputs.vecInputs;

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
            file.strBytes = vecInputs[i].strBytes;
        report.vecFiles.push_back(std::move(file));
    }
    report.vecFindings = sink.Take();
    ApplySuppressions(report);
    ApplySelection(report, selection);
    report.nExit = FolderExit(report);
    return report;
}

} // namespace checker
