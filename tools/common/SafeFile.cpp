#include "tools/common/SafeFile.h"

#include <cstdio>
#include <random>

namespace toolsupport {

std::string RandomTempName(const std::string& strBase, int /*nTry*/)
{
    static std::random_device s_rd;
    char szHex[24];
    std::snprintf(szHex, sizeof(szHex), "%08x%08x", s_rd(), s_rd());
    return "." + strBase + "." + szHex + ".tmp";
}

std::string DescribeInput(const InputFile& input)
{
    switch (input.state) {
    case InputState::Read:
        return "read";
    case InputState::Missing:
        return "does not exist";
    case InputState::Folder:
        return "is a folder, not a file";
    case InputState::Special:
        return "is not a regular file (a FIFO, device or socket)";
    case InputState::TooLarge:
        return "is " + std::to_string(input.nSize) + " bytes, over the limit of " +
               std::to_string(kMaxInputBytes) + " bytes";
    case InputState::Unreadable:
        break;
    }
    return "cannot be read: " + input.strReason;
}

} // namespace toolsupport
