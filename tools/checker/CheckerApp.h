// The checker's command line, callable in-process (the tests do).
#pragma once

#include <ostream>

namespace checker {

// Runs the checker with a command line (argv[0] first); the exit status:
// 0 clean (or done), 1 findings, 2 a file or folder cannot be read or the command
// line is wrong; --json, --effect and --ani print their answer also then.
int RunChecker(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace checker
