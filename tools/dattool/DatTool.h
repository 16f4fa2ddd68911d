// veldat: scrambles plain text data files into ".dat" files and back, with the
// key table of the library's own loader, and recodes UTF-8 files to GBK.
#pragma once

#include <ostream>

// Runs the tool on its arguments (argv[0] is the program name). Help goes to
// out, errors to err. Gives the exit status: 0 done, 1 findings (recode met
// text without a GBK form), 2 usage error, unreadable input or unwritable output.
int RunDatTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
