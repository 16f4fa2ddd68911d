/*
 * Makes and recognises the names of temporary files, with one prefix and digit count shared by
 * RandomTempName and IsTempName so that the two agree, and puts the outcome of reading an input
 * into words.
 */
#include "tools/common/SafeFile.h"

#include <cctype>
#include <cstdio>
#include <random>

namespace toolsupport {

namespace {

const char   kTempPrefix[]   = ".veltmp-";
const size_t kTempHexDigits  = 16;

} // namespace

std::string RandomTempName(int /*nTry*/)
{
    static std::random_device s_rd;
    char szHex[kTempHexDigits + 1];
    // Each %08x pads a 32-bit value to eight lowercase digits, so the two fill the sixteen places
    // before the closing null.
    std::snprintf(szHex, sizeof(szHex), "%08x%08x", s_rd(), s_rd());
    return kTempPrefix + std::string(szHex);
}

bool IsTempName(const std::string& strName)
{
    const size_t nPrefix = sizeof(kTempPrefix) - 1;
    // The prefix has 8 characters, so only a name of 8 + 16 = 24 can match.
    if (strName.size() != nPrefix + kTempHexDigits || strName.compare(0, nPrefix, kTempPrefix) != 0)
        return false;
    // Capital A to F is refused, as the namer writes lowercase only.
    for (size_t i = nPrefix; i < strName.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(strName[i])) &&
            (strName[i] < 'a' || strName[i] > 'f'))
            return false;
    return true;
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
