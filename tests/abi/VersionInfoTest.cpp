// The VERSIONINFO resource of the DLL and of each program, read back as
// Explorer and installers read it (GetFileVersionInfoA, VerQueryValueA): the
// numbers and texts are the library's version from vellogic/Version.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include <vellogic/Version.h>

namespace {

// One built file and what its resource says besides the version.
struct VersionedFile {
    const char* pszName;
    const char* pszDescription;
    DWORD       dwFileType;
};

const VersionedFile kFiles[] = {
    {"VelLogic.dll", "VelLogic client logic library", VFT_DLL},
    {"vel_checker.exe", "VelLogic data file checker", VFT_APP},
    {"veldat.exe", "VelLogic .dat file tool", VFT_APP},
    {"vel_demo.exe", "VelLogic demo host", VFT_APP},
};

// The folder of this program, where the build puts the DLL and the tools.
std::string OwnFolder()
{
    char szPath[MAX_PATH] = {};
    DWORD nLength = GetModuleFileNameA(nullptr, szPath, static_cast<DWORD>(sizeof(szPath)));
    std::string strPath(szPath, nLength < sizeof(szPath) ? nLength : 0);
    return strPath.substr(0, strPath.find_last_of("\\/") + 1);
}

// The whole version resource of a file, empty when it has none.
std::vector<char> ReadVersionInfo(const std::string& strPath)
{
    DWORD dwHandle = 0;
    DWORD nSize = GetFileVersionInfoSizeA(strPath.c_str(), &dwHandle);
    std::vector<char> block(nSize);
    if (nSize == 0 || !GetFileVersionInfoA(strPath.c_str(), 0, nSize, block.data()))
        block.clear();
    return block;
}

// A string of the US English, Unicode table ("" when missing).
std::string StringValue(std::vector<char>& block, const char* pszKey)
{
    std::string strQuery = std::string("\\StringFileInfo\\040904B0\\") + pszKey;
    char*       pszValue = nullptr;
    UINT        nLength = 0;
    if (!VerQueryValueA(block.data(), strQuery.c_str(), reinterpret_cast<void**>(&pszValue),
                        &nLength) || pszValue == nullptr || nLength == 0)
        return "";
    return std::string(pszValue);
}

} // namespace

TEST(VersionInfo, EveryShippedFileCarriesTheLibraryVersion)
{
    const DWORD dwVersionMs = MAKELONG(VELLOGIC_VERSION_MINOR, VELLOGIC_VERSION_MAJOR);
    const DWORD dwVersionLs = MAKELONG(0, VELLOGIC_VERSION_PATCH);
    for (const VersionedFile& file : kFiles) {
        SCOPED_TRACE(file.pszName);
        std::vector<char> block = ReadVersionInfo(OwnFolder() + file.pszName);
        ASSERT_FALSE(block.empty()) << "no version resource";

        VS_FIXEDFILEINFO* pFixed = nullptr;
        UINT              nLength = 0;
        ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&pFixed), &nLength));
        ASSERT_GE(nLength, sizeof(VS_FIXEDFILEINFO));
        EXPECT_EQ(pFixed->dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(pFixed->dwFileVersionMS, dwVersionMs);
        EXPECT_EQ(pFixed->dwFileVersionLS, dwVersionLs);
        EXPECT_EQ(pFixed->dwProductVersionMS, dwVersionMs);
        EXPECT_EQ(pFixed->dwProductVersionLS, dwVersionLs);
        EXPECT_EQ(pFixed->dwFileType, file.dwFileType);

        EXPECT_EQ(StringValue(block, "FileVersion"), VELLOGIC_VERSION_STRING);
        EXPECT_EQ(StringValue(block, "ProductVersion"), VELLOGIC_VERSION_STRING);
        EXPECT_EQ(StringValue(block, "ProductName"), "VelLogic");
        EXPECT_EQ(StringValue(block, "FileDescription"), file.pszDescription);
        EXPECT_EQ(StringValue(block, "OriginalFilename"), file.pszName);

        WORD* pTranslation = nullptr;
        ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                                   reinterpret_cast<void**>(&pTranslation), &nLength));
        ASSERT_GE(nLength, 2 * sizeof(WORD));
        EXPECT_EQ(pTranslation[0], 0x409);   // US English
        EXPECT_EQ(pTranslation[1], 1200);    // Unicode
    }
}
