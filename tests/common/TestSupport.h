// Small helpers shared by the test suites.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Writes bytes to a file below the working directory, creating its directories.
void                     WriteFile(const std::string& strPath, const std::string& strBytes);
// The whole file, or "" when it cannot be read.
std::string              ReadFile(const std::string& strPath);
bool                     FileExists(const std::string& strPath);
// The lines of today's debug log ("./debug/<y>_<m>_<d>.log"), line ends removed.
std::vector<std::string> LogLines();
// The message parts of today's log lines (the text before " -- <time>").
std::vector<std::string> LogMessages();
// The name of today's log file, as the library forms it.
std::string              TodayLogName();
// Set VEL_KEEP_TEST_DIRS=1 to keep each test's directory for inspection.
bool                     KeepTestDirectories();

} // namespace testsupport
