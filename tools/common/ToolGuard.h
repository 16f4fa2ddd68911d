// The outermost frame of every tool's main: whatever escapes the tool's work
// (a file system error, no memory, a folder that cannot be made) ends the
// run with a message and exit status 2, never with an uncaught exception.
#pragma once

#include <functional>

namespace toolsupport {

// Runs the work and gives its exit status; 2 after printing "TOOL: reason"
// to the standard error stream when an exception escapes it or when the
// command line is empty (argc 0, no program name).
int RunGuarded(const char* pszTool, int argc, const std::function<int()>& work);

} // namespace toolsupport
