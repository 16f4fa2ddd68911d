// vel_checker: checks client folders' data files and reports, with file, line
// and column, everything that makes the client read less than the author wrote.
//
//   vel_checker [FOLDER...] [--format text|json|sarif] [--output FILE]
//   vel_checker [FOLDER...] --format html --output FILE
//   vel_checker [FOLDER] --state                 what the client holds after loading
//   vel_checker [FOLDER] --mode N --effect NAME
//   vel_checker [FOLDER] --mode N --ani FILE TITLE
//   vel_checker --lsp                            the language server, on stdin/stdout
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include <vellogic/Version.h>

#include "tools/checker/cli/CheckerApp.h"
#include "tools/checker/engine/Checks.h"
#include "tools/checker/engine/ClientState.h"
#include "tools/checker/engine/ClientView.h"
#include "tools/checker/engine/FolderCheck.h"
#include "tools/checker/lsp/RunServer.h"
#include "tools/checker/report/HtmlReport.h"
#include "tools/checker/report/JsonReport.h"
#include "tools/checker/report/SarifReport.h"
#include "tools/checker/report/TextReport.h"
#include "tools/common/GbkText.h"
#include "tools/common/ProgramFolder.h"
#include "tools/common/SafeFile.h"

namespace fs = std::filesystem;

namespace {

const int kExitClean      = 0;
const int kExitUnreadable = 2;

const char kFooter[] =
    "Findings are printed as PATH:LINE:COLUMN: error|warning: message [VLnnn], with PATH\n"
    "below FOLDER as given and COLUMN counted in bytes, so editors and CI problem matchers\n"
    "can jump to them; docs/checks.md describes every rule. --format json and sarif give\n"
    "the same findings for tools (columns there in bytes and in characters); --format html\n"
    "--output FILE writes them as one page, with what the client makes of each folder.\n"
    "\n"
    "Exit status:\n"
    "  0  clean: no findings (or --effect, --ani done)\n"
    "  1  findings\n"
    "  2  usage error, or a folder or data file that cannot be read (--state still prints\n"
    "     what the client would load)\n"
    "The worst of all folders, the same in every format and for --state.\n";

// The report forms; the order is that of --format's choices.
enum class Format { Text, Json, Sarif, Html };

const std::map<std::string, Format> kFormats = {
    {"text", Format::Text}, {"json", Format::Json}, {"sarif", Format::Sarif}, {"html", Format::Html}};

// What the command line asked for.
struct Options {
    std::string              strProgram;   // argv[0]
    std::vector<std::string> vecFolders;
    Format                   format = Format::Text;
    std::string              strOutput;
    std::string              strColor = "auto";
    bool                     bQuiet = false;
    bool                     bAllPlaces = false;
    bool                     bState = false;
    bool                     bJsonAlias = false;
    int                      nMode = 0;
    std::string              strEffect;
    std::vector<std::string> vecAni;
};

// Whether the text form is coloured: --color, then NO_COLOR, then the terminal.
bool UseColour(const Options& options, bool bColourOut)
{
    if (options.strColor != "auto")
        return options.strColor == "always";
    const char* pszNoColour = std::getenv("NO_COLOR");
    if (pszNoColour != nullptr && pszNoColour[0] != '\0')
        return false;
    return bColourOut && options.strOutput.empty();
}

// The worst exit status of the folders.
int WorstExit(const std::vector<checker::FolderReport>& vecReports)
{
    int nExit = kExitClean;
    for (const checker::FolderReport& report : vecReports)
        nExit = std::max(nExit, report.nExit);
    return nExit;
}

// The report in the chosen form.
std::string Render(const Options& options, const std::vector<checker::FolderReport>& vecReports,
                   bool bColourOut)
{
    switch (options.format) {
    case Format::Json:
        return checker::RenderJson(vecReports, WorstExit(vecReports));
    case Format::Sarif:
        return checker::RenderSarif(
            vecReports,
            checker::ChecksDocsUri(toolsupport::ProgramFolder(options.strProgram.c_str())));
    case Format::Html:
    case Format::Text:
        break;
    }
    checker::TextOptions text;
    text.bColor = UseColour(options, bColourOut);
    text.bQuiet = options.bQuiet;
    text.bAllPlaces = options.bAllPlaces;
    return checker::RenderText(vecReports, text);
}

// Whether two paths name the same file (or would, once the output exists).
bool SamePlace(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    if (fs::equivalent(a, b, ec))
        return true;
    return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec) && !ec;
}

// Why the output file may not be written (it is one of the inputs); empty if it may.
std::string OutputProblem(const Options& options)
{
    for (const std::string& strFolder : options.vecFolders) {
        for (const char* pszFile : checker::kClientFiles)
            if (SamePlace(options.strOutput, fs::path(strFolder) / pszFile))
                return "is one of the data files read (" + strFolder + "/" + pszFile + ")";
        if (SamePlace(options.strOutput, strFolder))
            return "is a folder to check";
    }
    return "";
}

// Writes the report to --output or the output stream; the exit status, or 2
// when the output cannot be written.
int Emit(const Options& options, const std::string& strReport, int nExit, std::ostream& out,
         std::ostream& err)
{
    if (options.strOutput.empty()) {
        out << strReport;
        return nExit;
    }
    std::string strReason;
    if (!toolsupport::WriteOutputFile(options.strOutput, strReport, strReason)) {
        err << options.strOutput << ": cannot write: " << strReason << "\n";
        return kExitUnreadable;
    }
    return nExit;
}

// The state dump and the lookups: one folder, loaded, answered.
int Answer(const Options& options, bool bEffect, std::ostream& out, std::ostream& err)
{
    std::string strAnswer;
    const checker::FolderReport report = checker::CheckFolder(options.vecFolders[0], [&] {
        if (options.bState)
            strAnswer = checker::ShowJson(checker::LoadedState()) + "\n";
        else if (bEffect)
            strAnswer = checker::ResolveEffect(options.nMode, toolsupport::Utf8ToGbk(options.strEffect));
        else
            strAnswer = checker::ResolveAni(options.nMode, toolsupport::Utf8ToGbk(options.vecAni[0]),
                                            toolsupport::Utf8ToGbk(options.vecAni[1]));
    });
    if (!report.strError.empty()) {
        err << report.strFolder << ": " << report.strError << "\n";
        return kExitUnreadable;
    }
    for (const checker::SourceFile& file : report.vecFiles)
        for (const checker::Finding& f : report.vecFindings)
            if (f.strFile == file.strFile && !file.bRead)
                err << checker::ShownPath(report, f.strFile) << ": " << checker::FullText(f) << "\n";
    // The state has the report's exit status; a lookup only fails on a file it cannot read.
    const int nExit = options.bState ? report.nExit : report.nExit == kExitUnreadable ? kExitUnreadable : kExitClean;
    return Emit(options, strAnswer, nExit, out, err);
}

} // namespace

namespace checker {

int RunChecker(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
               bool bColourOut)
{
    CLI::App app{"Checks client folders' data files (ini/My3DEffect1024.ini, "
                 "ini/My3DEffect800.ini, ini/EffectChange.ini, ini/AniSelection.ini)",
                 "vel_checker"};
    // Paths like /work/client are folders, not Windows-style options.
    app.allow_windows_style_options(false);
    app.footer(kFooter);
    app.set_version_flag("--version", "vel_checker " VELLOGIC_VERSION_STRING);
    Options options;
    app.add_option("folder", options.vecFolders, "client folders, each holding ini/ (default: .)");
    std::string strFormat = "text";
    app.add_option("--format", strFormat,
                   "report form: text, json, sarif or html (one page; needs --output)")
        ->check(CLI::IsMember(kFormats))
        ->type_name("FORMAT");
    app.add_option("--output", options.strOutput, "write the report (or --state) to FILE")
        ->type_name("FILE");
    app.add_option("--color", options.strColor, "colours in the text form: auto, always, never "
                                                "(auto: on a terminal, unless NO_COLOR is set)")
        ->check(CLI::IsMember({"auto", "always", "never"}))
        ->type_name("WHEN");
    app.add_flag("--quiet", options.bQuiet, "text form: errors and the summary only");
    app.add_flag("--all-places", options.bAllPlaces,
                 "text form: every place of a repeated cause, not the first few and a count");
    CLI::Option* pState = app.add_flag("--state", options.bState,
                                       "print what the client holds after loading, as JSON");
    CLI::Option* pJson = app.add_flag("--json", options.bJsonAlias,
                                      "deprecated: the same as --state (see docs/checks.md)");
    CLI::Option* pMode = app.add_option("--mode", options.nMode, "screen mode for --effect or --ani")
                             ->check(CLI::Range(0, 2));
    CLI::Option* pEffect =
        app.add_option("--effect", options.strEffect, "effect name to resolve")->needs(pMode);
    CLI::Option* pAni = app.add_option("--ani", options.vecAni, "animation file and title to resolve")
                            ->expected(2)
                            ->needs(pMode);
    bool bLsp = false;
    app.add_flag("--lsp", bLsp, "serve the Language Server Protocol on stdin and "
                                     "stdout, for editors (docs/editors.md)");
    pEffect->excludes(pAni);
    pMode->excludes(pState)->excludes(pJson);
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
    options.format = kFormats.at(strFormat);
    if (argc > 0 && argv[0] != nullptr)
        options.strProgram = argv[0];
    if (bLsp) {
        if (argc > 2) {
            err << "--lsp takes no other option or folder\n";
            return kExitUnreadable;
        }
        return lsp::RunStdioServer(
            ChecksDocsUri(toolsupport::ProgramFolder(options.strProgram.c_str())));
    }
    if (options.vecFolders.empty())
        options.vecFolders.push_back(".");
    // "" would read as the working folder, and its report would name no folder.
    for (const std::string& strFolder : options.vecFolders)
        if (strFolder.empty()) {
            err << "vel_checker: an empty folder name: name the folder (none for the working "
                   "folder)\n";
            return kExitUnreadable;
        }
    if (options.bJsonAlias)
        err << "vel_checker: --json is deprecated and will mean --format json: use --state "
               "(docs/checks.md)\n";
    options.bState = options.bState || options.bJsonAlias;
    const bool bAnswer = options.bState || pMode->count() > 0;
    if (bAnswer && options.vecFolders.size() > 1) {
        err << (options.bState ? "--state" : "--mode") << " takes one folder\n";
        return kExitUnreadable;
    }
    if (!options.strOutput.empty()) {
        const std::string strProblem = OutputProblem(options);
        if (!strProblem.empty()) {
            err << options.strOutput << ": " << strProblem << ": not written\n";
            return kExitUnreadable;
        }
    }
    if (bAnswer)
        return Answer(options, pEffect->count() > 0, out, err);
    const bool bHtml = options.format == Format::Html;
    // A page is a file to open, not text for a terminal or a pipe.
    if (bHtml && options.strOutput.empty()) {
        err << "--format html needs --output FILE\n";
        return kExitUnreadable;
    }

    std::vector<FolderReport> vecReports;
    std::vector<ClientView> vecViews;
    for (const std::string& strFolder : options.vecFolders) {
        // The page also shows what the client makes of the folder: loaded
        // from the same scratch copies the checks read.
        ClientView view;
        std::function<void()> loadView;
        if (bHtml)
            loadView = [&view] { view = LoadClientView(); };
        vecReports.push_back(CheckFolder(strFolder, loadView));
        if (!vecReports.back().strError.empty())
            err << strFolder << ": " << vecReports.back().strError << "\n";
        if (bHtml) {
            FindDefiningLines(view, vecReports.back().vecFiles);
            vecViews.push_back(std::move(view));
        }
    }
    const std::string strReport =
        bHtml ? RenderHtml(vecReports, vecViews) : Render(options, vecReports, bColourOut);
    return Emit(options, strReport, WorstExit(vecReports), out, err);
}

} // namespace checker
