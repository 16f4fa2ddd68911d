// Helpers shared by the fuzz targets.
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/testing/MemoryFiles.h"

namespace fuzzsupport {

namespace {

std::filesystem::path g_folder;
std::filesystem::path g_home;

// Removes the process's folder (registered with atexit).
void RemoveFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
}

// Makes the process's folder once; aborts when it cannot.
void MakeFolder()
{
    std::string strTemplate = (std::filesystem::temp_directory_path() / "velfuzz-XXXXXX").string();
    std::vector<char> name(strTemplate.begin(), strTemplate.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    g_folder = name.data();
    std::atexit(RemoveFolder);
}

} // namespace

FreshFolder::FreshFolder()
{
    // Both folders are found once: an allocation left over from an input
    // (the new path) would have libFuzzer run every input a second time to
    // look for a leak.
    if (g_folder.empty()) {
        MakeFolder();
        g_home = std::filesystem::current_path();
    }
    if (chdir(g_folder.c_str()) != 0) {
        std::perror("chdir");
        std::abort();
    }
}

FreshFolder::~FreshFolder()
{
    if (chdir(g_home.c_str()) != 0) {
        std::perror("chdir");
        std::abort();
    }
}

void UseMemoryFiles(bool bKeepLog)
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    memfiles::SkipSync(true);
    // The log opens "./debug/<date>.log"; the folder itself is still made.
    if (!bKeepLog)
        memfiles::DiscardWritesBelow("./debug/");
    // Were the layer not in front of the C library, every target would read
    // missing files and fuzz nothing: it must answer for a name it holds.
    const char kProbe[] = "memory-file-probe";
    memfiles::SetFile(kProbe, "ok", 2);
    FILE* fp = std::fopen(kProbe, "rb");
    char buf[4] = {};
    bool bAnswered = fp != nullptr && std::fread(buf, 1, sizeof(buf), fp) == 2 &&
                           std::string(buf) == "ok";
    if (fp != nullptr)
        std::fclose(fp);
    int fd = open(kProbe, O_RDONLY | O_NONBLOCK);
    char by = 0;
    struct stat st;
    if (fd < 0 || read(fd, &by, 1) != 1 || by != 'o' || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        bAnswered = false;
    if (fd >= 0)
        close(fd);
    memfiles::RemoveFile(kProbe);
    if (!bAnswered) {
        std::fprintf(stderr, "the in-memory file layer does not answer opens\n");
        std::abort();
    }
}

void PutFile(const std::string& strName, const std::uint8_t* pData, std::size_t nSize)
{
    memfiles::SetFile(strName.c_str(), pData, nSize);
}

void DropFile(const std::string& strName)
{
    memfiles::RemoveFile(strName.c_str());
}

bool ReadBytes(const std::string& strPath, std::string* pstrBytes)
{
    FILE* fp = std::fopen(strPath.c_str(), "rb");
    if (fp == nullptr)
        return false;
    pstrBytes->clear();
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof(buf), fp)) > 0)
        pstrBytes->append(buf, n);
    const bool bOk = std::ferror(fp) == 0;
    std::fclose(fp);
    return bOk;
}

bool WriteBytes(const std::string& strPath, const std::uint8_t* pData, std::size_t nSize)
{
    std::error_code ec;
    std::filesystem::path path(strPath);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    FILE* fp = std::fopen(strPath.c_str(), "wb");
    if (fp == nullptr)
        return false;
    bool bOk = nSize == 0 || std::fwrite(pData, 1, nSize, fp) == nSize;
    return std::fclose(fp) == 0 && bOk;
}

void RemovePath(const std::string& strPath)
{
    std::error_code ec;
    std::filesystem::remove_all(strPath, ec);
}

std::vector<std::string> SplitInput(const std::uint8_t* pData, std::size_t nSize,
                                    const std::string& strSeparator, std::size_t nMaxParts)
{
    std::string strAll(reinterpret_cast<const char*>(pData), nSize);
    std::vector<std::string> parts;
    std::size_t nStart = 0;
    while (parts.size() + 1 < nMaxParts) {
        std::size_t nFound = strAll.find(strSeparator, nStart);
        if (nFound == std::string::npos)
            break;
        parts.push_back(strAll.substr(nStart, nFound - nStart));
        nStart = nFound + strSeparator.size();
    }
    parts.push_back(strAll.substr(nStart));
    return parts;
}

} // namespace fuzzsupport
