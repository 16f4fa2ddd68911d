/*
 * Writes and reads files byte for byte, and takes the day's debug log apart for comparison.
 * LogMessages cuts the time from what LogLines gives, which is ReadFile of TodayLogName split into
 * lines. Nothing is cached, so each call sees the log as it is then, and a log that does not exist
 * gives an empty list.
 */
#include "tests/common/TestSupport.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

void WriteFile(const std::string& strPath, const std::string& strBytes)
{
    std::filesystem::path path(strPath);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
}

std::string ReadFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

bool FileExists(const std::string& strPath)
{
    std::error_code ec;
    return std::filesystem::exists(strPath, ec);
}

std::string TodayLogName()
{
    time_t now = time(nullptr);
    // tm_year counts from 1900 and tm_mon from 0, and nothing is padded: 5 March 2024 gives
    // "./debug/2024_3_5.log".
    struct tm local = *localtime(&now);
    return "./debug/" + std::to_string(local.tm_year + 1900) + "_" +
           std::to_string(local.tm_mon + 1) + "_" + std::to_string(local.tm_mday) + ".log";
}

std::vector<std::string> LogLines()
{
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(TodayLogName()));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> LogMessages()
{
    std::vector<std::string> messages;
    for (const std::string& line : LogLines()) {
        // The time text is "Www Mmm dd hh:mm:ss yyyy": 24 bytes after " -- ".
        const size_t suffix = 4 + 24;
        // A line shorter than the 28 bytes is kept whole, so an unexpected one still shows up in a
        // comparison.
        messages.push_back(line.size() >= suffix ? line.substr(0, line.size() - suffix) : line);
    }
    return messages;
}

bool KeepTestDirectories()
{
    const char* psz = std::getenv("VEL_KEEP_TEST_DIRS");
    return psz != nullptr && psz[0] == '1';
}

} // namespace testsupport
