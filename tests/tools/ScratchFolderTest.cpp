// The tools' scratch folders: private from their birth, nothing written
// through a link or over a file planted in one, the folders of runs killed
// with kill -9 removed by the next run (a live run's kept), and a client
// file too deep for one path still copied.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "tests/common/TestSupport.h"
#include "tools/common/ClientCopy.h"
#include "tools/common/SafeFile.h"
#ifdef _WIN32
#include "tools/common/win32/UserOnlySecurity.h"
#endif

namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

const char kPrefix[] = "vel-scratch-test-";

// Sets the variables the tools take their temporary folder from (TMPDIR;
// Windows: TMP and TEMP); an empty value removes them.
void SetTemporaryFolder(const std::string& strFolder)
{
#ifdef _WIN32
    for (const char* pszName : {"TMP", "TEMP"})
        _putenv_s(pszName, strFolder.c_str());
#else
    if (strFolder.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", strFolder.c_str(), 1);
#endif
}

// Points the temporary folder at a folder of the test's own while it lives.
class OwnTemporaryFolder {
public:
    explicit OwnTemporaryFolder(const fs::path& folder) : m_folder(fs::absolute(folder))
    {
        fs::create_directories(m_folder);
#ifdef _WIN32
        const char* pszOld = std::getenv("TMP");
#else
        const char* pszOld = std::getenv("TMPDIR");
#endif
        m_bHadOld = pszOld != nullptr;
        if (m_bHadOld)
            m_strOld = pszOld;
        SetTemporaryFolder(m_folder.string());
    }
    ~OwnTemporaryFolder()
    {
        SetTemporaryFolder(m_bHadOld ? m_strOld : std::string());
    }
    OwnTemporaryFolder(const OwnTemporaryFolder&) = delete;
    OwnTemporaryFolder& operator=(const OwnTemporaryFolder&) = delete;

    const fs::path& Path() const { return m_folder; }

private:
    fs::path    m_folder;
    std::string m_strOld;
    bool        m_bHadOld = false;
};

#ifndef _WIN32
// A process that made a scratch folder and waits in it until it is killed;
// the folder's path, read from the process.
struct ScratchOwner {
    pid_t    pid = -1;
    fs::path folder;
};

ScratchOwner StartScratchOwner()
{
    ScratchOwner owner;
    int fds[2];
    if (pipe(fds) != 0)
        return owner;
    owner.pid = fork();
    if (owner.pid == 0) {
        close(fds[0]);
        toolsupport::ScratchFolder scratch(kPrefix);
        const std::string strHere = fs::current_path().string() + "\n";
        if (write(fds[1], strHere.data(), strHere.size()) < 0)
            _exit(1);
        for (;;)
            pause();
    }
    close(fds[1]);
    std::string strPath;
    char ch = 0;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n')
        strPath += ch;
    close(fds[0]);
    owner.folder = strPath;
    return owner;
}

// Ends the process with SIGKILL and waits for it.
void Kill(const ScratchOwner& owner)
{
    if (owner.pid > 0) {
        kill(owner.pid, SIGKILL);
        waitpid(owner.pid, nullptr, 0);
    }
}
#endif

} // namespace

#ifndef _WIN32
TEST(ScratchFolder, IsBornPrivateAndWritesThroughNoLinkPlantedInIt)
{
    const mode_t oldMask = umask(0);
    OwnTemporaryFolder temp("tmp");
    WriteFile("victim.txt", "mine");
    WriteFile("elsewhere/keep.txt", "kept");
    const std::string strVictim = fs::absolute("victim.txt").string();
    const std::string strElsewhere = fs::absolute("elsewhere").string();
    {
        toolsupport::ScratchFolder scratch(kPrefix);
        struct stat st;
        ASSERT_EQ(stat(".", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        // A link to a file, a link to a folder, a file already there.
        fs::create_directories("ini");
        fs::create_symlink(strVictim, "ini/AniSelection.ini");
        fs::create_symlink(strElsewhere, "ani");
        WriteFile("ini/EffectChange.ini", "before");
        for (const char* pszPlace : {"ini/AniSelection.ini", "ani/keep.txt", "ani/new.Ani",
                                     "ini/EffectChange.ini"}) {
            std::string strWhy;
            EXPECT_FALSE(scratch.Put(pszPlace, "planted", &strWhy)) << pszPlace;
            EXPECT_FALSE(strWhy.empty()) << pszPlace;
        }
        EXPECT_EQ(ReadFile("ini/EffectChange.ini"), "before");
        // A new file is the user's only, whatever the umask.
        ASSERT_TRUE(scratch.Put("ini/My3DEffect800.ini", "[A]\n"));
        ASSERT_EQ(stat("ini/My3DEffect800.ini", &st), 0);
        EXPECT_EQ(st.st_mode & 0077, 0u);
        EXPECT_EQ(ReadFile("ini/My3DEffect800.ini"), "[A]\n");
    }
    umask(oldMask);
    EXPECT_EQ(ReadFile("victim.txt"), "mine");
    EXPECT_EQ(ReadFile("elsewhere/keep.txt"), "kept");
    EXPECT_FALSE(fs::exists("elsewhere/new.Ani"));
}

TEST(ScratchFolder, TheNextRunRemovesTheFoldersOfKilledRunsOnly)
{
    OwnTemporaryFolder temp("tmp");
    const ScratchOwner killed = StartScratchOwner();
    const ScratchOwner alive = StartScratchOwner();
    ASSERT_GT(killed.pid, 0);
    ASSERT_GT(alive.pid, 0);
    ASSERT_TRUE(fs::is_directory(killed.folder)) << killed.folder;
    ASSERT_TRUE(fs::is_directory(alive.folder)) << alive.folder;
    // The killed run leaves a copy of its data behind.
    WriteFile((killed.folder / "ini/AniSelection.ini").string(), "[Face]\n");
    Kill(killed);
    ASSERT_TRUE(fs::exists(killed.folder));
    // Names a run never makes, and another tool's prefix, stay.
    const std::vector<std::string> vecOthers = {std::string(kPrefix) + "12ab",
                                                std::string(kPrefix) + "99-old",
                                                "vel-other-tool-123"};
    for (const std::string& strName : vecOthers)
        fs::create_directories(temp.Path() / strName);
    fs::create_directory_symlink(alive.folder, temp.Path() / (std::string(kPrefix) + "777"));
    {
        toolsupport::ScratchFolder scratch(kPrefix);
        EXPECT_FALSE(fs::exists(killed.folder)) << killed.folder;
        EXPECT_TRUE(fs::is_directory(alive.folder)) << alive.folder;
    }
    for (const std::string& strName : vecOthers)
        EXPECT_TRUE(fs::is_directory(temp.Path() / strName)) << strName;
    EXPECT_TRUE(fs::is_symlink(temp.Path() / (std::string(kPrefix) + "777")));
    Kill(alive);
    // Once its run is gone, the next run takes it too.
    { toolsupport::ScratchFolder scratch(kPrefix); }
    EXPECT_FALSE(fs::exists(alive.folder));
}

#endif

#ifdef _WIN32
// What keeps a security descriptor's access list from being protected and
// granting one user only, the process's own; empty when nothing does.
std::string WhyNotTheUsersOnly(PSECURITY_DESCRIPTOR pDescriptor)
{
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD dwRevision = 0;
    BOOL bPresent = FALSE;
    BOOL bDefaulted = FALSE;
    PACL pAcl = nullptr;
    if (!GetSecurityDescriptorControl(pDescriptor, &control, &dwRevision) ||
        !GetSecurityDescriptorDacl(pDescriptor, &bPresent, &pAcl, &bDefaulted) || !bPresent ||
        pAcl == nullptr)
        return "no access list";
    if ((control & SE_DACL_PROTECTED) == 0)
        return "the access list takes the parent's entries";
    if (pAcl->AceCount != 1)
        return std::to_string(pAcl->AceCount) + " entries";
    void* pAce = nullptr;
    if (!GetAce(pAcl, 0, &pAce))
        return "the entry cannot be read";
    const ACCESS_ALLOWED_ACE* pAllowed = static_cast<const ACCESS_ALLOWED_ACE*>(pAce);
    if (pAllowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE ||
        (pAllowed->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) !=
            (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE) ||
        (pAllowed->Mask & FILE_ALL_ACCESS) != FILE_ALL_ACCESS)
        return "the entry grants less, or is not handed on";
    HANDLE hToken = nullptr;
    DWORD dwNeed = 0;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken))
        return "no token";
    GetTokenInformation(hToken, TokenUser, nullptr, 0, &dwNeed);
    std::vector<unsigned char> vecUser(dwNeed);
    const bool bUser = GetTokenInformation(hToken, TokenUser, vecUser.data(), dwNeed, &dwNeed) != 0;
    CloseHandle(hToken);
    if (!bUser || !EqualSid(reinterpret_cast<TOKEN_USER*>(vecUser.data())->User.Sid,
                            const_cast<DWORD*>(&pAllowed->SidStart)))
        return "the entry grants another user";
    return "";
}

// The folder's stored security descriptor (empty when it cannot be read).
std::vector<unsigned char> StoredSecurity(const char* pszFolder)
{
    DWORD dwNeed = 0;
    GetFileSecurityA(pszFolder, DACL_SECURITY_INFORMATION, nullptr, 0, &dwNeed);
    std::vector<unsigned char> vecDescriptor(dwNeed);
    if (dwNeed == 0 ||
        !GetFileSecurityA(pszFolder, DACL_SECURITY_INFORMATION, vecDescriptor.data(), dwNeed, &dwNeed))
        vecDescriptor.clear();
    return vecDescriptor;
}

// Whether the program runs under Wine, which stores no access list a folder
// is created with (it shows one made from the Unix mode).
bool UnderWine()
{
    const HMODULE hNtdll = GetModuleHandleA("ntdll.dll");
    return hNtdll != nullptr && GetProcAddress(hNtdll, "wine_get_version") != nullptr;
}

TEST(ScratchFolder, IsTheUsersOnlyAndWritesOverNoFilePlantedInIt)
{
    OwnTemporaryFolder temp("tmp");
    // The descriptor the folder is created with, and (where the system keeps
    // it) the one the folder has.
    toolsupport::UserOnlySecurity security;
    ASSERT_TRUE(security.Build());
    EXPECT_EQ(WhyNotTheUsersOnly(security.Descriptor()), "");
    toolsupport::ScratchFolder scratch(kPrefix);
    std::vector<unsigned char> vecStored = StoredSecurity(".");
    ASSERT_FALSE(vecStored.empty());
    if (!UnderWine())
        EXPECT_EQ(WhyNotTheUsersOnly(vecStored.data()), "");
    WriteFile("ini/EffectChange.ini", "before");
    std::string strWhy;
    EXPECT_FALSE(scratch.Put("ini/EffectChange.ini", "planted", &strWhy));
    EXPECT_FALSE(strWhy.empty());
    EXPECT_EQ(ReadFile("ini/EffectChange.ini"), "before");
    ASSERT_TRUE(scratch.Put("ani/sub/Face.Ani", "Face1 2 80 96\n"));
    EXPECT_EQ(ReadFile("ani/sub/Face.Ani"), "Face1 2 80 96\n");
}

TEST(ScratchFolder, TheNextRunRemovesTheFoldersOfRunsThatAreGoneOnly)
{
    // A run holds its folder's ".owner" open without sharing while it lives;
    // a killed run's is closed. A folder without one (a run between making
    // its folder and its lock) and other names stay.
    OwnTemporaryFolder temp("tmp");
    const fs::path gone = temp.Path() / (std::string(kPrefix) + "101");
    const fs::path alive = temp.Path() / (std::string(kPrefix) + "202");
    const fs::path unlocked = temp.Path() / (std::string(kPrefix) + "303");
    const fs::path other = temp.Path() / (std::string(kPrefix) + "4x");
    for (const fs::path& folder : {gone, alive, other})
        WriteFile((folder / ".owner").string(), "");
    WriteFile((gone / "ini/AniSelection.ini").string(), "[Face]\n");
    WriteFile((unlocked / "ini/AniSelection.ini").string(), "[Face]\n");
    HANDLE hAlive = CreateFileA((alive / ".owner").string().c_str(), GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hAlive, INVALID_HANDLE_VALUE);
    { toolsupport::ScratchFolder scratch(kPrefix); }
    CloseHandle(hAlive);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(alive / ".owner"));
    EXPECT_TRUE(fs::exists(unlocked / "ini/AniSelection.ini"));
    EXPECT_TRUE(fs::exists(other / ".owner"));
}
#else
TEST(ScratchFolder, AClientFileDeeperThanOnePathCanNameIsStillCopied)
{
    // The scratch folder's own path near the system's limit, the client's
    // short: the copy is made one name at a time, so the file is copied (the
    // library opens it relative to the scratch folder).
    fs::path deepTemp = fs::absolute("t");
    while (deepTemp.string().size() < 3800)
        deepTemp /= std::string(200, 't');
    std::error_code ec;
    fs::create_directories(deepTemp, ec);
    ASSERT_FALSE(ec) << ec.message();
    OwnTemporaryFolder temp(deepTemp);
    std::string strRelative = "ani";
    for (int i = 0; i < 3; ++i)
        strRelative += "/" + std::string(100, 'd');
    strRelative += "/Face.Ani";
    WriteFile("client/" + strRelative, "Face1 2 80 96\n");
    WriteFile("client/ini/AniSelection.ini", "[Face]\n");
    const std::string strClient = fs::absolute("client").string();
    std::vector<toolsupport::CopyNote> vecNotes;
    toolsupport::InputFile copied;
    {
        toolsupport::ScratchFolder scratch(kPrefix);
        vecNotes = toolsupport::CopyClientFolder(strClient, {"ini/AniSelection.ini"}, scratch);
        copied = toolsupport::ReadInputFileAt(".", strRelative);
    }
    for (const toolsupport::CopyNote& note : vecNotes)
        ADD_FAILURE() << note.strPath << ": " << note.strWhy;
    EXPECT_EQ(copied.strBytes, "Face1 2 80 96\n");
}
#endif
