// The registry stand-in: files below a root folder, names without regard to
// case, whole values only, no way out of the root, and the file system's
// rights as the registry's, and the status Windows gives when a write
// fails for want of room or of its key.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/PlatformRegistry.h"
#include "platform/testing/RegistryTesting.h"
#include "tests/common/posix/BytesRead.h"
#include "tests/common/posix/ChildCheck.h"
#include "tests/common/posix/FileSizeLimit.h"
#include "tests/common/posix/PrivateTmpfs.h"

namespace fs = std::filesystem;
using platform::RegAccess;
using platform::RegKey;

namespace {

// The number Win32 gives to binary data (REG_BINARY). Store writes this type unless a test names
// another, so a test that reads the type back can expect it.
const unsigned long kRegBinary = 3;

// Every test here starts with the registry rooted in "root" below the working directory. Store and
// Fetch open and close the key within one call, so two calls share nothing but what lies below the
// root, and a test can look at the files between them. Both return -1 when the key itself was
// refused, which keeps that case apart from the status of a value call. UserRoot moves the
// registry elsewhere for tests that run as several users.
class RegistryPosixTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::current_path() / "root";
        platform::SetRegistryRootForTesting(m_root.c_str());
    }
    // The root is a setting of the process and not of the fixture, so this also ends a root that
    // UserRoot or a test has put in place of m_root.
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
        // The filler shows whether a query touched the buffer. When the query fails the whole
        // buffer goes back to the caller, so "####" after a room of 4 means that nothing was
        // written.
        std::string strBuffer(nRoom, '#');
        // Goes in as the room and comes out as the length of the value, which is why only the
        // first dwSize bytes are returned on success.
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
        // The walk does not enter linked folders, as that is the iterator's default. A path counts
        // as inside when it begins with the root's path: rfind from position 0 can match only at
        // the start.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::current_path())) {
            const std::string strPath = entry.path().string();
            if (strPath.rfind(m_root.string(), 0) != 0)
                found.push_back(strPath);
        }
        return found;
    }

    // A registry root below a folder that the user owns (the stand-in makes
    // the root itself); the root is in use afterwards.
    fs::path UserRoot(uid_t uid) const
    {
        // The folder above the root belongs to the user, since making the root needs the right to
        // write in its parent. The setting made below is inherited by a child forked later, so
        // call this before RunInChild.
        const fs::path home = fs::current_path() / ("user-" + std::to_string(uid));
        fs::create_directory(home);
        if (chown(home.c_str(), uid, uid) != 0)
            ADD_FAILURE() << "chown " << home;
        const fs::path root = home / "reg";
        platform::SetRegistryRootForTesting(root.c_str());
        return root;
    }

    fs::path m_root;
};

// The permission bits of a path (not following a link), or -1.
int ModeOf(const fs::path& path)
{
    // lstat reports a link's own mode and not its target's. The mask keeps the set-user, set-group
    // and sticky bits too, so 01755 does not pass for 0755.
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// "" when the mode is as expected, else a message.
std::string CheckMode(const fs::path& path, int nMode)
{
    // The empty string for success lets a caller join several checks with + and still compare the
    // sum with "". A path that does not exist gives -1, which differs from any real mode and is
    // printed as 37777777777.
    const int nHas = ModeOf(path);
    if (nHas == nMode)
        return "";
    char szMessage[512];
    std::snprintf(szMessage, sizeof(szMessage), "%s: mode %o, not %o; ", path.c_str(), nHas, nMode);
    return szMessage;
}

// The encoding is what keeps names below the root. A dot is byte 2E, so ".." becomes "%2E%2E", a
// plain folder name that cannot climb, and a slash becomes "%2F", so "/etc" stays one part. ASCII
// letters are lowered, an empty or null value name is stored as "(default)", and one backslash at
// the end of a key path adds no part.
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
    // Looks at the whole working directory and not just at the expected files, so a name that
    // escaped to an unforeseen place is found as well. It needs a working directory that held
    // nothing else at the start.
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
    // Lowering byte by byte would turn 81 41 into 81 61 and make both keys one, and this store
    // would then replace "upper". Reading "upper" back shows that the trail byte is left as it is.
    ASSERT_EQ(Store("\x81\x61", "v", "lower"), platform::kRegSuccess);
    EXPECT_EQ(Fetch("\x81\x41", "v", 16, &strData), platform::kRegSuccess);
    EXPECT_EQ(strData, "upper");
}

// These paths contain an empty part: before the first backslash, between two, or as the whole of
// "\". Both ways to get a key must refuse them, and so must a null path.
TEST_F(RegistryPosixTest, MalformedKeyPathsAreRefused)
{
    RegKey hKey = nullptr;
    for (const char* pszKey : {"\\lead", "a\\\\b", "\\"}) {
        EXPECT_FALSE(platform::CreateRegKey(pszKey, &hKey)) << pszKey;
        EXPECT_FALSE(platform::OpenRegKey(pszKey, RegAccess::Read, &hKey)) << pszKey;
    }
    EXPECT_FALSE(platform::CreateRegKey(nullptr, &hKey));
    // The leading backslash must not simply be dropped, as "\lead" would then have made the key
    // "lead".
    EXPECT_FALSE(fs::exists(m_root / "lead"));
}

TEST_F(RegistryPosixTest, QueryAnswersAsWin32Does)
{
    ASSERT_EQ(Store("k", "text", "hello", 1), platform::kRegSuccess);
    std::string strData;
    unsigned long dwType = 0;
    // A room of exactly the value's length is enough; one byte less, in the next query, is not.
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
    // A null buffer asks for the length alone. It succeeds although the size passed in is 0, where
    // a real buffer that is too small gives kRegMoreData.
    EXPECT_EQ(platform::QueryRegValue(hKey, "text", nullptr, nullptr, &dwSize), platform::kRegSuccess);
    EXPECT_EQ(dwSize, 5u);
    const unsigned char data[] = {1};
    // The refusal comes from the access asked for at the open: the same process stored this value
    // a moment ago, so the file's rights do not stand in the way.
    EXPECT_EQ(platform::SetRegValue(hKey, "text", 3, data, 1), platform::kRegAccessDenied);
    platform::CloseRegKey(hKey);
}

TEST_F(RegistryPosixTest, ValuesPersistAcrossProcesses)
{
    ASSERT_EQ(Store("persist", "v", "kept"), platform::kRegSuccess);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // A failed expectation in the child would not reach the parent's test result, so the child
    // answers with its exit code. _exit also keeps it from running on into the parent's remaining
    // tests and cleanup.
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
    // The parent never held "w" in its own memory, so this answer can only come from what the
    // child stored.
    EXPECT_EQ(Fetch("persist", "w", 16, &strData), platform::kRegSuccess);
    EXPECT_EQ(strData, "child");
}

// A child overwrites one value with 200,000 and 10 bytes in turn while the parent reads it. A
// missing value or a failed status counts as bad just like a mixture, so there may be no moment at
// which the name is gone.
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
    // With WNOHANG, waitpid gives 0 as long as the writer runs, so reading goes on for just that
    // time. The call that ends the loop also reaps the child.
    while (waitpid(pid, &nStatus, WNOHANG) == 0) {
        std::string strData;
        // The room equals the longer value, so kRegMoreData cannot be the honest answer to either
        // of the two.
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
    // The one file is the value itself; 200 writes must not add to it.
    EXPECT_EQ(nFiles, 1);
}

TEST_F(RegistryPosixTest, WithoutTheRightToWriteKeysCannotBeCreatedOrOpenedForWriting)
{
    ASSERT_EQ(Store("existing", "v", "x"), platform::kRegSuccess);
    // Takes the write right from everyone but leaves reading and searching to others as well,
    // because the child may turn into another user and must still be able to fetch the value.
    fs::permissions(m_root, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(m_root / "existing", fs::perms::owner_read | fs::perms::owner_exec |
                                             fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
    // A process that gives up root by setuid cannot take it back, so only a child does it. Its
    // exit code is 0 when all held, 1 when a check failed and 2 when the user could not be
    // changed.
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
    // The rights are given back before the assertions, which may leave the test early and would
    // otherwise leave folders that an ordinary user cannot empty.
    fs::permissions(m_root, fs::perms::owner_all);
    fs::permissions(m_root / "existing", fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), 0);
}

TEST_F(RegistryPosixTest, RootThatCannotBeMadeRefusesEveryKey)
{
    // A regular file where a folder is needed stops even the superuser, unlike missing rights, so
    // this test needs no change of user.
    std::FILE* fp = std::fopen("blocker", "w");
    ASSERT_NE(fp, nullptr);
    std::fclose(fp);
    const std::string strRoot = (fs::current_path() / "blocker" / "root").string();
    platform::SetRegistryRootForTesting(strRoot.c_str());
    RegKey hKey = nullptr;
    EXPECT_FALSE(platform::CreateRegKey("k", &hKey));
    EXPECT_FALSE(platform::OpenRegKey("k", RegAccess::Write, &hKey));
}

// Runs in two halves for each user: the writer stores values and checks the modes, then a
// different user tries to write and to read the same key. The second half is left out where the
// process cannot switch users.
TEST_F(RegistryPosixTest, ModesAreSetExplicitlyAndAnotherUserCannotWrite)
{
    const std::string strLongName(400, 'L');
    for (uid_t uid : testsupport::TestUsers()) {
        SCOPED_TRACE("writer uid " + std::to_string(uid));
        const fs::path root = UserRoot(uid);
        EXPECT_EQ(testsupport::RunInChild(uid, [&] {
            // With no mask the modes are exactly what the registry code asked for. Under the
            // common mask 022 a file asked for with 0666 would come out as 0644 and hide the
            // difference.
            umask(0);
            if (Store("Soft\\Game", "Volume", "loud") != platform::kRegSuccess ||
                Store("Soft\\Game", strLongName.c_str(), "long") != platform::kRegSuccess)
                return std::string("store failed");
            std::string strErrors = CheckMode(root, 0755) + CheckMode(root / "soft", 0755) +
                                    CheckMode(root / "soft/game", 0755) +
                                    CheckMode(root / "soft/game/volume.value", 0644);
            // The test does not know the file name that the 400-letter value name is stored under,
            // so it checks all files in the key.
            for (const fs::directory_entry& entry : fs::directory_iterator(root / "soft/game"))
                strErrors += CheckMode(entry.path(), 0644);
            return strErrors;
        }), "");
        if (!testsupport::CanSwitchUser())
            continue;
        EXPECT_EQ(testsupport::RunInChild(testsupport::AnotherUser(uid), [&] {
            RegKey hKey = nullptr;
            std::string strData;
            std::string strErrors;
            // CreateRegKey on a key that exists opens it for writing, so it must fail here just as
            // it does for a new key in a folder of someone else.
            if (platform::CreateRegKey("Soft\\Game", &hKey) ||
                platform::OpenRegKey("Soft\\Game", RegAccess::Write, &hKey) ||
                platform::CreateRegKey("Soft\\Other", &hKey))
                strErrors += "another user opened a key for writing; ";
            // Plain opens go round the registry layer and show that the file system itself refuses
            // the other user, both for an existing value and for a new file in the key's folder.
            if (open((root / "soft/game/volume.value").c_str(), O_WRONLY) >= 0 ||
                open((root / "soft/game/planted").c_str(), O_WRONLY | O_CREAT, 0666) >= 0)
                strErrors += "another user wrote a file; ";
            if (Fetch("Soft\\Game", "Volume", 16, &strData) != platform::kRegSuccess || strData != "loud" ||
                Fetch("Soft\\Game", strLongName.c_str(), 16, &strData) != platform::kRegSuccess ||
                strData != "long")
                strErrors += "another user cannot read; ";
            return strErrors;
        }), "");
    }
}

// Only regular files count as values and only real folders as keys. Anything else answers as if
// the name were not there, even a link that stays within the root and leads to a good value.
TEST_F(RegistryPosixTest, LinksAndSpecialFilesAreAbsentAndAnswerAtOnce)
{
    for (uid_t uid : testsupport::TestUsers()) {
        SCOPED_TRACE("uid " + std::to_string(uid));
        const fs::path root = UserRoot(uid);
        EXPECT_EQ(testsupport::RunInChild(uid, [&] {
            if (Store("Soft", "Real", "real") != platform::kRegSuccess)
                return std::string("store failed");
            const fs::path key = root / "soft";
            std::error_code ec;
            // Opening a FIFO for reading normally waits until someone opens it for writing, and
            // nobody does here. The link to /dev/zero would be a source of bytes without end.
            if (mkfifo((key / "fifo.value").c_str(), 0644) != 0)
                return std::string("mkfifo failed");
            fs::create_symlink("/dev/zero", key / "zero.value", ec);
            fs::create_symlink(key / "real.value", key / "link.value", ec);
            fs::create_directory(key / "folder.value", ec);
            fs::create_directory_symlink(key, root / "linked", ec);
            std::string strErrors;
            std::string strData;
            for (const char* pszName : {"Fifo", "Zero", "Link", "Folder"}) {
                if (Fetch("Soft", pszName, 16, &strData) != platform::kRegNotFound)
                    strErrors += std::string(pszName) + " is not absent; ";
            }
            RegKey hKey = nullptr;
            // "Linked" is lowered to "linked", the link made above. It must be refused both as the
            // key asked for and as a step on the way to a key below it.
            if (platform::OpenRegKey("Linked", RegAccess::Read, &hKey) ||
                platform::CreateRegKey("Linked\\Below", &hKey))
                strErrors += "a linked key was opened; ";
            // Writing the name replaces the FIFO with a value.
            if (Store("Soft", "Fifo", "now a value") != platform::kRegSuccess ||
                Fetch("Soft", "Fifo", 16, &strData) != platform::kRegSuccess || strData != "now a value")
                strErrors += "the FIFO's name takes no value; ";
            return strErrors;
        }, 10), "");
    }
}

TEST_F(RegistryPosixTest, ValueNamesUpToWindowsLengthRoundTrip)
{
    // The longest name Windows takes, letters and bytes stored as %XX mixed.
    std::string strName;
    // Builds 16,383 characters: a dot wherever the length so far is a multiple of 7, else a
    // capital letter. The dots grow to three bytes when encoded and the letters must be lowered,
    // so both rules meet in one long name.
    while (strName.size() < 16383)
        strName += strName.size() % 7 == 0 ? '.' : static_cast<char>('A' + strName.size() % 26);
    std::string strLower = strName;
    for (char& ch : strLower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Differs from strName in the last character alone ("C" becomes "z"), so the two can be told
    // apart only if the whole name counts.
    std::string strSibling = strName;
    strSibling.back() = 'z' == strSibling.back() ? 'y' : 'z';
    // Around the length where a name stops fitting a file name of its own.
    const std::string strFits(249, 'f');
    // With ".value" added, 249 letters make a file name of 255 bytes, the usual limit of a file
    // system, and 250 letters make 256. The first therefore keeps a file of its own name and the
    // second needs another.
    const std::string strJustOver(250, 'o');

    for (uid_t uid : testsupport::TestUsers()) {
        SCOPED_TRACE("uid " + std::to_string(uid));
        const fs::path root = UserRoot(uid);
        EXPECT_EQ(testsupport::RunInChild(uid, [&] {
            std::string strErrors;
            std::string strData;
            // The order matters: the sibling is asked for while only "first" is stored, so finding
            // something would mean that both names lead to one file.
            if (Store("Soft", strName.c_str(), "first") != platform::kRegSuccess ||
                Fetch("Soft", strSibling.c_str(), 16, &strData) != platform::kRegNotFound ||
                Store("Soft", strSibling.c_str(), "second") != platform::kRegSuccess ||
                Store("Soft", strFits.c_str(), "fits") != platform::kRegSuccess ||
                Store("Soft", strJustOver.c_str(), "over") != platform::kRegSuccess)
                strErrors += "store failed; ";
            // "first" is read back by the lowered name, which shows that long names ignore case
            // just as short ones do.
            const struct { const std::string& strName; const char* pszData; } kReads[] = {
                {strLower, "first"}, {strSibling, "second"}, {strFits, "fits"}, {strJustOver, "over"}};
            for (const auto& read : kReads) {
                unsigned long dwType = 0;
                if (Fetch("Soft", read.strName.c_str(), 16, &strData, &dwType) != platform::kRegSuccess ||
                    strData != read.pszData || dwType != kRegBinary)
                    strErrors += std::string("no read back of ") + read.pszData + "; ";
            }
            if (!fs::is_regular_file(root / "soft" / (strFits + ".value")))
                strErrors += "a name that fits is not its own file; ";
            for (const fs::directory_entry& entry : fs::directory_iterator(root / "soft")) {
                if (entry.path().filename().string().size() > 255)
                    strErrors += "file name over 255 bytes; ";
            }
            return strErrors;
        }), "");
    }
}

TEST_F(RegistryPosixTest, ValueNamesOverWindowsLengthAreRefusedAsWindowsRefusesThem)
{
    // Windows counts characters: a double-byte character of the code page is one.
    std::string strDoubleByte;
    // Gives 16,383 characters in 32,766 bytes, which must be taken, while 16,384 single bytes are
    // refused. One "d" more makes 16,384 characters and is refused too.
    for (int i = 0; i < 16383; ++i)
        strDoubleByte += "\xB0\xA1";
    const struct { std::string strName; long nStore; long nFetch; } kCases[] = {
        {std::string(16383, 'a'), platform::kRegSuccess, platform::kRegSuccess},
        {std::string(16384, 'b'), platform::kRegInvalid, platform::kRegNotFound},
        {std::string(20000, 'c'), platform::kRegInvalid, platform::kRegNotFound},
        {strDoubleByte, platform::kRegSuccess, platform::kRegSuccess},
        {strDoubleByte + "d", platform::kRegInvalid, platform::kRegNotFound},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.strName.size()) + " bytes");
        // The key exists even when its value is refused, as Store makes the key first. Fetch
        // therefore gives the status of the query and not -1.
        EXPECT_EQ(Store("Long", c.strName.c_str(), "data"), c.nStore);
        std::string strData;
        EXPECT_EQ(Fetch("Long", c.strName.c_str(), 16, &strData), c.nFetch);
        if (c.nFetch == platform::kRegSuccess) {
            EXPECT_EQ(strData, "data");
        }
    }
    // Only the two names that were taken left a file.
    size_t nFiles = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_root / "long")) {
        (void)entry;
        ++nFiles;
    }
    EXPECT_EQ(nFiles, 2u);
}

TEST_F(RegistryPosixTest, AFullDiskKeepsTheOldValueWholeAndLeavesNoTemporary)
{
    const std::string strLongName(400, 'n');   // stored under a hashed file name
    // A short and a long name are stored under different kinds of file names, and both must
    // survive a failed write.
    for (const std::string& strName : { std::string("v"), strLongName }) {
        SCOPED_TRACE(strName.size());
        ASSERT_EQ(Store("Full", strName.c_str(), "old value"), platform::kRegSuccess);
        std::set<std::string> before;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_root / "full"))
            before.insert(entry.path().filename().string());
        {
            // Room for 4 KB: the temporary cannot take the new value whole.
            testsupport::FileSizeLimit limit(4096);
            // The new value is 65,536 bytes against a limit of 4,096, so the write must break off
            // part of the way, after some of the data may already have been written.
            EXPECT_EQ(Store("Full", strName.c_str(), std::string(64 * 1024, 'x')),
                      platform::kRegDiskFull);
        }
        // Listed before the key is opened again (an open reclaims what a
        // writer that is gone left behind): the failed writer itself cleaned up.
        std::set<std::string> after;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_root / "full"))
            after.insert(entry.path().filename().string());
        EXPECT_EQ(after, before);
        std::string strData;
        EXPECT_EQ(Fetch("Full", strName.c_str(), 64, &strData), platform::kRegSuccess);
        EXPECT_EQ(strData, "old value");
    }
}

// The names of the files in a folder.
std::set<std::string> FilesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Uses up the file system's room below the folder: its blocks (one file
// grown until a write fails) or its inodes (empty files until one cannot be
// made). Whether it ended full (ENOSPC).
bool FillFileSystem(const fs::path& folder, bool bInodes)
{
    if (bInodes) {
        // The bound ends the loop on a file system that does not run out, and false then tells the
        // caller that its precondition was not met.
        for (int n = 0; n < 100000; ++n) {
            int fd = open((folder / ("f" + std::to_string(n))).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0)
                return errno == ENOSPC;
            close(fd);
        }
        return false;
    }
    int fd = open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return false;
    const std::string strChunk(4096, 'f');
    ssize_t nWritten = 0;
    // A short write near the end is no failure, so the loop goes on until write returns a negative
    // number. That uses up the last partial room as well.
    for (int n = 0; n < 100000 && nWritten >= 0; ++n)
        nWritten = write(fd, strChunk.data(), strChunk.size());
    // errno is read before close, which may change it.
    const bool bFull = nWritten < 0 && errno == ENOSPC;
    close(fd);
    return bFull;
}

TEST_F(RegistryPosixTest, NoSpaceOrNoInodesLeftGivesDiskFullAndKeepsTheOldValue)
{
    const std::string strLongName(400, 'n');
    // Each case lets one resource run out long before the other: 64 KB of room with 1,000 inodes,
    // or 16 inodes with 1 MB of room, where the empty files take inodes but no data blocks.
    const struct { const char* pszCase; const char* pszOptions; bool bInodes; } kCases[] = {
        {"no space", "size=64k,nr_inodes=1000,mode=0755", false},
        {"no inodes", "size=1m,nr_inodes=16,mode=0755", true},
    };
    std::string strSkipped;
    for (uid_t uid : testsupport::TestUsers()) {
        const fs::path home = fs::current_path() / ("user-" + std::to_string(uid));
        fs::create_directory(home);
        ASSERT_EQ(chown(home.c_str(), uid, uid), 0);
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(c.pszCase) + ", uid " + std::to_string(uid));
            const fs::path disk = home / "disk";
            const std::string strResult = testsupport::RunInChild(uid, [&] {
                std::error_code ec;
                fs::create_directory(disk, ec);
                std::string strMount = testsupport::MountPrivateTmpfs(disk, c.pszOptions);
                if (!strMount.empty())
                    return strMount;
                const fs::path root = disk / "reg";
                // Set in the child, so the parent's root stays as it was.
                platform::SetRegistryRootForTesting(root.c_str());
                if (Store("Soft", "v", "old") != platform::kRegSuccess ||
                    Store("Soft", strLongName.c_str(), "old") != platform::kRegSuccess)
                    return std::string("first store failed");
                // Taken before the disk is filled. The filler files go into the disk's top folder
                // and not into the key, so they do not disturb the comparison.
                const std::set<std::string> before = FilesIn(root / "soft");
                if (!FillFileSystem(disk, c.bInodes))
                    return std::string("the file system did not fill up");
                std::string strErrors;
                std::string strData;
                for (const char* pszName : {"v", strLongName.c_str()}) {
                    const long nStatus = Store("Soft", pszName, std::string(8192, 'x'));
                    if (nStatus != platform::kRegDiskFull)
                        strErrors += "status " + std::to_string(nStatus) + "; ";
                    if (Fetch("Soft", pszName, 16, &strData) != platform::kRegSuccess || strData != "old")
                        strErrors += "the old value is gone; ";
                }
                if (FilesIn(root / "soft") != before)
                    strErrors += "a temporary was left; ";
                return strErrors;
            });
            // A mount that is not possible here is a reason to skip, told by the start of the
            // text; any other text is a failure and is shown by the comparison below.
            if (strResult.rfind(testsupport::kCannotMount, 0) == 0) {
                strSkipped += strResult + "; ";
                continue;
            }
            EXPECT_EQ(strResult, "");
        }
    }
    // Skipping waits until the loops are done, so the cases whose mount worked have been checked
    // by then.
    if (!strSkipped.empty())
        GTEST_SKIP() << strSkipped;
}

TEST_F(RegistryPosixTest, AKeyRemovedWhileOpenGivesKeyDeletedAndIsNotMadeAgain)
{
    ASSERT_EQ(Store("Gone", "v", "old"), platform::kRegSuccess);
    RegKey hKey = nullptr;
    // Opens the existing key for writing and keeps the handle while the folder is removed beneath
    // it.
    ASSERT_TRUE(platform::CreateRegKey("Gone", &hKey));
    fs::remove_all(m_root / "gone");
    const unsigned char data[] = {1, 2, 3};
    for (const std::string& strName : {std::string("v"), std::string(400, 'n')})
        EXPECT_EQ(platform::SetRegValue(hKey, strName.c_str(), kRegBinary, data, sizeof(data)),
                  platform::kRegKeyDeleted) << strName.size();
    platform::CloseRegKey(hKey);
    // The write must not bring the folder back: the handle belongs to the removed key and not to
    // its path.
    EXPECT_FALSE(fs::exists(m_root / "gone"));
}

TEST_F(RegistryPosixTest, QueryReadsNoMoreThanTheRoomAndTheHead)
{
    ASSERT_EQ(Store("big", "v", "x"), platform::kRegSuccess);
    const fs::path file = m_root / "big/v.value";
    const unsigned long nSize = 200ul * 1024 * 1024;
    // The data follows a head of 4 bytes, so the file is grown to that much more than the value.
    // The head written by Store stays in place, and the query must report 209,715,200 bytes, the
    // file's size less 4.
    fs::resize_file(file, 4 + nSize);   // sparse: costs no disk
    RegKey hKey = nullptr;
    ASSERT_TRUE(platform::OpenRegKey("big", RegAccess::Read, &hKey));
    unsigned char buf[16];
    unsigned long dwSize = sizeof(buf);
    const unsigned long long nBefore = testsupport::BytesRead();
    EXPECT_EQ(platform::QueryRegValue(hKey, "v", nullptr, buf, &dwSize), platform::kRegMoreData);
    EXPECT_EQ(dwSize, nSize);
    dwSize = 0;
    EXPECT_EQ(platform::QueryRegValue(hKey, "v", nullptr, nullptr, &dwSize), platform::kRegSuccess);
    EXPECT_EQ(dwSize, nSize);
    // Covers both queries above. Reading the value to learn its length would count 200 MB here, so
    // the length has to come from the file's size.
    EXPECT_LT(testsupport::BytesRead() - nBefore, 4096u);
    // A file too large for a 32-bit size holds no value.
    fs::resize_file(file, 4 + (5ull << 30));
    // 5 GB is 5,368,709,120 bytes, above the 4,294,967,295 that 32 bits hold; cut to 32 bits it
    // would pass for 1 GB. The handle is still the one opened before the file grew, so the size is
    // looked up anew by each query.
    EXPECT_EQ(platform::QueryRegValue(hKey, "v", nullptr, nullptr, &dwSize), platform::kRegNotFound);
    platform::CloseRegKey(hKey);
}

} // namespace
