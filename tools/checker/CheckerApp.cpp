// vel_checker: checks a client folder's data files and reports, with file and
// line, everything that makes the client read less than the author wrote.
//
//   vel_checker [FOLDER]                       report; exit 0 clean, 1 findings, 2 unreadable
//   vel_checker [FOLDER] --json                what the client holds after loading
//   vel_checker [FOLDER] --mode N --effect NAME
//   vel_checker [FOLDER] --mode N --ani FILE TITLE
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/checker/CheckerApp.h"
#include "tools/checker/Checks.h"
#include "tools/checker/ClientState.h"
#include "tools/common/GbkText.h"
#include "tools/common/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

const int kExitClean      = 0;
const int kExitFindings   = 1;
const int kExitUnreadable = 2;

const char* const kClientFiles[] = {checker::kEffectFile1024, checker::kEffectFile800,
                                    checker::kChangeFile, checker::kSelectionFile};

// Runs every check and prints the report; the exit status.
int Report(const std::string& strFolder, std::ostream& out)
{
    checker::FindingList findings;
    bool bRead = checker::CheckEffectTable(checker::kEffectFile1024, findings);
    bRead = checker::CheckEffectTable(checker::kEffectFile800, findings) && bRead;
    bRead = checker::CheckChangeList(checker::kChangeFile, findings) && bRead;
    bRead = checker::CheckSelection(checker::kSelectionFile, findings) && bRead;
    out << findings.Format();
    if (!bRead)
        return kExitUnreadable;
    if (findings.Empty()) {
        out << strFolder << ": no findings in the four data files\n";
        return kExitClean;
    }
    out << findings.Items().size() << " finding" << (findings.Items().size() == 1 ? "" : "s")
              << " in " << strFolder << "\n";
    return kExitFindings;
}

} // namespace

namespace checker {

int RunChecker(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    CLI::App app{"Checks a client folder's data files (ini/My3DEffect1024.ini, "
                 "ini/My3DEffect800.ini, ini/EffectChange.ini, ini/AniSelection.ini)"};
    // Paths like /work/client are folders, not Windows-style options.
    app.allow_windows_style_options(false);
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
    if (!fs::is_directory(strFolder, ec)) {
        err << strFolder << ": not a folder\n";
        return kExitUnreadable;
    }
    // The four files are read from a scratch copy, so the library's debug log
    // never lands in the client folder.
    const fs::path folder = fs::absolute(strFolder);
    toolsupport::ScratchFolder scratch("vel-checker-");
    bool bAllRead = true;
    for (const char* pszFile : kClientFiles) {
        if (!scratch.CopyIn(folder / pszFile, pszFile)) {
            err << strFolder << "/" << pszFile << ": cannot be read\n";
            bAllRead = false;
        }
    }
    if (!bAllRead)
        return kExitUnreadable;
    if (bJson) {
        out << checker::ShowJson(checker::LoadedState()) << "\n";
        return kExitClean;
    }
    if (pEffect->count() > 0) {
        out << checker::ResolveEffect(nMode, toolsupport::Utf8ToGbk(strEffect));
        return kExitClean;
    }
    if (pAni->count() > 0) {
        out << checker::ResolveAni(nMode, toolsupport::Utf8ToGbk(vecAni[0]),
                                   toolsupport::Utf8ToGbk(vecAni[1]));
        return kExitClean;
    }
    return Report(strFolder, out);
}

} // namespace checker
