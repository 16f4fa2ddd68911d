// vel_checker: checks a client folder's data files (see CheckerApp.cpp).
#include <iostream>

#include "tools/checker/CheckerApp.h"

int main(int argc, char** argv)
{
    return checker::RunChecker(argc, argv, std::cout, std::cerr);
}
