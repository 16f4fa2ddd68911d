#include "tools/checker/engine/FolderCheck.h"

#include <algorithm>
#include <iterator>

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

// Adds the caller's findings to the checks', each file's as one more cause,
// and puts them all back in file, line and column order.
void AddCallersFindings(FolderReport& report, std::vector<Finding> vecCallers)
{
    if (vecCallers.empty())
        return;
    std::size_t nNextCause = 0;
    for (const Finding& finding : report.vecFindings)
        nNextCause = std::max(nNextCause, finding.nCause + 1);
    for (Finding& finding : vecCallers) {
        finding.nCause = nNextCause + static_cast<std::size_t>(FileIndex(report, finding.strFile) + 1);
        report.vecFindings.push_back(std::move(finding));
    }
    std::stable_sort(report.vecFindings.begin(), report.vecFindings.end(),
                     [&report](const Finding& a, const Finding& b) {
                         const auto nA = static_cast<std::size_t>(FileIndex(report, a.strFile));
                         const auto nB = static_cast<std::size_t>(FileIndex(report, b.strFile));
                         if (nA != nB)
                             return nA < nB;
                         return a.nLine != b.nLine ? a.nLine < b.nLine : a.nColumn < b.nColumn;
                     });
}

// Checks the named files from their bytes as read (vecNames[i] is one of
// kClientFiles, in check order), adds the caller's findings, then applies
// the suppressions and the rule selection. vecMemos[i], where given, is the
// memo of file i's checks; a file whose vecChecked[i] is false is only put
// where the others' checks read it.
FolderReport CheckFiles(const std::string& strFolder, const std::vector<const char*>& vecNames,
                        std::vector<toolsupport::InputFile> vecInputs,
                        std::vector<Finding> vecCallers, const RuleSelection& selection,
                        const std::function<void()>& whileLoaded,
                        const std::vector<CheckMemo*>& vecMemos = {},
                        const std::vector<bool>& vecChecked = {})
{
    // Whether file i is checked and reported, not only there for the others' checks.
    auto checked = [&vecChecked](std::size_t i) { return i >= vecChecked.size() || vecChecked[i]; };
    FolderReport report;
    report.strFolder = strFolder;

    FindingSink sink;
    {
        // The library logs into "./debug/": a scratch working directory keeps
        // that out of the client folder, and a file the checker could not read
        // is absent for it, as it is for the client.
        toolsupport::ScratchFolder scratch("vel-checker-");
        for (size_t i = 0; i < vecInputs.size(); ++i) {
            if (vecInputs[i].state == toolsupport::InputState::Read &&
                !scratch.Put(vecNames[i], vecInputs[i].strBytes)) {
                report.strError = "cannot write a scratch copy of " + std::string(vecNames[i]);
                report.nExit = 2;
                return report;
            }
        }
        // First, so that the state's log holds what the library logged, not the checks' replays.
        if (whileLoaded)
            whileLoaded();
        try {
            for (size_t i = 0; i < vecInputs.size(); ++i) {
                const char* pszFile = vecNames[i];
                if (!checked(i))
                    continue;
                if (vecInputs[i].state == toolsupport::InputState::Read)
                    CheckFile(pszFile, vecInputs[i].strBytes, sink, i < vecMemos.size() ? vecMemos[i] : nullptr);
                else
                    sink.Add(pszFile, Place(), "VL101", "%s" VL_THEN "%s",
                             toolsupport::DescribeInput(vecInputs[i]).c_str(),
                             ConsequenceOfNoFile(pszFile));
            }
        } catch (const ReplayError& e) {
            // Findings of a read that never happened would say "clean".
            report.strError = e.what();
            report.nExit = 2;
            return report;
        }
    }
    for (size_t i = 0; i < vecInputs.size(); ++i) {
        if (!checked(i))
            continue;
        SourceFile file;
        file.strFile = vecNames[i];
        file.bRead = vecInputs[i].state == toolsupport::InputState::Read;
        if (file.bRead)
            file.strBytes = vecInputs[i].strBytes;
        report.vecFiles.push_back(std::move(file));
    }
    report.vecFindings = sink.Take();
    AddCallersFindings(report, std::move(vecCallers));
    ApplySuppressions(report);
    ApplySelection(report, selection);
    report.nExit = FolderExit(report);
    return report;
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
    if (!inputs.strError.empty()) {
        FolderReport report;
        report.strFolder = inputs.strFolder;
        report.strError = inputs.strError;
        report.nExit = 2;
        return report;
    }
    const std::vector<const char*> vecNames(std::begin(kClientFiles), std::end(kClientFiles));
    return CheckFiles(inputs.strFolder, vecNames, inputs.vecInputs, {}, selection, whileLoaded);
}

FolderReport CheckGivenFiles(const std::string& strFolder, std::vector<GivenFile> vecGiven,
                             const std::function<void()>& whileLoaded,
                             const RuleSelection& selection)
{
    // In check order; kClientFiles' own names, which the checks take.
    std::vector<const char*> vecNames;
    std::vector<toolsupport::InputFile> vecInputs;
    std::vector<Finding> vecCallers;
    std::vector<CheckMemo*> vecMemos;
    std::vector<bool> vecChecked;
    for (const char* pszFile : kClientFiles)
        for (GivenFile& given : vecGiven)
            if (given.strFile == pszFile) {
                vecNames.push_back(pszFile);
                vecInputs.push_back(std::move(given.input));
                vecMemos.push_back(given.pMemo);
                vecChecked.push_back(given.bChecked);
                for (Finding& finding : given.vecFindings)
                    vecCallers.push_back(std::move(finding));
                break;
            }
    return CheckFiles(strFolder, vecNames, std::move(vecInputs), std::move(vecCallers), selection,
                      whileLoaded, vecMemos, vecChecked);
}

std::vector<std::string> FilesDependingOn(const std::string& strFile)
{
    // Each file's checks replay the client's read of that file alone, and
    // the change list's names are looked up in the effect tables.
    if (strFile == kEffectFile1024 || strFile == kEffectFile800)
        return {strFile, kChangeFile};
    return {strFile};
}

std::vector<std::string> FilesReadBy(const std::string& strFile)
{
    if (strFile == kChangeFile)
        return {kEffectFile1024, kEffectFile800};
    return {};
}

} // namespace checker
