// Data files that are not regular files, or far too large, are refused when
// they are opened: nothing waits on a FIFO or a pipe, reads a device, or reads
// a huge file before it is refused. Off Windows the whole library starts with
// each data file made a FIFO or a link to /dev/zero, as root and as an
// unprivileged user.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/VelDatFile.h"
#include "base/VelIni.h"
#include "platform/PlatformFile.h"
#include "tests/common/TestSupport.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <sys/stat.h>
#  include <unistd.h>

#  include <vellogic/My3DEffect.h>
#  include <vellogic/MyAni.h>
#  include <vellogic/VelLogic.h>

#  include "standin/3d/Standin3D.h"
#  include "tests/common/posix/BytesRead.h"
#  include "tests/common/posix/ChildCheck.h"
#endif

namespace fs = std::filesystem;

namespace {

// Whether the reader and the scrambled file loader both refuse the file.
bool BothRefuse(const char* pszFile)
{
    CVelIni ini;
    CVelDatFile dat;
    return !ini.Open(pszFile, false) && !dat.Open(pszFile);
}

// Makes a sparse file just over the size limit (no disk blocks behind it).
void MakeOversizedFile(const char* pszFile)
{
    std::ofstream(pszFile, std::ios::binary).put('[');
    fs::resize_file(pszFile, static_cast<std::uintmax_t>(platform::kMaxDataFileBytes) + 1);
}

#if !defined(_WIN32)

TEST(SpecialDataFile, FifoDeviceAndFolderAreRefusedAtOnce)
{
    for (const char* pszExt : {".ini", ".dat"}) {
        ASSERT_EQ(mkfifo((std::string("fifo") + pszExt).c_str(), 0644), 0);
        fs::create_symlink("/dev/zero", std::string("zero") + pszExt);
        fs::create_directory(std::string("folder") + pszExt);
    }
    // A hang fails the check in the child instead of stopping the suite.
    EXPECT_EQ(testsupport::RunInChild(geteuid(), [] {
        std::string strErrors;
        for (const char* pszFile : {"fifo.ini", "zero.ini", "folder.ini", "fifo.dat", "zero.dat",
                                    "folder.dat"}) {
            if (!BothRefuse(pszFile))
                strErrors += std::string(pszFile) + " opened; ";
        }
        return strErrors;
    }, 5), "");
}

TEST(SpecialDataFile, FileOverTheLimitIsRefusedWithoutBeingRead)
{
    MakeOversizedFile("big.ini");
    MakeOversizedFile("big.dat");
    const unsigned long long nBefore = testsupport::BytesRead();
    EXPECT_TRUE(BothRefuse("big.ini"));
    CVelIni ini;
    EXPECT_FALSE(ini.Open("big.dat", false));
    EXPECT_LT(testsupport::BytesRead() - nBefore, 65536u);
}

const char* const kDataFiles[] = {"ini/AniSelection.ini", "ini/My3DEffect1024.ini",
                                  "ini/My3DEffect800.ini", "ini/EffectChange.ini"};

// Starts the library with the four data files, one of them made special by
// makeSpecial; "" when start and load answer and see that file as one that
// cannot be opened while the others are read.
std::string StartWithSpecialFile(const std::string& strFile, bool bFifo)
{
    testsupport::WriteFile("ini/AniSelection.ini", "[@PlayerFace.Ani]\n[Face1]\nAni0=Face1 64 80 1 2\n");
    testsupport::WriteFile("ini/My3DEffect1024.ini", "[fire]\nTitle=fire_1024\n");
    testsupport::WriteFile("ini/My3DEffect800.ini", "[fire]\nTitle=fire_800\n");
    testsupport::WriteFile("ini/EffectChange.ini", "glow\n");
    std::remove(strFile.c_str());
    if (bFifo ? mkfifo(strFile.c_str(), 0644) != 0 : symlink("/dev/zero", strFile.c_str()) != 0)
        return "cannot make the special file";

    IVelLogic* pLogic = QueryVelLogic();
    if (pLogic == nullptr)
        return "no hub";
    pLogic->Load();
    std::string strErrors;
    // The selection and the change list say they cannot be opened (once for
    // the start, once for the Load); the tables say nothing.
    const std::vector<std::string> log = testsupport::LogMessages();
    const std::string strLine = "error on open " + strFile + ".";
    const bool bLogged = strFile == "ini/AniSelection.ini" || strFile == "ini/EffectChange.ini";
    const long nLines = std::count(log.begin(), log.end(), strLine);
    if (nLines != (bLogged ? 2 : 0) || log.size() != static_cast<size_t>(nLines))
        strErrors += "log: " + std::to_string(log.size()) + " lines, " + std::to_string(nLines) +
                     " of them \"" + strLine + "\"; ";
    // What the other files hold is there.
    CMySize size = {0, 0};
    QueryMyAniMgr()->GetAni("ani/PlayerFace.Ani", "Face1", 0).GetRealSize(size);
    if (size.iWidth != (strFile == "ini/AniSelection.ini" ? 0 : 64))
        strErrors += "selection entry width " + std::to_string(size.iWidth) + "; ";
    IMy3DEffect* pEffect = My3DEffectCreate();
    Standin3DJournal().Clear();
    pEffect->AddEffect("fire", 0);
    const std::vector<std::string> calls = Standin3DJournal().Take();
    const bool bSubstituted = !calls.empty() && calls[0].find("fire_1024") != std::string::npos;
    if (bSubstituted != (strFile != "ini/My3DEffect1024.ini"))
        strErrors += "effect call " + (calls.empty() ? std::string("none") : calls[0]) + "; ";
    pEffect->Release();
    DestroyVelLogic();
    return strErrors;
}

TEST(SpecialDataFile, LibraryStartsWithAnyDataFileAFifoOrALinkToADevice)
{
    for (uid_t uid : testsupport::TestUsers()) {
        for (const char* pszFile : kDataFiles) {
            for (bool bFifo : {true, false}) {
                SCOPED_TRACE(std::string(pszFile) + (bFifo ? " FIFO" : " /dev/zero") + ", uid " +
                             std::to_string(uid));
                // Each start in a folder of its own that the user owns.
                const fs::path home = fs::current_path() / ("run-" + std::to_string(uid) +
                                                             (bFifo ? "-fifo-" : "-zero-") +
                                                             fs::path(pszFile).stem().string());
                fs::create_directory(home);
                ASSERT_EQ(chown(home.c_str(), uid, uid), 0);
                EXPECT_EQ(testsupport::RunInChild(uid, [&] {
                    if (chdir(home.c_str()) != 0)
                        return std::string("chdir failed");
                    return StartWithSpecialFile(pszFile, bFifo);
                }, 5), "");
            }
        }
    }
}

#else   // Windows

TEST(SpecialDataFile, DeviceFolderAndPipeAreRefused)
{
    fs::create_directory("folder.ini");
    const std::string strPipe = "\\\\.\\pipe\\vellogic-test-" + std::to_string(GetCurrentProcessId());
    HANDLE hPipe = CreateNamedPipeA(strPipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 4, 0, 0,
                                    0, nullptr);
    ASSERT_NE(hPipe, INVALID_HANDLE_VALUE);
    for (const char* pszFile : {"folder.ini", "NUL", "CON", strPipe.c_str()}) {
        EXPECT_TRUE(BothRefuse(pszFile)) << pszFile;
    }
    CloseHandle(hPipe);
}

TEST(SpecialDataFile, FileOverTheLimitIsRefused)
{
    MakeOversizedFile("big.ini");
    EXPECT_TRUE(BothRefuse("big.ini"));
    EXPECT_TRUE(fs::remove("big.ini"));
}

#endif

TEST(SpecialDataFile, RegularFilesAtTheEdgesStillOpen)
{
    testsupport::WriteFile("plain.ini", "[a]\nk=v\n");
    testsupport::WriteFile("empty.ini", "");
    CVelIni ini;
    EXPECT_TRUE(ini.Open("plain.ini", false));
    EXPECT_TRUE(ini.Open("empty.ini", false));
    long nSize = -1;
    std::FILE* fp = platform::OpenDataFile("plain.ini", &nSize);
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(nSize, 8);
    char buf[16] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof(buf), fp), 8u);
    std::fclose(fp);
    EXPECT_EQ(platform::OpenDataFile("missing.ini", &nSize), nullptr);
}

} // namespace
