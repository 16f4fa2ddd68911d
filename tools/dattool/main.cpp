// veldat: the command-line entry of the ".dat" scrambling tool.
#include <iostream>

#include "tools/common/SafeFile.h"
#include "tools/common/ToolGuard.h"
#include "tools/dattool/DatTool.h"

int main(int argc, char** argv)
{
    toolsupport::UseLfLineEnds();   // the same bytes from every build
    return toolsupport::RunGuarded("veldat", argc,
                                   [&] { return RunDatTool(argc, argv, std::cout, std::cerr); });
}
