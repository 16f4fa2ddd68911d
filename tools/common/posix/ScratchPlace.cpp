// Scratch folders on POSIX systems: mkdir 0700, the folder's own descriptor
// locked by its run, files made with O_CREAT | O_EXCL | O_NOFOLLOW below
// folders opened one name at a time without following a link.
#include "tools/common/ScratchPlace.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/DescriptorIo.h"

namespace toolsupport {
namespace scratchplace {

namespace {

const mode_t kFolderMode = 0700;
const mode_t kFileMode   = 0600;

// The system's text for errno.
std::string Reason(int nError)
{
    return std::strerror(nError);
}

// The folder strName below fdFrom, made private when missing, opened without
// following a link; -1 with errno set.
int OpenOrMakeFolder(int fdFrom, const std::string& strName)
{
    if (::mkdirat(fdFrom, strName.c_str(), kFolderMode) != 0 && errno != EEXIST)
        return -1;
    return ::openat(fdFrom, strName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Writes all the bytes to a file that did not exist, strName below fdFolder;
// 0 or the errno of what failed (the file then removed).
int WriteFileIn(int fdFolder, const std::string& strName, const std::string& strBytes)
{
    const int fd = ::openat(fdFolder, strName.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (fd < 0)
        return errno;
    int nError = 0;
    if (!platform::posixio::WriteAll(fd, strBytes.data(), strBytes.size()))
        nError = errno != 0 ? errno : EIO;
    if (::close(fd) != 0 && nError == 0)
        nError = errno;
    if (nError != 0)
        ::unlinkat(fdFolder, strName.c_str(), 0);
    return nError;
}

} // namespace

MakeResult MakeOwnedFolder(const std::string& strPath, OwnerLock& lock, std::string& strReason)
{
    lock = kNoOwnerLock;
    // 0700 from the start: no moment in which another user could enter it.
    if (::mkdir(strPath.c_str(), kFolderMode) != 0) {
        if (errno == EEXIST)
            return MakeResult::Taken;
        strReason = Reason(errno);
        return MakeResult::Failed;
    }
    int fd = ::open(strPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == EACCES && ::chmod(strPath.c_str(), kFolderMode) == 0) {
        // A umask that takes the owner's own bits: given back, to the owner only.
        fd = ::open(strPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) {
        // Gone already: a sweep met it before its lock was taken.
        if (errno == ENOENT)
            return MakeResult::Taken;
        strReason = Reason(errno);
        ::rmdir(strPath.c_str());
        return MakeResult::Failed;
    }
    // A sweep that met the folder before the lock was taken holds the lock or
    // has removed the folder: another name then.
    if (!platform::posixio::LockIfStillNamed(AT_FDCWD, strPath.c_str(), fd)) {
        ::close(fd);
        return MakeResult::Taken;
    }
    lock = fd;
    return MakeResult::Made;
}

void RemoveOwnedFolder(const std::string& strPath, OwnerLock lock)
{
    std::error_code ec;
    std::filesystem::remove_all(strPath, ec);
    if (lock != kNoOwnerLock)
        ::close(static_cast<int>(lock));
}

bool WriteNewFile(const std::string& strFolder, OwnerLock lock, const std::string& strRelative,
                  const std::string& strBytes, std::string& strReason)
{
    // From the owner's descriptor of the scratch folder (or its path), one
    // name at a time: no path handed to the system is longer than one name.
    int fd = lock != kNoOwnerLock
                 ? ::dup(static_cast<int>(lock))
                 : ::open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    size_t nStart = 0;
    int nError = fd < 0 ? errno : 0;
    while (nError == 0) {
        const size_t nSlash = strRelative.find('/', nStart);
        const std::string strName = strRelative.substr(
            nStart, nSlash == std::string::npos ? std::string::npos : nSlash - nStart);
        if (strName.empty() || strName == "." || strName == "..") {
            nError = EINVAL;
            break;
        }
        if (nSlash == std::string::npos) {
            nError = WriteFileIn(fd, strName, strBytes);
            break;
        }
        const int fdNext = OpenOrMakeFolder(fd, strName);
        nError = fdNext < 0 ? errno : 0;
        ::close(fd);
        fd = fdNext;
        nStart = nSlash + 1;
    }
    if (fd >= 0)
        ::close(fd);
    if (nError != 0)
        strReason = Reason(nError);
    return nError == 0;
}

void RemoveAbandonedFolders(const std::string& strTemp, const std::string& strPrefix)
{
    const int fdTemp = ::open(strTemp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdTemp < 0)
        return;
    const int fdList = ::dup(fdTemp);
    DIR* pDir = fdList >= 0 ? ::fdopendir(fdList) : nullptr;
    if (pDir == nullptr) {
        if (fdList >= 0)
            ::close(fdList);
        ::close(fdTemp);
        return;
    }
    const uid_t uid = ::geteuid();
    while (const struct dirent* pEntry = ::readdir(pDir)) {
        if (!IsScratchName(pEntry->d_name, strPrefix))
            continue;
        const int fd = ::openat(fdTemp, pEntry->d_name,
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        // Held locked while it goes, so that no other sweep takes it meanwhile.
        if (::fstat(fd, &st) == 0 && st.st_uid == uid &&
            platform::posixio::LockIfStillNamed(fdTemp, pEntry->d_name, fd)) {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::path(strTemp) / pEntry->d_name, ec);
        }
        ::close(fd);
    }
    ::closedir(pDir);
    ::close(fdTemp);
}

} // namespace scratchplace
} // namespace toolsupport
