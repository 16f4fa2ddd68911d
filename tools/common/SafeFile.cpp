#include "tools/common/SafeFile.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <random>

namespace toolsupport {

namespace {

const char   kTempPrefix[]   = ".veltmp-";
const size_t kTempHexDigits  = 16;
const size_t kRandomDigits   = 8;   // the rest are the check digits

// The check digits of a temporary's random digits: a hash of them under the
// tools' own key (FNV-1a), so that a name a person gives a file has one
// chance in 2^32 of passing for a temporary's.
std::string CheckDigits(const std::string& strRandom)
{
    std::uint32_t nHash = 2166136261u;
    for (const char ch : "VelLogic temporary " + strRandom) {
        nHash ^= static_cast<unsigned char>(ch);
        nHash *= 16777619u;
    }
    char szHex[kTempHexDigits - kRandomDigits + 1];
    std::snprintf(szHex, sizeof(szHex), "%08x", static_cast<unsigned int>(nHash));
    return szHex;
}

} // namespace

std::string RandomTempName(int /*nTry*/)
{
    static std::random_device s_rd;
    char szHex[kRandomDigits + 1];
    std::snprintf(szHex, sizeof(szHex), "%08x", static_cast<unsigned int>(s_rd()));
    return kTempPrefix + std::string(szHex) + CheckDigits(szHex);
}

bool IsTempName(const std::string& strName)
{
    const size_t nPrefix = sizeof(kTempPrefix) - 1;
    if (strName.size() != nPrefix + kTempHexDigits || strName.compare(0, nPrefix, kTempPrefix) != 0)
        return false;
    for (size_t i = nPrefix; i < strName.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(strName[i])) &&
            (strName[i] < 'a' || strName[i] > 'f'))
            return false;
    const std::string strRandom = strName.substr(nPrefix, kRandomDigits);
    return strName.compare(nPrefix + kRandomDigits, std::string::npos, CheckDigits(strRandom)) == 0;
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
