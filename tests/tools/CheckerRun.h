// The checker's command line run in-process by the tests, with what it wrote.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tools/checker/cli/CheckerApp.h"

namespace testsupport {

struct CheckerRun {
    int         nStatus;
    std::string strOut;
    std::string strErr;
};

// The checker's exit status and outputs for the arguments after the program
// name; bColourOut as checker::RunChecker takes it.
inline CheckerRun RunChecker(const std::vector<std::string>& vecArgs, bool bColourOut = false)
{
    std::vector<const char*> vecArgv = {"vel_checker"};
    for (const std::string& str : vecArgs)
        vecArgv.push_back(str.c_str());
    std::ostringstream out;
    std::ostringstream err;
    const int nStatus =
        checker::RunChecker(static_cast<int>(vecArgv.size()), vecArgv.data(), out, err, bColourOut);
    return CheckerRun{nStatus, out.str(), err.str()};
}

} // namespace testsupport
