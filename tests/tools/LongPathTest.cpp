// The checker on a client folder whose path is near or beyond the system's
// limit: the path of a data file below it, or the folder's own, is longer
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
#include "tools/checker/cli/CheckerApp.h"

namespace fs = std::filesystem;

namespace {

// The four data files a client folder holds.
const char* const kDataFiles[] = {"My3DEffect1024.ini", "My3DEffect800.ini", "EffectChange.ini",
                                  "AniSelection.ini"};

#ifdef _WIN32
// Under MAX_PATH, where "\ini\My3DEffect1024.ini" goes over; and over it.
const size_t kFolderLengths[] = {250, 400};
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

// Makes the folder strName inside strParent (which it then names); false when it cannot.
bool MakeFolderIn(std::string& strParent, const std::string& strName)
{
    strParent += kSeparator + strName;
    return CreateDirectoryW(LongForm(strParent).c_str(), nullptr) != 0;
}

// Writes the file strName inside strFolder; false when it cannot.
bool PutFileIn(const std::string& strFolder, const std::string& strName, const std::string& strBytes)
{
    HANDLE h = CreateFileW(LongForm(strFolder + kSeparator + strName).c_str(), GENERIC_WRITE, 0,
                           nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwWritten = 0;
    const bool bOk = WriteFile(h, strBytes.data(), static_cast<DWORD>(strBytes.size()), &dwWritten,
                               nullptr) && dwWritten == strBytes.size();
    return CloseHandle(h) && bOk;
}
#else
// Under PATH_MAX, where "/ini/My3DEffect1024.ini" goes over; and over it.
const size_t kFolderLengths[] = {4080, 4300};
const char   kSeparator = '/';

// Makes the folder strName in the working folder and enters it (a path of
// any length is made one name at a time); false when it cannot.
bool MakeFolderIn(std::string& strParent, const std::string& strName)
{
    strParent += kSeparator + strName;
    std::error_code ec;
    if (!fs::create_directory(strName, ec))
        return false;
    fs::current_path(strName, ec);
    return !ec;
}

// Writes the file strName in the working folder; false when it cannot.
bool PutFileIn(const std::string&, const std::string& strName, const std::string& strBytes)
{
    testsupport::WriteFile(strName, strBytes);
    return testsupport::FileExists(strName);
}
#endif

// A client folder below the working folder whose absolute path is nLength
// characters long, made of names of at most 100 letters chLetter, holding the
// sample client's four data files; "" when it cannot be made. The working
// folder is the same after.
std::string MakeLongClient(size_t nLength, char chLetter)
{
    const fs::path back = fs::current_path();
    std::string strPath = back.string();
    bool bMade = true;
    while (bMade && strPath.size() < nLength) {
        const size_t nLeft = nLength - strPath.size() - 1;
        // Never leave a single character for the last name.
        bMade = MakeFolderIn(strPath, std::string(nLeft > 101 ? 100 : nLeft, chLetter));
    }
    const std::string strFolder = strPath;
    bMade = bMade && MakeFolderIn(strPath, "ini");
    for (const char* pszFile : kDataFiles) {
        const std::string strBytes =
            testsupport::ReadFile(std::string(VEL_SAMPLE_CLIENT) + "/ini/" + pszFile);
        bMade = bMade && !strBytes.empty() && PutFileIn(strPath, pszFile, strBytes);
    }
    fs::current_path(back);
    return bMade ? strFolder : "";
}

} // namespace

TEST(CheckerLongPath, ReadsTheDataFilesOfAFolderAtAndBeyondTheSystemsLimit)
{
    char chLetter = 'd';
    for (size_t nLength : kFolderLengths) {
        SCOPED_TRACE("folder of " + std::to_string(nLength) + " characters");
        const std::string strFolder = MakeLongClient(nLength, chLetter++);
        ASSERT_EQ(strFolder.size(), nLength);
        for (const char* pszForm : {"", "--state", "--format=sarif"}) {
            std::vector<const char*> argv = {"vel_checker", strFolder.c_str()};
            if (*pszForm != '\0')
                argv.push_back(pszForm);
            std::ostringstream out;
            std::ostringstream err;
            const int nStatus =
                checker::RunChecker(static_cast<int>(argv.size()), argv.data(), out, err);
            EXPECT_EQ(nStatus, 0) << pszForm << "\n" << out.str() << err.str();
            EXPECT_EQ(err.str(), "") << pszForm;
            EXPECT_EQ(out.str().find("cannot be read"), std::string::npos) << out.str();
            EXPECT_EQ(out.str().find("does not exist"), std::string::npos) << out.str();
        }
    }
}
