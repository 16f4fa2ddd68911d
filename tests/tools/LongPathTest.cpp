// The checker on a client folder whose path is near the system's limit: the
// folder itself can be named, but the path of a data file below it is longer
// than the system takes (Linux: 4,096 bytes; Windows: 260 characters). The
// client opens its files relative to its working folder and loads them, so
// the checker must read them too.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "tests/common/TestSupport.h"
#include "tools/checker/CheckerApp.h"

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
const size_t kFolderLength = 250;   // under MAX_PATH; "\ini\My3DEffect1024.ini" goes over
const char   kSeparator = '\\';

// The long-path form of an absolute path, which CreateDirectoryW and
// CreateFileW take beyond MAX_PATH.
std::wstring LongForm(const std::string& strPath)
{
    std::wstring wstr = L"\\\\?\\";
    for (char ch : strPath)
        wstr += ch == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(ch));
    return wstr;
}

// Makes one folder; false when it cannot.
bool MakeFolder(const std::string& strPath)
{
    return CreateDirectoryW(LongForm(strPath).c_str(), nullptr) != 0;
}

// Writes a file at a path of any length; false when it cannot.
bool PutFile(const std::string& strPath, const std::string& strBytes)
{
    HANDLE h = CreateFileW(LongForm(strPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwWritten = 0;
    const bool bOk = WriteFile(h, strBytes.data(), static_cast<DWORD>(strBytes.size()), &dwWritten,
                               nullptr) && dwWritten == strBytes.size();
    return CloseHandle(h) && bOk;
}
#else
const size_t kFolderLength = 4080;  // under PATH_MAX; "/ini/My3DEffect1024.ini" goes over
const char   kSeparator = '/';

// Makes one folder; false when it cannot.
bool MakeFolder(const std::string& strPath)
{
    std::error_code ec;
    return fs::create_directory(strPath, ec);
}

// Writes a file whose path is too long to name: from inside its folder.
bool PutFile(const std::string& strPath, const std::string& strBytes)
{
    const size_t nSlash = strPath.find_last_of('/');
    const fs::path back = fs::current_path();
    std::error_code ec;
    fs::current_path(strPath.substr(0, nSlash), ec);
    if (ec)
        return false;
    testsupport::WriteFile(strPath.substr(nSlash + 1), strBytes);
    const bool bOk = testsupport::FileExists(strPath.substr(nSlash + 1));
    fs::current_path(back);
    return bOk;
}
#endif

// A folder below the working folder whose absolute path is kFolderLength
// characters long, made of names of at most 100 characters; "" when it
// cannot be made.
std::string MakeLongFolder()
{
    std::string strPath = fs::current_path().string();
    while (strPath.size() < kFolderLength) {
        const size_t nLeft = kFolderLength - strPath.size() - 1;
        // Never leave a single character for the last name.
        const size_t nName = nLeft > 101 ? 100 : nLeft;
        strPath += kSeparator + std::string(nName, 'd');
        if (!MakeFolder(strPath))
            return "";
    }
    return strPath;
}

} // namespace

TEST(CheckerLongPath, ReadsTheDataFilesOfAFolderAtTheSystemsLimit)
{
    const std::string strFolder = MakeLongFolder();
    ASSERT_EQ(strFolder.size(), kFolderLength);
    ASSERT_TRUE(MakeFolder(strFolder + kSeparator + "ini"));
    for (const char* pszFile : {"My3DEffect1024.ini", "My3DEffect800.ini", "EffectChange.ini",
                                "AniSelection.ini"}) {
        const std::string strBytes =
            testsupport::ReadFile(std::string(VEL_SAMPLE_CLIENT) + "/ini/" + pszFile);
        ASSERT_FALSE(strBytes.empty()) << pszFile;
        ASSERT_TRUE(PutFile(strFolder + kSeparator + "ini" + kSeparator + pszFile, strBytes))
            << pszFile;
    }
    for (const char* pszForm : {"", "--json"}) {
        std::vector<const char*> argv = {"vel_checker", strFolder.c_str()};
        if (*pszForm != '\0')
            argv.push_back(pszForm);
        std::ostringstream out;
        std::ostringstream err;
        const int nStatus = checker::RunChecker(static_cast<int>(argv.size()), argv.data(), out, err);
        EXPECT_EQ(nStatus, 0) << pszForm << "\n" << out.str() << err.str();
        EXPECT_EQ(err.str(), "") << pszForm;
        EXPECT_EQ(out.str().find("cannot be read"), std::string::npos) << out.str();
    }
}
