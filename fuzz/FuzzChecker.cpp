// The checker's command line on arbitrary client folders: the four data files
// and a command, through checker::RunChecker only. The exit status is one of
// the three the checker gives; the JSON, SARIF and --json outputs parse; the
// text form holds no control byte but its line ends, and the HTML page is
// UTF-8; nothing is written into the client folder.
//
// Input: effect table 1024 | effect table 800 | change list | selection |
// command, separated by "\n=====\n". The command's first byte picks the form
// (text, --json, --effect NAME, --ani FILE TITLE, --format json, sarif or
// html, text with --all-places), its second the mode, and the rest is NAME,
// or FILE and TITLE around the first "|". The data files' suppression
// comments ("; vl-disable-next-line VL301") come from the dictionary.
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "tools/checker/cli/CheckerApp.h"
#include "tools/checker/engine/JsonText.h"

namespace fs = std::filesystem;

namespace {

const char* const kFiles[] = {
    "client/ini/My3DEffect1024.ini", "client/ini/My3DEffect800.ini",
    "client/ini/EffectChange.ini", "client/ini/AniSelection.ini",
};

// The names below a folder, recursively.
std::vector<std::string> Tree(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, ec))
        names.push_back(entry.path().lexically_relative(folder).string());
    return names;
}

// The forms a command's first byte picks.
enum Form { kText, kState, kEffect, kAni, kJson, kSarif, kHtml, kAllPlaces, kForms };

// Whether a text form's output holds a control byte other than its line ends.
bool HasRawControl(const std::string& str)
{
    for (char ch : str) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\n') || c == 0x7F)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    fuzzsupport::FreshFolder folder;
    // The checker reads the library's log back (--json shows it): kept.
    fuzzsupport::UseMemoryFiles(true);
    std::vector<std::string> parts = fuzzsupport::SplitInput(pData, nSize, "\n=====\n", 5);
    std::error_code ec;
    fs::remove_all("client", ec);
    for (size_t i = 0; i < 4; ++i) {
        // A part that is not there is a missing file (the checker says so).
        if (i < parts.size())
            fuzzsupport::WriteBytes(kFiles[i], reinterpret_cast<const std::uint8_t*>(parts[i].data()),
                                    parts[i].size());
    }
    fs::create_directories("client/ini", ec);
    const std::vector<std::string> before = Tree("client");

    const std::string strCommand = parts.size() == 5 ? parts[4] : std::string();
    const int nForm = strCommand.empty() ? kText : static_cast<unsigned char>(strCommand[0]) % kForms;
    const std::string strMode = std::to_string(strCommand.size() > 1
                                                   ? static_cast<unsigned char>(strCommand[1]) % 3
                                                   : 0);
    const std::string strRest = strCommand.size() > 2 ? strCommand.substr(2) : std::string();
    const size_t nBar = strRest.find('|');
    const std::string strFile = strRest.substr(0, nBar);
    const std::string strTitle = nBar == std::string::npos ? std::string() : strRest.substr(nBar + 1);

    std::vector<std::string> args = {"vel_checker", "client"};
    if (nForm == kState)
        args.push_back("--json");
    if (nForm == kEffect)
        args.insert(args.end(), {"--mode", strMode, "--effect", strRest});
    if (nForm == kAni)
        args.insert(args.end(), {"--mode", strMode, "--ani", strFile, strTitle});
    if (nForm == kJson)
        args.insert(args.end(), {"--format", "json"});
    if (nForm == kSarif)
        args.insert(args.end(), {"--format", "sarif"});
    if (nForm == kHtml)
        args.insert(args.end(), {"--format", "html", "--output", "page.html"});
    if (nForm == kAllPlaces)
        args.push_back("--all-places");
    std::vector<const char*> argv;
    for (const std::string& strArg : args)
        argv.push_back(strArg.c_str());

    fs::remove("page.html", ec);
    std::ostringstream out;
    std::ostringstream err;
    const int nStatus = checker::RunChecker(static_cast<int>(argv.size()), argv.data(), out, err);
    if (nStatus < 0 || nStatus > 2)
        __builtin_trap();
    const std::string strOut = out.str();
    if (nForm == kState && nStatus == 0 && nlohmann::json::accept(strOut) == false)
        __builtin_trap();   // --json printed something that is not JSON
    if ((nForm == kJson || nForm == kSarif) && nlohmann::json::accept(strOut) == false)
        __builtin_trap();   // a report for tools that does not parse
    if ((nForm == kText || nForm == kAllPlaces) && HasRawControl(strOut))
        __builtin_trap();   // a raw control byte for the terminal
    if (nForm == kHtml) {
        std::string strPage;
        if (!fuzzsupport::ReadBytes("page.html", &strPage) || !checker::IsUtf8(strPage))
            __builtin_trap();   // no page, or one that is no UTF-8
    }
    if (Tree("client") != before)
        __builtin_trap();   // the checker wrote into the client folder
    return 0;
}
