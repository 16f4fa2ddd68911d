// The checker's command line on arbitrary client folders: the four data files
// and a command, through checker::RunChecker only. The exit status is one of
// the three the checker gives, --json prints JSON that parses, and nothing is
// written into the client folder.
//
// Input: effect table 1024 | effect table 800 | change list | selection |
// command, separated by "\n=====\n". The command's first byte picks the form
// (report, --json, --effect NAME, --ani FILE TITLE), its second the mode, and
// the rest is NAME, or FILE and TITLE around the first "|".
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "tools/checker/cli/CheckerApp.h"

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
    const int nForm = strCommand.empty() ? 0 : static_cast<unsigned char>(strCommand[0]) % 4;
    const std::string strMode = std::to_string(strCommand.size() > 1
                                                   ? static_cast<unsigned char>(strCommand[1]) % 3
                                                   : 0);
    const std::string strRest = strCommand.size() > 2 ? strCommand.substr(2) : std::string();
    const size_t nBar = strRest.find('|');
    const std::string strFile = strRest.substr(0, nBar);
    const std::string strTitle = nBar == std::string::npos ? std::string() : strRest.substr(nBar + 1);

    std::vector<std::string> args = {"vel_checker", "client"};
    if (nForm == 1)
        args.push_back("--json");
    if (nForm == 2)
        args.insert(args.end(), {"--mode", strMode, "--effect", strRest});
    if (nForm == 3)
        args.insert(args.end(), {"--mode", strMode, "--ani", strFile, strTitle});
    std::vector<const char*> argv;
    for (const std::string& strArg : args)
        argv.push_back(strArg.c_str());

    std::ostringstream out;
    std::ostringstream err;
    const int nStatus = checker::RunChecker(static_cast<int>(argv.size()), argv.data(), out, err);
    if (nStatus < 0 || nStatus > 2)
        __builtin_trap();
    if (nForm == 1 && nStatus == 0 &&
        nlohmann::json::accept(out.str()) == false)
        __builtin_trap();   // --json printed something that is not JSON
    if (Tree("client") != before)
        __builtin_trap();   // the checker wrote into the client folder
    return 0;
}
