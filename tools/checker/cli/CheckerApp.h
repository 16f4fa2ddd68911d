// The checker's command line, callable in-process (the tests do).
#pragma once

#include <ostream>

namespace checker {

// Runs the checker with a command line (argv[0] first); the exit status, the
// same in every format: 0 clean, 1 findings, 2 a folder or data file cannot be
// read or the command line is wrong (the worst of all folders). bColourOut:
// the output goes to a terminal that shows colours (--color auto).
int RunChecker(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
               bool bColourOut = false);

} // namespace checker
