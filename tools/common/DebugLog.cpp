// The library's debug log as the tools show it (see DebugLog.h).
#include "tools/common/DebugLog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace toolsupport {

namespace {

// The line without the time the library adds after " -- ", when it has one.
std::string MessageOf(const std::string& strLine)
{
    // The time text is "Www Mmm dd hh:mm:ss yyyy": 24 bytes after " -- ".
    const size_t nSuffix = 4 + 24;
    if (strLine.size() >= nSuffix && strLine.compare(strLine.size() - nSuffix, 4, " -- ") == 0)
        return strLine.substr(0, strLine.size() - nSuffix);
    return strLine;
}

} // namespace

std::vector<std::string> DebugLogMessages()
{
    namespace fs = std::filesystem;
    std::vector<fs::path> vecFiles;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("debug", ec))
        if (entry.path().extension() == ".log")
            vecFiles.push_back(entry.path());
    std::sort(vecFiles.begin(), vecFiles.end());
    std::vector<std::string> vecMessages;
    for (const fs::path& path : vecFiles) {
        std::ifstream in(path, std::ios::binary);
        std::string strLine;
        while (std::getline(in, strLine)) {
            if (!strLine.empty() && strLine.back() == '\r')
                strLine.pop_back();
            vecMessages.push_back(MessageOf(strLine));
        }
    }
    return vecMessages;
}

} // namespace toolsupport
