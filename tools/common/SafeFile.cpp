#include "tools/common/SafeFile.h"

namespace toolsupport {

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
