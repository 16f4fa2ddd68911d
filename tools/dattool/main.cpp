// veldat: the command-line entry of the ".dat" scrambling tool.
#include <iostream>

#include "tools/dattool/DatTool.h"

int main(int argc, char** argv)
{
    return RunDatTool(argc, argv, std::cout, std::cerr);
}
