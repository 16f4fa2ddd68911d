// vel_checker: checks client folders' data files (see CheckerApp.cpp).
#include <sstream>

#include "tools/checker/cli/CheckerApp.h"
#include "tools/common/Console.h"
#include "tools/common/SafeFile.h"
#include "tools/common/ToolGuard.h"

int main(int argc, char** argv)
{
    toolsupport::UseLfLineEnds();   // the same bytes from every build
    // Written whole at the end, through the console's own interface where
    // there is one (Windows), as UTF-8 bytes everywhere else.
    return toolsupport::RunGuarded("vel_checker", argc, [&] {
        std::ostringstream out;
        std::ostringstream err;
        const int nStatus = checker::RunChecker(
            argc, argv, out, err, toolsupport::IsColourTerminal(toolsupport::StdStream::Out));
        const bool bWritten = toolsupport::WriteStd(toolsupport::StdStream::Out, out.str());
        toolsupport::WriteStd(toolsupport::StdStream::Err, err.str());
        return bWritten ? nStatus : 2;
    });
}
