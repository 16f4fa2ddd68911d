// The test registry on Windows: the real machine-wide hive (of the build's
// Wine prefix under test), with keys unique to each test.
#include "tests/logic/RegistrySandbox.h"

#include <cstdlib>
#include <random>
#include <windows.h>

namespace sandbox {

std::string BeginRegistry()
{
    std::random_device rd;
    return "Software\\VelLogicTests\\" + std::to_string(rd()) + std::to_string(rd());
}

std::string RegistryArgument()
{
    return "-";
}

void AdoptRegistry(const char*)
{
}

bool RunRegistryReader(const std::string& strArguments)
{
    // The reader is built next to the test program.
    char szPath[MAX_PATH];
    const DWORD nLength = GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    if (nLength == 0 || nLength >= MAX_PATH)
        return false;
    std::string strProgram(szPath, nLength);
    strProgram = strProgram.substr(0, strProgram.find_last_of("\\/") + 1) + "vel_registry_reader.exe";
    // cmd.exe /c drops the outer quotes and keeps the inner ones.
    const std::string strCommand = "\"\"" + strProgram + "\" " + strArguments + "\"";
    return std::system(strCommand.c_str()) == 0;
}

} // namespace sandbox
