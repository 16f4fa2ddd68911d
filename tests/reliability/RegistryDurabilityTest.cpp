// The registry stand-in off Windows under abuse: a writer killed at random
// moments while it rewrites values (every later read finds the old or the new
// value whole, and the next access leaves no temporary behind), two writers
// of names with one hash into a fresh key at once (both values kept), and key
// and value names that try to leave the root folder (kept inside it or
// refused, never a file outside it, never a crash).
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/PlatformRegistry.h"
#include "platform/testing/FailingAlloc.h"
#include "platform/testing/RegistryTesting.h"
#include "tests/common/posix/ChildCheck.h"

namespace fs = std::filesystem;
using platform::RegAccess;
using platform::RegKey;

namespace {

const unsigned long kTypeA = 3;   // binary
const unsigned long kTypeB = 4;   // 32-bit number, for a type that differs too

class RegistryDurability : public testing::Test {
public:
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

protected:
    fs::path m_root;
};

// Kills a writer that rewrites a short-named and a long-named value at random
// moments; "" when every later read found the old or the new value whole, the
// new one was seen, and the next access left no temporary in the folder.
std::string KillWritersAtRandomMoments(const fs::path& root, unsigned nSeed)
{
    const std::string strA(3000, 'a');
    const std::string strB(9000, 'b');
    const std::string strLongName(1000, 'N');   // kept in a file of its own with its name inside
    const char* const apszNames[] = {"Setting", strLongName.c_str()};
    for (const char* pszName : apszNames) {
        if (RegistryDurability::Store("Soft\\Game", pszName, kTypeA, strA) != platform::kRegSuccess)
            return "first store failed";
    }
    std::mt19937 random(nSeed);
    std::uniform_int_distribution<int> storesBefore(1, 4);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int nSawB = 0;
    std::string strErrors;
    for (int nRound = 0; nRound < 40; ++nRound) {
        int fdsDone[2];
        if (pipe(fdsDone) != 0)
            return "pipe failed";
        pid_t pid = fork();
        if (pid < 0)
            return "fork failed";
        if (pid == 0) {
            // The writer: the two values in turn, as fast as it can, a byte
            // to the parent after each store.
            close(fdsDone[0]);
            for (unsigned n = 0;; ++n) {
                bool bB = (n % 4) < 2;
                RegistryDurability::Store("Soft\\Game", apszNames[n % 2], bB ? kTypeB : kTypeA,
                                          bB ? strB : strA);
                const char ch = 's';
                if (write(fdsDone[1], &ch, 1) < 0 && errno != EINTR)
                    _exit(1);
            }
        }
        // The kill falls a random time after a random number of whole stores
        // (the first of which writes the new value), counted, not timed, so
        // that a slow disk or a loaded machine still sees stores end.
        close(fdsDone[1]);
        for (int nStores = storesBefore(random); nStores > 0;) {
            char ch;
            const ssize_t nRead = read(fdsDone[0], &ch, 1);
            if (nRead == 0 || (nRead < 0 && errno != EINTR))
                break;
            nStores -= nRead > 0 ? 1 : 0;
        }
        usleep(static_cast<useconds_t>(delayMicros(random)));
        kill(pid, SIGKILL);
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
        close(fdsDone[0]);

        const std::string strRound = "round " + std::to_string(nRound) + ": ";
        for (const char* pszName : apszNames) {
            std::string strData;
            unsigned long dwType = 0;
            if (RegistryDurability::Fetch("Soft\\Game", pszName, &strData, &dwType) !=
                platform::kRegSuccess) {
                strErrors += strRound + "no value; ";
                continue;
            }
            bool bOld = dwType == kTypeA && strData == strA;
            bool bNew = dwType == kTypeB && strData == strB;
            if (!bOld && !bNew)
                strErrors += strRound + "type " + std::to_string(dwType) + ", " +
                             std::to_string(strData.size()) + " bytes; ";
            nSawB += bNew ? 1 : 0;
        }
        // The reads above opened the key: only the two values are left.
        std::vector<std::string> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(root / "soft" / "game"))
            files.push_back(entry.path().filename().string());
        if (files.size() != 2 || (files[0] != "setting.value" && files[1] != "setting.value")) {
            strErrors += strRound + "left in the folder:";
            for (const std::string& strFile : files)
                strErrors += " " + strFile;
            strErrors += "; ";
        }
    }
    // The kills fell at different moments: the new value was seen at least once.
    if (nSawB == 0)
        strErrors += "the new value was never seen; ";
    return strErrors;
}

// A registry root below a fresh folder the user owns, made the root of this
// process's registry; empty when the folder cannot be given to the user.
fs::path UserRegistryRoot(uid_t uid)
{
    const fs::path home = fs::current_path() / ("user-" + std::to_string(uid));
    fs::create_directory(home);
    if (chown(home.c_str(), uid, uid) != 0)
        return fs::path();
    const fs::path root = home / "reg";
    platform::SetRegistryRootForTesting(root.c_str());
    return root;
}

TEST_F(RegistryDurability, WriterKilledAtRandomMomentsLeavesAWholeValueAndNoTemporary)
{
    for (uid_t uid : testsupport::TestUsers()) {
        SCOPED_TRACE("uid " + std::to_string(uid));
        const fs::path root = UserRegistryRoot(uid);
        ASSERT_FALSE(root.empty());
        EXPECT_EQ(testsupport::RunInChild(uid, [&] { return KillWritersAtRandomMoments(root, 20261222 + uid); },
                                          110),
                  "");
    }
}

// Two processes released together each store a long-named value into a fresh
// key, the names' hashes equal; "" when every round kept both values and they
// sit in two slots of one hash.
std::string WriteCollidingNamesAtOnce(const fs::path& root)
{
    // Two names with the same 64-bit hash, each too long for a file name of its own.
    const std::string astrNames[2] = {std::string(240, 'x') + "uadyp0xyqa1xa",
                                      std::string(240, 'x') + "sslcsbvquejgj"};
    const std::string astrData[2] = {"the first writer's value", "the second's"};
    std::string strErrors;
    for (int nRound = 0; nRound < 60 && strErrors.empty(); ++nRound) {
        const std::string strKey = "Race\\Round" + std::to_string(nRound);
        int fdsGate[2];
        if (pipe(fdsGate) != 0)
            return "pipe failed";
        pid_t apid[2];
        for (int i = 0; i < 2; ++i) {
            apid[i] = fork();
            if (apid[i] == 0) {
                // Both wait at the gate until the parent closes it.
                close(fdsGate[1]);
                char ch;
                while (read(fdsGate[0], &ch, 1) < 0 && errno == EINTR) {
                }
                long nStatus = RegistryDurability::Store(strKey.c_str(), astrNames[i].c_str(),
                                                         kTypeA, astrData[i]);
                _exit(nStatus == platform::kRegSuccess ? 0 : 1);
            }
        }
        close(fdsGate[0]);
        close(fdsGate[1]);
        for (pid_t pid : apid) {
            int nStatus = 0;
            if (pid < 0 || waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus) ||
                WEXITSTATUS(nStatus) != 0)
                strErrors += "round " + std::to_string(nRound) + ": a store failed; ";
        }
        for (int i = 0; i < 2; ++i) {
            std::string strData;
            unsigned long dwType = 0;
            if (RegistryDurability::Fetch(strKey.c_str(), astrNames[i].c_str(), &strData, &dwType) !=
                    platform::kRegSuccess || strData != astrData[i])
                strErrors += "round " + std::to_string(nRound) + ": value " + std::to_string(i) +
                             " lost; ";
        }
        // The pair collides: two slot files of one hash ("+<hash>-<slot>.value").
        std::set<std::string> hashes;
        size_t nFiles = 0;
        for (const fs::directory_entry& entry :
             fs::directory_iterator(root / "race" / ("round" + std::to_string(nRound)))) {
            const std::string strFile = entry.path().filename().string();
            hashes.insert(strFile.substr(0, strFile.rfind('-')));
            ++nFiles;
        }
        if (strErrors.empty() && (nFiles != 2 || hashes.size() != 1))
            strErrors += "the names do not share a hash; ";
    }
    return strErrors;
}

TEST_F(RegistryDurability, TwoProcessesStoringNamesOfOneHashIntoAFreshKeyKeepBoth)
{
    for (uid_t uid : testsupport::TestUsers()) {
        SCOPED_TRACE("uid " + std::to_string(uid));
        const fs::path root = UserRegistryRoot(uid);
        ASSERT_FALSE(root.empty());
        EXPECT_EQ(testsupport::RunInChild(uid, [&] { return WriteCollidingNamesAtOnce(root); }, 60),
                  "");
    }
}

// The number of descriptors this process has open.
size_t OpenDescriptors()
{
    size_t nCount = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++nCount;
    }
    return nCount;
}

TEST_F(RegistryDurability, AWriteThatRunsOutOfMemoryAnywhereLeavesNoTemporaryAndNoDescriptor)
{
    const std::string strLongName(400, 'n');   // stored in a slot of its hash
    for (const std::string& strName : {std::string("v"), strLongName}) {
        SCOPED_TRACE(strName.size());
        ASSERT_EQ(Store("Soft", strName.c_str(), kTypeA, "old"), platform::kRegSuccess);
        const size_t nDescriptors = OpenDescriptors();
        for (long nFail = 1;; ++nFail) {
            testalloc::FailAllocation(nFail);
            const long nStatus = Store("Soft", strName.c_str(), kTypeA, "new");
            const bool bFailed = testalloc::AllocationFailed();
            testalloc::FailAllocation(0);
            if (!bFailed)
                break;
            // Listed before the key is opened again: the writer itself cleaned up.
            for (const fs::directory_entry& entry : fs::directory_iterator(m_root / "soft"))
                EXPECT_NE(entry.path().filename().string()[0], '~') << "allocation " << nFail;
            EXPECT_EQ(OpenDescriptors(), nDescriptors) << "allocation " << nFail;
            std::string strData;
            unsigned long dwType = 0;
            EXPECT_EQ(Fetch("Soft", strName.c_str(), &strData, &dwType), platform::kRegSuccess);
            EXPECT_EQ(strData, nStatus == platform::kRegSuccess ? "new" : "old") << "allocation " << nFail;
            ASSERT_EQ(Store("Soft", strName.c_str(), kTypeA, "old"), platform::kRegSuccess);
        }
    }
}

TEST_F(RegistryDurability, TemporariesOfTheEarlierWriterAreRemovedOnceTheirProcessIsGone)
{
    ASSERT_EQ(Store("Soft", "Setting", kTypeA, "value"), platform::kRegSuccess);
    pid_t pidGone = fork();
    ASSERT_GE(pidGone, 0);
    if (pidGone == 0)
        _exit(0);
    ASSERT_EQ(waitpid(pidGone, nullptr, 0), pidGone);
    // The earlier writer named its temporaries "<name>.value.tmp.<pid>.<n>".
    const fs::path key = m_root / "soft";
    const std::string strGone = "setting.value.tmp." + std::to_string(pidGone) + ".3";
    const std::string strAlive = "setting.value.tmp." + std::to_string(getpid()) + ".4";
    for (const std::string& strFile : {strGone, strAlive, std::string("setting.value.tmp.x.1")})
        std::ofstream(key / strFile) << "half";
    std::string strData;
    unsigned long dwType = 0;
    ASSERT_EQ(Fetch("Soft", "Setting", &strData, &dwType), platform::kRegSuccess);
    EXPECT_FALSE(fs::exists(key / strGone));
    EXPECT_TRUE(fs::exists(key / strAlive)) << "its writer may still rename it";
    EXPECT_TRUE(fs::exists(key / "setting.value.tmp.x.1")) << "not a name the writer made";
    EXPECT_EQ(strData, "value");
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
