// vel_checker: checks a client folder's data files (see CheckerApp.cpp).
#include <iostream>

#include "tools/checker/CheckerApp.h"
#include "tools/common/SafeFile.h"
#include "tools/common/ToolGuard.h"

int main(int argc, char** argv)
{
    toolsupport::UseLfLineEnds();   // the same bytes from every build
    return toolsupport::RunGuarded("vel_checker", argc, [&] {
        return checker::RunChecker(argc, argv, std::cout, std::cerr);
    });
}
