// The test registry off Windows: the stand-in's root moved to the working
// directory of the test.
#include "tests/logic/RegistrySandbox.h"

#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/testing/RegistryTesting.h"

namespace sandbox {

std::string BeginRegistry()
{
    const std::string strRoot = (std::filesystem::current_path() / "registry-root").string();
    platform::SetRegistryRootForTesting(strRoot.c_str());
    std::random_device rd;
    return "Software\\VelLogicTests\\" + std::to_string(rd());
}

std::string RegistryArgument()
{
    return platform::RegistryRootForTesting();
}

void AdoptRegistry(const char* pszArgument)
{
    platform::SetRegistryRootForTesting(pszArgument);
}

bool RunRegistryReader(const std::string& strArguments)
{
    // The reader is built next to the test program.
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vel_registry_reader";
    const std::string strCommand = "'" + program.string() + "' " + strArguments;
    return std::system(strCommand.c_str()) == 0;
}

} // namespace sandbox
