// The registry stand-in: files below a root folder, names without regard to
// case, whole values only, no way out of the root, and the file system's
// rights as the registry's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/PlatformRegistry.h"
#include "platform/testing/RegistryTesting.h"

namespace fs = std::filesystem;
using platform::RegAccess;
using platform::RegKey;

namespace {

const unsigned long kRegBinary = 3;

class RegistryPosixTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::current_path() / "root";
        platform::SetRegistryRootForTesting(m_root.c_str());
    }
    void TearDown() override { platform::SetRegistryRootForTesting(nullptr); }

    // Stores a value under a key made on the way; the status.
    static long Store(const char* pszKey, const char* pszName, const std::string& strData,
                      unsigned long dwType = kRegBinary)
    {
        RegKey hKey = nullptr;
        if (!platform::CreateRegKey(pszKey, &hKey))
            return -1;
        long nStatus = platform::SetRegValue(hKey, pszName, dwType,
                                             reinterpret_cast<const unsigned char*>(strData.data()),
                                             static_cast<unsigned long>(strData.size()));
        platform::CloseRegKey(hKey);
        return nStatus;
    }

    // Reads a value of at most nRoom bytes; the status, the data and type through the pointers.
    static long Fetch(const char* pszKey, const char* pszName, unsigned long nRoom, std::string* pstrData,
                      unsigned long* pdwType = nullptr)
    {
        RegKey hKey = nullptr;
        if (!platform::OpenRegKey(pszKey, RegAccess::Read, &hKey))
            return -1;
        std::string strBuffer(nRoom, '#');
        unsigned long dwSize = nRoom;
        long nStatus = platform::QueryRegValue(hKey, pszName, pdwType,
                                               reinterpret_cast<unsigned char*>(strBuffer.data()), &dwSize);
        platform::CloseRegKey(hKey);
        *pstrData = nStatus == platform::kRegSuccess ? strBuffer.substr(0, dwSize) : strBuffer;
        return nStatus;
    }

    // Every file and folder below the working directory that is not below the root.
    std::vector<std::string> OutsideRoot() const
    {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::current_path())) {
            const std::string strPath = entry.path().string();
            if (strPath.rfind(m_root.string(), 0) != 0)
                found.push_back(strPath);
        }
        return found;
    }

    fs::path m_root;
};

TEST_F(RegistryPosixTest, KeysAreFoldersAndValuesFilesWithEveryNameEncoded)
{
    const struct {
        const char* pszKey;
        const char* pszValue;
        const char* pszFile;   // below the root
    } kCases[] = {
        {"Software\\Game", "Volume", "software/game/volume.value"},
        {"Software\\Game\\", "", "software/game/(default).value"},
        {"Soft ware\\a.b", nullptr, "soft%20ware/a%2Eb/(default).value"},
        {"..\\..", "..", "%2E%2E/%2E%2E/%2E%2E.value"},
        {"/etc\\x", "/tmp/y", "%2Fetc/x/%2Ftmp%2Fy.value"},
        {"GBK\\\x81\x41\xB0\xA1", "v", "gbk/%81%41%B0%A1/v.value"},   // the trail byte stays "A"
    };
    for (const auto& c : kCases) {
        ASSERT_EQ(Store(c.pszKey, c.pszValue, "data"), platform::kRegSuccess) << c.pszKey;
        EXPECT_TRUE(fs::is_regular_file(m_root / c.pszFile)) << c.pszFile;
    }
    EXPECT_EQ(OutsideRoot(), std::vector<std::string>{});
}

TEST_F(RegistryPosixTest, NamesCompareWithoutRegardToAsciiCaseOnly)
{
    ASSERT_EQ(Store("Key\\Sub", "Name", "one"), platform::kRegSuccess);
    std::string strData;
    EXPECT_EQ(Fetch("KEY\\sUB", "NAME", 16, &strData), platform::kRegSuccess);
    EXPECT_EQ(strData, "one");
    // Two double-byte characters whose trail bytes differ only in ASCII case.
    ASSERT_EQ(Store("\x81\x41", "v", "upper"), platform::kRegSuccess);
    ASSERT_EQ(Store("\x81\x61", "v", "lower"), platform::kRegSuccess);
    EXPECT_EQ(Fetch("\x81\x41", "v", 16, &strData), platform::kRegSuccess);
    EXPECT_EQ(strData, "upper");
}

TEST_F(RegistryPosixTest, MalformedKeyPathsAreRefused)
{
    RegKey hKey = nullptr;
    for (const char* pszKey : {"\\lead", "a\\\\b", "\\"}) {
        EXPECT_FALSE(platform::CreateRegKey(pszKey, &hKey)) << pszKey;
        EXPECT_FALSE(platform::OpenRegKey(pszKey, RegAccess::Read, &hKey)) << pszKey;
    }
    EXPECT_FALSE(platform::CreateRegKey(nullptr, &hKey));
    EXPECT_FALSE(fs::exists(m_root / "lead"));
}

TEST_F(RegistryPosixTest, QueryAnswersAsWin32Does)
{
    ASSERT_EQ(Store("k", "text", "hello", 1), platform::kRegSuccess);
    std::string strData;
    unsigned long dwType = 0;
    EXPECT_EQ(Fetch("k", "text", 5, &strData, &dwType), platform::kRegSuccess);
    EXPECT_EQ(strData, "hello");
    EXPECT_EQ(dwType, 1u);
    EXPECT_EQ(Fetch("k", "text", 4, &strData), platform::kRegMoreData);
    EXPECT_EQ(strData, "####") << "nothing is written to a buffer that is too small";
    EXPECT_EQ(Fetch("k", "absent", 4, &strData), platform::kRegNotFound);
    EXPECT_EQ(Fetch("absent", "text", 4, &strData), -1) << "no such key";

    RegKey hKey = nullptr;
    ASSERT_TRUE(platform::OpenRegKey("k", RegAccess::Read, &hKey));
    unsigned long dwSize = 0;
    EXPECT_EQ(platform::QueryRegValue(hKey, "text", nullptr, nullptr, &dwSize), platform::kRegSuccess);
    EXPECT_EQ(dwSize, 5u);
    const unsigned char data[] = {1};
    EXPECT_EQ(platform::SetRegValue(hKey, "text", 3, data, 1), platform::kRegAccessDenied);
    platform::CloseRegKey(hKey);
}

TEST_F(RegistryPosixTest, ValuesPersistAcrossProcesses)
{
    ASSERT_EQ(Store("persist", "v", "kept"), platform::kRegSuccess);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child sees the parent's value and leaves one of its own.
        std::string strData;
        bool bOk = Fetch("persist", "v", 16, &strData) == platform::kRegSuccess && strData == "kept" &&
                   Store("persist", "w", "child") == platform::kRegSuccess;
        _exit(bOk ? 0 : 1);
    }
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    std::string strData;
    EXPECT_EQ(Fetch("persist", "w", 16, &strData), platform::kRegSuccess);
    EXPECT_EQ(strData, "child");
}

TEST_F(RegistryPosixTest, AReaderSeesTheOldValueOrTheNewOneNeverHalfOfOne)
{
    const std::string strShort(10, 's');
    const std::string strLong(200000, 'l');
    ASSERT_EQ(Store("race", "v", strShort), platform::kRegSuccess);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        for (int i = 0; i < 200; ++i)
            Store("race", "v", i % 2 == 0 ? strLong : strShort);
        _exit(0);
    }
    int nBad = 0;
    int nStatus = 0;
    while (waitpid(pid, &nStatus, WNOHANG) == 0) {
        std::string strData;
        if (Fetch("race", "v", static_cast<unsigned long>(strLong.size()), &strData) != platform::kRegSuccess ||
            (strData != strShort && strData != strLong))
            ++nBad;
    }
    EXPECT_EQ(nBad, 0);
    // No temporary file is left behind.
    int nFiles = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_root / "race")) {
        (void)entry;
        ++nFiles;
    }
    EXPECT_EQ(nFiles, 1);
}

TEST_F(RegistryPosixTest, WithoutTheRightToWriteKeysCannotBeCreatedOrOpenedForWriting)
{
    ASSERT_EQ(Store("existing", "v", "x"), platform::kRegSuccess);
    fs::permissions(m_root, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(m_root / "existing", fs::perms::owner_read | fs::perms::owner_exec |
                                             fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Root may write anywhere: the check runs as an ordinary user.
        if (geteuid() == 0 && setuid(65534) != 0)
            _exit(2);
        RegKey hKey = nullptr;
        std::string strData;
        bool bOk = !platform::CreateRegKey("new", &hKey) &&
                   !platform::OpenRegKey("existing", RegAccess::Write, &hKey) &&
                   Fetch("existing", "v", 4, &strData) == platform::kRegSuccess && strData == "x";
        _exit(bOk ? 0 : 1);
    }
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    fs::permissions(m_root, fs::perms::owner_all);
    fs::permissions(m_root / "existing", fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), 0);
}

TEST_F(RegistryPosixTest, RootThatCannotBeMadeRefusesEveryKey)
{
    std::FILE* fp = std::fopen("blocker", "w");
    ASSERT_NE(fp, nullptr);
    std::fclose(fp);
    const std::string strRoot = (fs::current_path() / "blocker" / "root").string();
    platform::SetRegistryRootForTesting(strRoot.c_str());
    RegKey hKey = nullptr;
    EXPECT_FALSE(platform::CreateRegKey("k", &hKey));
    EXPECT_FALSE(platform::OpenRegKey("k", RegAccess::Write, &hKey));
}

} // namespace
