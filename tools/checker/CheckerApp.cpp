// vel_checker: checks a client folder's data files and reports, with file and
// line, everything that makes the client read less than the author wrote.
//
//   vel_checker [FOLDER]                       report
//   vel_checker [FOLDER] --json                what the client holds after loading
//   vel_checker [FOLDER] --mode N --effect NAME
//   vel_checker [FOLDER] --mode N --ani FILE TITLE
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include <vellogic/Version.h>

#include "tools/checker/CheckerApp.h"
#include "tools/checker/Checks.h"
#include "tools/checker/ClientState.h"
#include "tools/common/GbkText.h"
#include "tools/common/SafeFile.h"
#include "tools/common/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

const int kExitClean      = 0;
const int kExitFindings   = 1;
const int kExitUnreadable = 2;

const char kFooter[] =
    "Findings are printed as PATH:LINE: error|warning: message, with PATH below FOLDER as\n"
    "given, so editors and CI problem matchers can jump to them.\n"
    "\n"
    "Exit status:\n"
    "  0  clean: no findings (report), or done (--json, --effect, --ani)\n"
    "  1  findings\n"
    "  2  usage error, or a folder or data file that cannot be read (--json still prints\n"
    "     what the client would load)\n";

const char* const kClientFiles[] = {checker::kEffectFile1024, checker::kEffectFile800,
                                    checker::kChangeFile, checker::kSelectionFile};

// One client file as the checker read it.
struct ClientFile {
    const char*            pszName;
    toolsupport::InputFile input;
};

// Runs every check on the files read and prints the report; the exit status.
int Report(const std::string& strFolder, const std::vector<ClientFile>& vecFiles,
           std::ostream& out)
{
    checker::FindingList findings(strFolder);
    bool bAllRead = true;
    for (const ClientFile& file : vecFiles) {
        if (file.input.state == toolsupport::InputState::Read) {
            checker::CheckFile(file.pszName, file.input.strBytes, findings);
            continue;
        }
        bAllRead = false;
        findings.Add(file.pszName, 0, checker::Severity::Error, "%s: %s",
                     toolsupport::DescribeInput(file.input).c_str(),
                     checker::ConsequenceOfNoFile(file.pszName));
    }
    out << findings.Format();
    const size_t nShown = findings.ShownCount();
    if (nShown == 0) {
        out << strFolder << ": no findings in the four data files\n";
        return kExitClean;
    }
    out << nShown << " finding" << (nShown == 1 ? "" : "s") << " in " << strFolder << "\n";
    return bAllRead ? kExitFindings : kExitUnreadable;
}

// The path of a client file below the folder as the user gave it.
std::string ShownPath(const std::string& strFolder, const char* pszFile)
{
    return checker::FindingList(strFolder).ShownPath(pszFile);
}

} // namespace

namespace checker {

int RunChecker(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    CLI::App app{"Checks a client folder's data files (ini/My3DEffect1024.ini, "
                 "ini/My3DEffect800.ini, ini/EffectChange.ini, ini/AniSelection.ini)",
                 "vel_checker"};
    // Paths like /work/client are folders, not Windows-style options.
    app.allow_windows_style_options(false);
    app.footer(kFooter);
    app.set_version_flag("--version", "vel_checker " VELLOGIC_VERSION_STRING);
    std::string strFolder = ".";
    bool bJson = false;
    int nMode = 0;
    std::string strEffect;
    std::vector<std::string> vecAni;
    app.add_option("folder", strFolder, "the client folder, which holds ini/");
    app.add_flag("--json", bJson, "print what the client holds after loading, as JSON");
    CLI::Option* pMode = app.add_option("--mode", nMode, "screen mode for --effect or --ani")
                             ->check(CLI::Range(0, 2));
    CLI::Option* pEffect =
        app.add_option("--effect", strEffect, "effect name to resolve")->needs(pMode);
    CLI::Option* pAni = app.add_option("--ani", vecAni, "animation file and title to resolve")
                            ->expected(2)
                            ->needs(pMode);
    pEffect->excludes(pAni);
    pMode->excludes("--json");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int nStatus = app.exit(e, out, err);
        return nStatus == 0 ? kExitClean : kExitUnreadable;
    }
    if (pMode->count() > 0 && pEffect->count() == 0 && pAni->count() == 0) {
        err << "--mode needs --effect NAME or --ani FILE TITLE\n";
        return kExitUnreadable;
    }

    std::error_code ec;
    const fs::file_status status = fs::status(strFolder, ec);
    if (!fs::exists(status)) {
        err << strFolder << ": does not exist\n";
        return kExitUnreadable;
    }
    if (!fs::is_directory(status)) {
        err << strFolder << ": is not a folder\n";
        return kExitUnreadable;
    }
    // Each file is read once, without blocking and only when it is a regular
    // file; the library then loads a scratch copy of what was read, so its
    // debug log never lands in the client folder and a file the checker could
    // not read is absent for it, as it is for the client.
    // Opened relative to the folder, as the client opens them from its working folder.
    std::vector<ClientFile> vecFiles;
    for (const char* pszFile : kClientFiles)
        vecFiles.push_back(ClientFile{pszFile, toolsupport::ReadInputFileAt(strFolder, pszFile)});
    toolsupport::ScratchFolder scratch("vel-checker-");
    bool bAllRead = true;
    for (const ClientFile& file : vecFiles) {
        if (file.input.state != toolsupport::InputState::Read) {
            bAllRead = false;
            continue;
        }
        if (!scratch.Put(file.pszName, file.input.strBytes)) {
            err << "vel_checker: cannot write a scratch copy of " << file.pszName << "\n";
            return kExitUnreadable;
        }
    }
    if (!bJson && pEffect->count() == 0 && pAni->count() == 0)
        return Report(strFolder, vecFiles, out);

    for (const ClientFile& file : vecFiles)
        if (file.input.state != toolsupport::InputState::Read)
            err << ShownPath(strFolder, file.pszName) << ": "
                << toolsupport::DescribeInput(file.input) << ": "
                << checker::ConsequenceOfNoFile(file.pszName) << "\n";
    if (bJson)
        out << checker::ShowJson(checker::LoadedState()) << "\n";
    else if (pEffect->count() > 0)
        out << checker::ResolveEffect(nMode, toolsupport::Utf8ToGbk(strEffect));
    else
        out << checker::ResolveAni(nMode, toolsupport::Utf8ToGbk(vecAni[0]),
                                   toolsupport::Utf8ToGbk(vecAni[1]));
    return bAllRead ? kExitClean : kExitUnreadable;
}

} // namespace checker
