// The registry stand-in off Windows under abuse: a writer killed at random
// moments while it rewrites values (every later read finds the old or the new
// value whole), and key and value names that try to leave the root folder
// (kept inside it or refused, never a file outside it, never a crash).
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/PlatformRegistry.h"
#include "platform/testing/RegistryTesting.h"

namespace fs = std::filesystem;
using platform::RegAccess;
using platform::RegKey;

namespace {

const unsigned long kTypeA = 3;   // binary
const unsigned long kTypeB = 4;   // 32-bit number, for a type that differs too

class RegistryDurability : public testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::current_path() / "root";
        platform::SetRegistryRootForTesting(m_root.c_str());
    }
    void TearDown() override { platform::SetRegistryRootForTesting(nullptr); }

    // Stores a value under a key made on the way; the status, or -1 when the
    // key is refused.
    static long Store(const char* pszKey, const char* pszName, unsigned long dwType,
                      const std::string& strData)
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

    // Reads a value; the status, its data and type through the pointers.
    static long Fetch(const char* pszKey, const char* pszName, std::string* pstrData,
                      unsigned long* pdwType)
    {
        RegKey hKey = nullptr;
        if (!platform::OpenRegKey(pszKey, RegAccess::Read, &hKey))
            return -1;
        std::string strBuffer(1 << 16, '#');
        unsigned long dwSize = static_cast<unsigned long>(strBuffer.size());
        long nStatus = platform::QueryRegValue(hKey, pszName, pdwType,
                                               reinterpret_cast<unsigned char*>(strBuffer.data()),
                                               &dwSize);
        platform::CloseRegKey(hKey);
        *pstrData = nStatus == platform::kRegSuccess ? strBuffer.substr(0, dwSize) : "";
        return nStatus;
    }

    // Every file and folder below the working directory outside the root.
    std::vector<std::string> OutsideRoot() const
    {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry :
             fs::recursive_directory_iterator(fs::current_path())) {
            std::string strPath = entry.path().string();
            if (strPath.rfind(m_root.string(), 0) != 0)
                found.push_back(strPath);
        }
        return found;
    }

    fs::path m_root;
};

TEST_F(RegistryDurability, WriterKilledAtRandomMomentsLeavesAWholeValue)
{
    const std::string strA(3000, 'a');
    const std::string strB(9000, 'b');
    ASSERT_EQ(Store("Soft\\Game", "Setting", kTypeA, strA), platform::kRegSuccess);

    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int nSawB = 0;
    for (int nRound = 0; nRound < 40; ++nRound) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The writer: the two values in turn, as fast as it can.
            for (unsigned n = 0;; ++n) {
                bool bB = (n % 2) == 0;
                Store("Soft\\Game", "Setting", bB ? kTypeB : kTypeA, bB ? strB : strA);
            }
        }
        usleep(static_cast<useconds_t>(delayMicros(random)));
        kill(pid, SIGKILL);
        int nStatus = 0;
        ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);

        std::string strData;
        unsigned long dwType = 0;
        ASSERT_EQ(Fetch("Soft\\Game", "Setting", &strData, &dwType), platform::kRegSuccess)
            << "round " << nRound;
        bool bOld = dwType == kTypeA && strData == strA;
        bool bNew = dwType == kTypeB && strData == strB;
        EXPECT_TRUE(bOld || bNew) << "round " << nRound << ": type " << dwType << ", "
                                  << strData.size() << " bytes";
        nSawB += bNew ? 1 : 0;
    }
    // The kills fell at different moments: the new value was seen at least once.
    EXPECT_GT(nSawB, 0);
    // Temporary files of killed writers are never taken for values.
    std::string strData;
    unsigned long dwType = 0;
    EXPECT_EQ(Fetch("Soft\\Game", "Setting.value.tmp", &strData, &dwType),
              platform::kRegNotFound);
}

TEST_F(RegistryDurability, NamesThatTryToLeaveTheRootStayInsideOrAreRefused)
{
    const std::string strLong(300, 'k');
    const std::string strVeryLong(5000, 'v');
    const std::string strLongDots(200, '.');
    std::string strNul("inner\0../../evil", 16);   // the name ends at its zero byte
    const std::vector<std::string> names = {
        "..", ".", "../evil", "..\\evil", "a\\..\\..\\evil", "a/../../evil", "/tmp/evil",
        "\\evil", "C:\\evil", "\\\\server\\share", "%2E%2E", "%2e%2e/evil", "evil/", "a//b",
        strLong, strVeryLong, strLongDots, strNul.c_str(), "\xB1\\..", "\xB1/..\\..",
    };
    for (const std::string& strName : names) {
        SCOPED_TRACE(strName.substr(0, 40));
        const char* pszName = strName.c_str();
        // As a key path, as a component below a key, and as a value name.
        long nAsKey = Store(pszName, "v", kTypeA, "data");
        long nAsSubKey = Store(("Soft\\" + strName).c_str(), "v", kTypeA, "data");
        long nAsValue = Store("Soft", pszName, kTypeA, "data");
        EXPECT_NE(nAsValue, -1);   // the key "Soft" itself is fine
        // What was stored reads back under the same names.
        std::string strData;
        unsigned long dwType = 0;
        if (nAsKey == platform::kRegSuccess) {
            EXPECT_EQ(Fetch(pszName, "v", &strData, &dwType), platform::kRegSuccess);
            EXPECT_EQ(strData, "data");
        }
        if (nAsValue == platform::kRegSuccess) {
            EXPECT_EQ(Fetch("Soft", pszName, &strData, &dwType), platform::kRegSuccess);
            EXPECT_EQ(strData, "data");
        }
        (void)nAsSubKey;
        EXPECT_EQ(OutsideRoot(), std::vector<std::string>());
    }
    EXPECT_FALSE(fs::exists("/tmp/evil.value"));
    EXPECT_FALSE(fs::exists(fs::current_path().parent_path() / "evil"));
}

} // namespace
