// Key paths, value names and data for the registry stand-in: whatever the
// names hold (separators, dots, percent signs, zero bytes, double-byte
// characters, names up to and past the 16,383 characters Windows takes), a
// value that was stored reads back whole with its type, also under its name
// in other ASCII case, and nothing appears outside the root folder.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/FuzzSupport.h"
#include "platform/PlatformRegistry.h"
#include "platform/testing/RegistryTesting.h"

namespace fs = std::filesystem;

namespace {

struct Written {
    std::string   strName;
    std::string   strData;
    unsigned long dwType;
};

// A name: short and arbitrary, or a piece repeated up to a long name.
std::string TakeName(FuzzedDataProvider& fdp)
{
    std::string strName = fdp.ConsumeRandomLengthString(300);
    if (!fdp.ConsumeBool() || strName.empty())
        return strName;
    const size_t nLength = fdp.ConsumeIntegralInRange<size_t>(0, 17000);
    std::string strLong;
    while (strLong.size() < nLength)
        strLong += strName;
    return strLong.substr(0, nLength);
}

// The name with its ASCII letters in the other case.
std::string OtherCase(const std::string& strName)
{
    std::string strOther = strName;
    for (char& ch : strOther) {
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
        else if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return strOther;
}

// Whether the name has no double-byte lead byte (then ASCII case never matters
// inside a character and the other case names the same value).
bool IsSingleByte(const std::string& strName)
{
    for (unsigned char ch : strName) {
        if (ch >= 0x81)
            return false;
    }
    return true;
}

// Reads the value and traps unless it is the one written.
void ExpectValue(platform::RegKey hKey, const std::string& strName, const Written& w)
{
    std::vector<unsigned char> buf(w.strData.size() + 1, 0xA5);
    unsigned long dwSize = static_cast<unsigned long>(w.strData.size());
    unsigned long dwType = 0;
    if (platform::QueryRegValue(hKey, strName.c_str(), &dwType, buf.data(), &dwSize) !=
            platform::kRegSuccess ||
        dwType != w.dwType || dwSize != w.strData.size() ||
        std::memcmp(buf.data(), w.strData.data(), dwSize) != 0 || buf[dwSize] != 0xA5)
        __builtin_trap();
    if (!w.strData.empty()) {
        // One byte short of room: the size, and not a byte written.
        dwSize = static_cast<unsigned long>(w.strData.size() - 1);
        std::vector<unsigned char> small(w.strData.size(), 0x5A);
        if (platform::QueryRegValue(hKey, strName.c_str(), nullptr, small.data(), &dwSize) !=
                platform::kRegMoreData ||
            dwSize != w.strData.size() || small[0] != 0x5A)
            __builtin_trap();
    }
}

// The entries of a folder (names only).
std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    fuzzsupport::FreshFolder folder;
    fuzzsupport::UseMemoryFiles();
    // The root three folders down: a name that left it would show above it.
    const fs::path here = fs::current_path();
    const fs::path root = here / "a" / "b" / "root";
    platform::SetRegistryRootForTesting(root.c_str());

    FuzzedDataProvider fdp(pData, nSize);
    const std::string strKey = fdp.ConsumeRandomLengthString(600);
    std::vector<Written> written;
    platform::RegKey hWrite = nullptr;
    if (platform::CreateRegKey(strKey.c_str(), &hWrite)) {
        platform::RegKey hRead = nullptr;
        if (!platform::OpenRegKey(strKey.c_str(), platform::RegAccess::Read, &hRead))
            __builtin_trap();   // a key just made opens for reading
        for (int i = 0; i < 4 && fdp.remaining_bytes() > 0; ++i) {
            Written w;
            // The name as the stand-in sees it: up to its first zero byte.
            w.strName = TakeName(fdp).c_str();
            w.dwType  = fdp.ConsumeIntegral<uint32_t>();
            w.strData = fdp.ConsumeRandomLengthString(8192);
            if (platform::SetRegValue(hWrite, w.strName.c_str(), w.dwType,
                                      reinterpret_cast<const unsigned char*>(w.strData.data()),
                                      static_cast<unsigned long>(w.strData.size())) !=
                platform::kRegSuccess)
                continue;
            ExpectValue(hRead, w.strName, w);
            if (IsSingleByte(w.strName))
                ExpectValue(hRead, OtherCase(w.strName), w);
            written.push_back(w);
        }
        // A value whose name has a length no other one has is still its own.
        for (const Written& w : written) {
            int nSameLength = 0;
            for (const Written& other : written)
                nSameLength += other.strName.size() == w.strName.size() ? 1 : 0;
            if (nSameLength == 1)
                ExpectValue(hRead, w.strName, w);
        }
        platform::CloseRegKey(hRead);
        platform::CloseRegKey(hWrite);
    }
    // Above the root there is nothing but the way down to it (made with the
    // root, unless every key was refused before).
    if (fs::exists(here / "a") && (Entries(here / "a") != std::vector<std::string>{"b"} ||
                                   Entries(here / "a" / "b") != std::vector<std::string>{"root"}))
        __builtin_trap();
    for (const std::string& strEntry : Entries(here)) {
        if (strEntry != "a")
            __builtin_trap();
    }
    std::error_code ec;
    fs::remove_all(here / "a", ec);
    return 0;
}
