// Where this program lies, on Linux: /proc/self/exe.
#include "tools/common/ProgramFolder.h"

#include <system_error>

namespace toolsupport {

std::filesystem::path ProgramFolder(const char* pszArgv0)
{
    std::error_code ec;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || path.empty())
        path = std::filesystem::absolute(pszArgv0, ec);
    return path.parent_path();
}

} // namespace toolsupport
