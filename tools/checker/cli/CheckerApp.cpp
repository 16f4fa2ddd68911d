// vel_checker: checks client folders' data files and reports, with file, line
// and column, everything that makes the client read less than the author wrote.
//
//   vel_checker [FOLDER...] [--format text|json|sarif|github] [--output FILE]
//   vel_checker [FOLDER...] --fix | --diff [--unsafe-fixes]
//   vel_checker --explain VLnnn
//   vel_checker [FOLDER...] --format html --output FILE
//   vel_checker [FOLDER] --state                 what the client holds after loading
//   vel_checker [FOLDER] --mode N --effect NAME
//   vel_checker [FOLDER] --mode N --ani FILE TITLE
//   vel_checker --lsp                            the language server, on stdin/stdout
#include <algorithm>
#include <cstdio>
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
#include "tools/checker/engine/FixModel.h"
#include "tools/checker/engine/FolderCheck.h"
#include "tools/checker/engine/RuleDocs.h"
#include "tools/checker/engine/RuleSelection.h"
#include "tools/checker/report/GithubReport.h"
#include "tools/checker/lsp/RunServer.h"
#include "tools/checker/report/HtmlReport.h"
#include "tools/checker/report/JsonReport.h"
#include "tools/checker/report/SarifReport.h"
#include "tools/checker/report/TextReport.h"
#include "tools/common/GbkText.h"
#include "tools/common/GbkWalk.h"
#include "tools/common/ProgramFolder.h"
#include "tools/common/SafeFile.h"
#include "tools/common/TerminalText.h"

namespace fs = std::filesystem;

namespace {

const int kExitClean      = 0;
const int kExitUnreadable = 2;

const char kFooter[] =
    "Findings are printed as PATH:LINE:COLUMN: error|warning: message [VLnnn], with PATH\n"
    "below FOLDER as given and COLUMN counted in bytes, so editors and CI problem matchers\n"
    "can jump to them; docs/checks.md describes every rule. --format json and sarif give\n"
    "the same findings for tools (columns there in bytes and in characters); --format html\n"
    "--output FILE writes them as one page, with what the client makes of each folder;\n"
    "--format github gives GitHub Actions annotations. --fix applies the safe fixes in\n"
    "place and reports what is left; --diff prints them as a unified diff instead.\n"
    "A vel_checker.ini at a folder's top may hold select= and ignore= under [checker].\n"
    "\n"
    "Exit status:\n"
    "  0  clean: no findings (or --effect, --ani, --explain done; --diff: nothing to fix)\n"
    "  1  findings (--diff: there are fixes)\n"
    "  2  usage error, or a folder or data file that cannot be read (--state still prints\n"
    "     what the client would load)\n"
    "The worst of all folders, the same in every format and for --state.\n";

// The report forms; the order is that of --format's choices.
enum class Format { Text, Json, Sarif, Html, Github };

const std::map<std::string, Format> kFormats = {
    {"text", Format::Text}, {"json", Format::Json}, {"sarif", Format::Sarif}, {"html", Format::Html},
    {"github", Format::Github}};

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
    bool                     bFix = false;
    bool                     bDiff = false;
    bool                     bUnsafeFixes = false;
    std::string              strSelect;     // --select, a comma list
    std::string              strIgnore;     // --ignore, a comma list
    std::string              strConfig;     // --config FILE; empty: each folder's own
    std::string              strSarifRoot;  // --sarif-root DIR; empty: the working folder
    std::string              strExplain;    // --explain VLnnn
};

// A text for the terminal: control bytes as \xHH, all else as it is.
std::string Printable(const std::string& str)
{
    std::string strOut;
    for (char ch : str) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            char sz[8];
            std::snprintf(sz, sizeof(sz), "\\x%02X", c);
            strOut += sz;
        } else {
            strOut += ch;
        }
    }
    return strOut;
}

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
    case Format::Sarif: {
        checker::SarifOptions sarif;
        sarif.strDocsUri = checker::ChecksDocsUri(toolsupport::ProgramFolder(options.strProgram.c_str()));
        sarif.strRoot = options.strSarifRoot;
        return checker::RenderSarif(vecReports, sarif);
    }
    case Format::Github:
        return checker::RenderGithub(vecReports);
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

// Whether a path lies inside a folder, links resolved (or would, once it exists).
bool InsideFolder(const fs::path& file, const fs::path& folder)
{
    std::error_code ec;
    fs::path canonicalFolder = fs::weakly_canonical(folder, ec);
    if (ec)
        return false;
    const fs::path canonicalFile = fs::weakly_canonical(file, ec);
    if (ec)
        return false;
    if (canonicalFolder.filename().empty())
        canonicalFolder = canonicalFolder.parent_path();
    auto itFile = canonicalFile.begin();
    for (const fs::path& part : canonicalFolder) {
        if (itFile == canonicalFile.end() || *itFile != part)
            return false;
        ++itFile;
    }
    return itFile != canonicalFile.end();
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
        // The client's other files (ani/, its own folders) are no output place either.
        if (InsideFolder(options.strOutput, strFolder))
            return "is inside a folder to check (" + strFolder + ")";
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
        err << toolsupport::ShownName(options.strOutput) << ": cannot write: "
            << toolsupport::ShownName(strReason) << "\n";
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
        err << toolsupport::ShownName(report.strFolder) << ": " << toolsupport::ShownName(report.strError)
            << "\n";
        return kExitUnreadable;
    }
    for (const checker::SourceFile& file : report.vecFiles)
        for (const checker::Finding& f : report.vecFindings)
            if (f.strFile == file.strFile && !file.bRead)
                err << toolsupport::ShownName(checker::ShownPath(report, f.strFile)) << ": "
                    << checker::FullText(f) << "\n";
    // The state has the report's exit status; a lookup only fails on a file it cannot read.
    const int nExit = options.bState ? report.nExit : report.nExit == kExitUnreadable ? kExitUnreadable : kExitClean;
    return Emit(options, strAnswer, nExit, out, err);
}

// The rules a folder's run reports: its vel_checker.ini (or --config), then
// the options, which add to it; false with the reason said on err.
bool SelectionFor(const Options& options, const std::string& strFolder,
                  checker::RuleSelection& selection, std::ostream& err)
{
    const bool bNamed = !options.strConfig.empty();
    const std::string strShown = bNamed ? options.strConfig
                                        : (fs::path(strFolder) / checker::kConfigFile).generic_string();
    const toolsupport::InputFile config =
        bNamed ? toolsupport::ReadInputFile(options.strConfig)
               : toolsupport::ReadInputFileAt(strFolder, checker::kConfigFile);
    std::string strWhy;
    if (config.state == toolsupport::InputState::Read) {
        if (!checker::ReadConfig(config.strBytes, selection, strWhy)) {
            err << Printable(strShown) << ":" << Printable(strWhy) << "\n";
            return false;
        }
    } else if (bNamed || config.state != toolsupport::InputState::Missing) {
        err << Printable(strShown) << ": " << Printable(toolsupport::DescribeInput(config)) << "\n";
        return false;
    }
    if (!checker::AddCodeList(options.strSelect, selection.vecSelect, strWhy) ||
        !checker::AddCodeList(options.strIgnore, selection.vecIgnore, strWhy)) {
        err << "vel_checker: " << Printable(strWhy) << "\n";
        return false;
    }
    return true;
}

// The folder above strFolder whose ini/ holds a data file, as a path to type
// ("client" for "client/ini"); empty when there is none within a few levels.
std::string ClientFolderAbove(const std::string& strFolder)
{
    fs::path folder(strFolder);
    for (int nUp = 0; nUp < 8; ++nUp) {
        folder /= "..";
        for (const char* pszFile : checker::kClientFiles) {
            std::error_code ec;
            if (fs::is_regular_file(folder / pszFile, ec)) {
                std::string strShown = folder.lexically_normal().generic_string();
                while (strShown.size() > 1 && strShown.back() == '/')
                    strShown.pop_back();
                return strShown.empty() ? "." : strShown;
            }
        }
    }
    return "";
}

// A hint for a folder that holds none of the four files: the client folder
// above it, when there is one.
void HintClientFolder(const checker::FolderReport& report, std::ostream& err)
{
    if (!report.strError.empty())
        return;
    for (const checker::SourceFile& file : report.vecFiles) {
        std::error_code ec;
        if (file.bRead || fs::exists(fs::path(report.strFolder) / file.strFile, ec))
            return;
    }
    const std::string strAbove = ClientFolderAbove(report.strFolder);
    if (!strAbove.empty())
        err << "hint: " << Printable(report.strFolder) << " holds none of the four data files; "
            << "name the client folder, the one that holds ini/: vel_checker " << Printable(strAbove) << "\n";
}

// The path of a data file of a folder, for writing it.
std::string DataFilePath(const std::string& strFolder, std::size_t nFile)
{
    return (fs::path(strFolder) / checker::kClientFiles[nFile]).string();
}

// A diff for the terminal: GBK shown as UTF-8, a CR as "\r", and every other
// control byte, or byte that is no GBK character, as \xHH.
std::string PrintableDiff(const std::string& strDiff)
{
    std::string strOut;
    for (std::size_t i = 0; i < strDiff.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(strDiff[i]);
        const std::string strPair =
            c >= 0x81 && i + 1 < strDiff.size() &&
                    toolsupport::IsGbkPair(c, static_cast<unsigned char>(strDiff[i + 1]))
                ? toolsupport::GbkPairToUtf8(c, static_cast<unsigned char>(strDiff[i + 1]))
                : std::string();
        if (!strPair.empty()) {
            strOut += strPair;
            ++i;
        } else if (c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F)) {
            strOut += static_cast<char>(c);
        } else if (c == '\r') {
            strOut += "\\r";
        } else {
            char sz[8];
            std::snprintf(sz, sizeof(sz), "\\x%02X", c);
            strOut += sz;
        }
    }
    return strOut;
}

// --diff: the fixes of every folder as one unified diff; writes nothing.
// Exit 1 when there is a fix, 0 when none, 2 when a folder or file is unreadable.
int DiffFixes(const Options& options, const std::vector<checker::RuleSelection>& vecSelections,
              bool bTerminal, std::ostream& out, std::ostream& err)
{
    std::string strDiff;
    int nExit = kExitClean;
    for (std::size_t f = 0; f < options.vecFolders.size(); ++f) {
        const std::string& strFolder = options.vecFolders[f];
        const checker::FixedFolder fixed = checker::FixFolder(strFolder, vecSelections[f], options.bUnsafeFixes);
        if (!fixed.report.strError.empty()) {
            err << Printable(strFolder) << ": " << Printable(fixed.report.strError) << "\n";
            nExit = kExitUnreadable;
            continue;
        }
        if (checker::FolderExit(fixed.report) == kExitUnreadable)
            nExit = kExitUnreadable;
        for (std::size_t nFile : checker::ChangedFiles(fixed)) {
            const std::string strPath = checker::ShownPath(fixed.report, checker::kClientFiles[nFile]);
            strDiff += checker::UnifiedDiff(fixed.original.vecInputs[nFile].strBytes,
                                            fixed.fixed.vecInputs[nFile].strBytes, "a/" + strPath, "b/" + strPath);
            nExit = std::max(nExit, 1);
        }
    }
    return Emit(options, bTerminal && options.strOutput.empty() ? PrintableDiff(strDiff) : strDiff, nExit, out, err);
}

// --fix: applies the fixes of each folder in place; false when a file cannot
// be written (said on err).
bool ApplyFixes(const Options& options, const std::vector<checker::RuleSelection>& vecSelections,
                std::ostream& err)
{
    bool bWritten = true;
    for (std::size_t f = 0; f < options.vecFolders.size(); ++f) {
        const std::string& strFolder = options.vecFolders[f];
        const checker::FixedFolder fixed = checker::FixFolder(strFolder, vecSelections[f], options.bUnsafeFixes);
        std::size_t nFixes = 0;
        std::size_t nFiles = 0;
        for (std::size_t nFile : checker::ChangedFiles(fixed)) {
            // Through a temporary beside the file, its mode kept, and a rename;
            // a link is left as it is, as the rename would put a file in its place.
            std::string strReason;
            const std::string strPath = DataFilePath(strFolder, nFile);
            std::error_code ec;
            if (fs::is_symlink(strPath, ec)) {
                err << Printable(strPath) << ": is a link: not fixed (fix the file it names)\n";
                continue;
            }
            if (!toolsupport::WriteOutputFile(strPath, fixed.fixed.vecInputs[nFile].strBytes, strReason)) {
                err << Printable(strPath) << ": cannot write the fixes: " << Printable(strReason) << "\n";
                bWritten = false;
                continue;
            }
            nFixes += fixed.vecFileFixes[nFile];
            ++nFiles;
        }
        if (nFiles > 0)
            err << Printable(strFolder) << ": " << nFixes << (nFixes == 1 ? " fix" : " fixes")
                << " applied in " << nFiles << (nFiles == 1 ? " file" : " files") << "\n";
    }
    return bWritten;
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
    // The parser's messages quote the arguments: shown escaped.
    app.failure_message([](const CLI::App* pApp, const CLI::Error& e) {
        return toolsupport::ShownMessage(CLI::FailureMessage::simple(pApp, e));
    });
    app.footer(kFooter);
    app.set_version_flag("--version", "vel_checker " VELLOGIC_VERSION_STRING);
    Options options;
    app.add_option("folder", options.vecFolders, "client folders, each holding ini/ (default: .)");
    std::string strFormat = "text";
    app.add_option("--format", strFormat,
                   "report form: text, json, sarif or html (one page; needs --output)")
        ->check(CLI::IsMember(kFormats))
        ->type_name("FORMAT");
    CLI::Option* pOutput =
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
    CLI::Option* pFix = app.add_flag("--fix", options.bFix,
                                     "apply the safe fixes in place, then report what is left");
    CLI::Option* pDiff = app.add_flag("--diff", options.bDiff,
                                      "print the fixes as a unified diff and write nothing "
                                      "(exit 1 when there are any)");
    app.add_flag("--unsafe-fixes", options.bUnsafeFixes,
                 "with --fix or --diff: the unsafe fixes too (a misspelt key renamed to its near "
                 "neighbour)");
    app.add_option("--select", options.strSelect,
                   "report only these rules: codes or prefixes, comma separated (VL3: all VL3xx)")
        ->type_name("CODES");
    app.add_option("--ignore", options.strIgnore, "do not report these rules (codes or prefixes)")
        ->type_name("CODES");
    app.add_option("--config", options.strConfig,
                   "read select= and ignore= of [checker] from FILE, not from each folder's "
                   "vel_checker.ini")
        ->type_name("FILE");
    app.add_option("--sarif-root", options.strSarifRoot,
                   "SARIF: file URIs relative to DIR (default: the working folder)")
        ->type_name("DIR");
    CLI::Option* pExplain = app.add_option("--explain", options.strExplain,
                                           "print a rule's documentation and exit")
                                ->type_name("VLnnn");
    pFix->excludes(pDiff)->excludes(pState)->excludes(pJson)->excludes(pMode);
    pDiff->excludes(pState)->excludes(pJson)->excludes(pMode);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int nStatus = app.exit(e, out, err);
        return nStatus == 0 ? kExitClean : kExitUnreadable;
    }
    if (pOutput->count() > 0 && options.strOutput.empty()) {
        err << "vel_checker: --output \"\" names no file: name one, or leave --output out to "
               "print the report\n";
        return kExitUnreadable;
    }
    if (pMode->count() > 0 && pEffect->count() == 0 && pAni->count() == 0) {
        err << "--mode needs --effect NAME or --ani FILE TITLE\n";
        return kExitUnreadable;
    }
    options.format = kFormats.at(strFormat);
    if (pExplain->count() > 0) {
        std::string strCode = options.strExplain;
        for (char& ch : strCode)
            if (ch >= 'a' && ch <= 'z')
                ch = static_cast<char>(ch - 'a' + 'A');
        const Rule* pRule = FindRule(strCode);
        if (pRule == nullptr) {
            err << "vel_checker: " << Show(options.strExplain) << " is no rule code (docs/checks.md lists them)\n";
            return kExitUnreadable;
        }
        out << ExplainRule(*pRule);
        return kExitClean;
    }
    if (options.bUnsafeFixes && !options.bFix && !options.bDiff) {
        err << "--unsafe-fixes needs --fix or --diff\n";
        return kExitUnreadable;
    }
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
            err << toolsupport::ShownName(options.strOutput) << ": " << toolsupport::ShownName(strProblem)
                << ": not written\n";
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
    if (options.bDiff && options.format != Format::Text) {
        err << "--diff prints a unified diff: --format does not go with it\n";
        return kExitUnreadable;
    }
    std::vector<RuleSelection> vecSelections(options.vecFolders.size());
    for (std::size_t f = 0; f < options.vecFolders.size(); ++f)
        if (!SelectionFor(options, options.vecFolders[f], vecSelections[f], err))
            return kExitUnreadable;
    if (options.bDiff)
        return DiffFixes(options, vecSelections, bColourOut, out, err);
    if (options.bFix && !ApplyFixes(options, vecSelections, err))
        return kExitUnreadable;

    std::vector<FolderReport> vecReports;
    std::vector<ClientView> vecViews;
    for (std::size_t f = 0; f < options.vecFolders.size(); ++f) {
        const std::string& strFolder = options.vecFolders[f];
        // The page also shows what the client makes of the folder: loaded
        // from the same scratch copies the checks read.
        ClientView view;
        std::function<void()> loadView;
        if (bHtml && vecViews.size() < static_cast<std::size_t>(kMaxViewedFolders))
            loadView = [&view] { view = LoadClientView(); };
        vecReports.push_back(CheckInputs(ReadFolder(strFolder), vecSelections[f], loadView));
        if (!vecReports.back().strError.empty())
            err << toolsupport::ShownName(strFolder) << ": "
                << toolsupport::ShownName(vecReports.back().strError) << "\n";
        HintClientFolder(vecReports.back(), err);
        if (loadView) {
            FindDefiningLines(view, vecReports.back().vecFiles);
            vecViews.push_back(std::move(view));
        }
    }
    const std::string strReport =
        bHtml ? RenderHtml(vecReports, vecViews) : Render(options, vecReports, bColourOut);
    return Emit(options, strReport, WorstExit(vecReports), out, err);
}

} // namespace checker
