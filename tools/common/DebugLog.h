// The library's debug log as the tools show it: the messages of its lines.
#pragma once

#include <string>
#include <vector>

namespace toolsupport {

// The messages of the debug log below the working directory: the lines of
// the ".log" files of "debug" in the order of their names, each without its
// line end and the time the library adds (" -- " and the ctime text).
std::vector<std::string> DebugLogMessages();

} // namespace toolsupport
