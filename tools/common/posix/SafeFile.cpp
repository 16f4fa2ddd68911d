// Input and output files on POSIX systems: open(2) without blocking, fstat
// before reading, O_CREAT | O_EXCL | O_NOFOLLOW temporaries locked by their
// writer while it lives and marked as a tool's own, fsync, rename.
#include "tools/common/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/posix/DescriptorIo.h"

namespace toolsupport {

namespace {

// The folder part of a path ("." when there is none).
std::string FolderOf(const std::string& strPath)
{
    const size_t nSlash = strPath.find_last_of('/');
    if (nSlash == std::string::npos)
        return ".";
    return nSlash == 0 ? "/" : strPath.substr(0, nSlash);
}

// The input state of a stat mode that is not a regular file.
InputState StateOfMode(mode_t mode)
{
    return S_ISDIR(mode) ? InputState::Folder : InputState::Special;
}

// Syncs a folder, so that a rename in it is durable; errors are ignored
// (some file systems refuse fsync on folders).
void SyncFolder(const std::string& strFolder)
{
    const int fd = ::open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void UseLfLineEnds()
{
    // POSIX streams never translate line ends.
}

std::string SystemReason(unsigned long nCode)
{
    return std::strerror(static_cast<int>(nCode));
}

namespace {

// Reads the file at strPath relative to the folder fdFolder (AT_FDCWD: the
// working directory) whole, within nMaxBytes.
InputFile ReadRelative(int fdFolder, const std::string& strPath, std::uint64_t nMaxBytes)
{
    InputFile input;
    struct stat st;
    if (::fstatat(fdFolder, strPath.c_str(), &st, 0) != 0) {
        input.state = errno == ENOENT || errno == ENOTDIR ? InputState::Missing
                                                          : InputState::Unreadable;
        input.strReason = SystemReason(static_cast<unsigned long>(errno));
        return input;
    }
    if (!S_ISREG(st.st_mode)) {
        input.state = StateOfMode(st.st_mode);
        return input;
    }
    // O_NONBLOCK: if the file was swapped for a FIFO since the stat, the
    // open returns at once and the fstat below refuses it.
    const int fd = ::openat(fdFolder, strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        input.state = InputState::Unreadable;
        input.strReason = SystemReason(static_cast<unsigned long>(errno));
        return input;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        input.state = S_ISREG(st.st_mode) ? InputState::Unreadable : StateOfMode(st.st_mode);
        ::close(fd);
        return input;
    }
    input.nSize = static_cast<std::uint64_t>(st.st_size);
    if (input.nSize > nMaxBytes) {
        input.state = InputState::TooLarge;
        ::close(fd);
        return input;
    }
    input.strBytes.resize(static_cast<size_t>(input.nSize));
    size_t nHave = 0;
    while (nHave < input.strBytes.size()) {
        const ssize_t nRead = ::read(fd, input.strBytes.data() + nHave, input.strBytes.size() - nHave);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead < 0) {
            input.state = InputState::Unreadable;
            input.strReason = SystemReason(static_cast<unsigned long>(errno));
            input.strBytes.clear();
            ::close(fd);
            return input;
        }
        if (nRead == 0)
            break;   // the file shrank while it was read: what is there
        nHave += static_cast<size_t>(nRead);
    }
    input.strBytes.resize(nHave);
    ::close(fd);
    input.state = InputState::Read;
    return input;
}

// The folder at strFolder opened one name at a time from "/" or the working
// directory, so that no path handed to the system is longer than one name;
// -1 with errno set when it cannot be opened.
int OpenFolderStepwise(const std::string& strFolder)
{
    int fd = ::open(!strFolder.empty() && strFolder[0] == '/' ? "/" : ".",
                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    size_t nStart = 0;
    while (fd >= 0 && nStart < strFolder.size()) {
        size_t nEnd = strFolder.find('/', nStart);
        if (nEnd == std::string::npos)
            nEnd = strFolder.size();
        const std::string strName = strFolder.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (strName.empty() || strName == ".")
            continue;
        // Links are followed, as the client's own working folder would be.
        const int fdNext = ::openat(fd, strName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int nError = errno;
        ::close(fd);
        errno = nError;
        fd = fdNext;
    }
    return fd;
}

} // namespace

InputFile ReadInputFile(const std::string& strPath, std::uint64_t nMaxBytes)
{
    return ReadRelative(AT_FDCWD, strPath, nMaxBytes);
}

InputFile ReadInputFileAt(const std::string& strFolder, const std::string& strRelative,
                          std::uint64_t nMaxBytes)
{
    const int fdFolder = OpenFolderStepwise(strFolder);
    if (fdFolder < 0) {
        InputFile input;
        input.state = errno == ENOENT || errno == ENOTDIR ? InputState::Missing
                                                          : InputState::Unreadable;
        input.strReason = SystemReason(static_cast<unsigned long>(errno));
        return input;
    }
    InputFile input = ReadRelative(fdFolder, strRelative, nMaxBytes);
    ::close(fdFolder);
    return input;
}

InputState FolderStateAt(const std::string& strFolder, std::string& strReason)
{
    const int fd = OpenFolderStepwise(strFolder);
    if (fd >= 0) {
        ::close(fd);
        return InputState::Folder;
    }
    if (errno == ENOENT)
        return InputState::Missing;
    if (errno == ENOTDIR)
        return InputState::Special;
    strReason = SystemReason(static_cast<unsigned long>(errno));
    return InputState::Unreadable;
}

namespace {

// The mode a new output gets: 0666 less the process's umask, as cp and the
// compilers give a file they create (the umask is read, so it can be set).
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// The mode the output at strPath is to have: an existing regular file's own
// permission bits, else the new-file mode; false when something other than a
// regular file or a link is there (a rename would replace a device or a FIFO).
bool OutputMode(const std::string& strPath, mode_t& mode, std::string& strReason)
{
    struct stat st;
    mode = NewFileMode();
    if (::lstat(strPath.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
        return true;
    if (S_ISREG(st.st_mode)) {
        mode = static_cast<mode_t>(st.st_mode & 0777);
        return true;
    }
    strReason = S_ISDIR(st.st_mode) ? "is a folder, not a file"
                                    : "is not a regular file (a FIFO, device or socket)";
    return false;
}

using platform::posixio::LockIfStillNamed;

// Marks the new temporary as a tool's own; false when the file system keeps
// no such attribute (the temporary is then never swept, only left).
bool MarkTemporary(int fd)
{
    return ::fsetxattr(fd, kTempMarkName, kTempMarkValue, sizeof(kTempMarkValue) - 1, 0) == 0;
}

// Takes the mark off a written temporary; false with errno set when the
// system refuses (no mark, or no attributes at all, is no failure).
bool UnmarkTemporary(int fd)
{
    return ::fremovexattr(fd, kTempMarkName) == 0 || errno == ENODATA || errno == ENOTSUP;
}

// Whether the open file carries the temporaries' mark.
bool IsMarkedTemporary(int fd)
{
    char szValue[sizeof(kTempMarkValue)] = {};
    const ssize_t nLen = ::fgetxattr(fd, kTempMarkName, szValue, sizeof(szValue));
    return nLen == static_cast<ssize_t>(sizeof(kTempMarkValue) - 1) &&
           std::memcmp(szValue, kTempMarkValue, sizeof(kTempMarkValue) - 1) == 0;
}

// Removes the temporaries in the folder whose writer is gone: a writer holds
// the lock of its temporary from its creation to its rename, so a marked
// temporary whose lock can be taken was left by a writer that died (kill -9,
// a crash). Files without the mark (a user's own of that name), links and
// other files are left alone; without the right to write the folder nothing
// is removed.
void RemoveAbandonedTemporaries(const std::string& strFolder)
{
    const int fdFolder = ::open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdFolder < 0)
        return;
    const int fdList = ::dup(fdFolder);
    DIR* pDir = fdList >= 0 ? ::fdopendir(fdList) : nullptr;
    if (pDir == nullptr) {
        if (fdList >= 0)
            ::close(fdList);
        ::close(fdFolder);
        return;
    }
    while (const struct dirent* pEntry = ::readdir(pDir)) {
        if (!IsTempName(pEntry->d_name))
            continue;
        const int fd = ::openat(fdFolder, pEntry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && IsMarkedTemporary(fd) &&
            LockIfStillNamed(fdFolder, pEntry->d_name, fd))
            ::unlinkat(fdFolder, pEntry->d_name, 0);
        ::close(fd);
    }
    ::closedir(pDir);
    ::close(fdFolder);
}

// Creates a new temporary in the folder, 0600 and locked while it is open;
// its descriptor and name, or -1 with strReason set.
int CreateTemporary(const std::string& strFolder, const TempNamer& pick, std::string& strTemp,
                    std::string& strReason)
{
    for (int nTry = 0; nTry < 100; ++nTry) {
        const std::string strName = pick(nTry);
        strTemp = strFolder + "/" + strName;
        // O_EXCL with O_CREAT fails on any existing name, a link included.
        const int fd = ::open(strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            strReason = "cannot create a temporary file in '" + strFolder +
                        "': " + SystemReason(static_cast<unsigned long>(errno));
            return -1;
        }
        // A cleaner that met the name before the lock was taken holds the
        // lock or has removed the name: another name then.
        if (!LockIfStillNamed(AT_FDCWD, strTemp.c_str(), fd)) {
            ::close(fd);
            continue;
        }
        (void)MarkTemporary(fd);
        return fd;
    }
    strReason = "cannot create a temporary file in '" + strFolder + "': every name was taken";
    return -1;
}

} // namespace

bool WriteOutputFile(const std::string& strPath, const std::string& strBytes,
                     std::string& strReason, const TempNamer& namer)
{
    const std::string strFolder = FolderOf(strPath);
    const TempNamer& pick = namer ? namer : TempNamer(RandomTempName);
    mode_t mode = 0;
    if (!OutputMode(strPath, mode, strReason))
        return false;
    RemoveAbandonedTemporaries(strFolder);
    std::string strTemp;
    const int fd = CreateTemporary(strFolder, pick, strTemp, strReason);
    if (fd < 0)
        return false;
    int nError = 0;
    // The output carries no mark of the temporary it was: the mark goes once
    // the bytes are in, before the sync (a file system without the attribute
    // has none to remove).
    if (::fchmod(fd, mode) != 0 || !platform::posixio::WriteAll(fd, strBytes.data(), strBytes.size()) ||
        !UnmarkTemporary(fd) || ::fsync(fd) != 0)
        nError = errno != 0 ? errno : EIO;
    if (nError == 0 && ::rename(strTemp.c_str(), strPath.c_str()) != 0)
        nError = errno;
    if (nError != 0)
        ::unlink(strTemp.c_str());
    // Closed only now: the lock shows the temporary's writer alive until the
    // rename (the data were synced, so the close has nothing left to report).
    ::close(fd);
    if (nError != 0) {
        strReason = SystemReason(static_cast<unsigned long>(nError));
        return false;
    }
    SyncFolder(strFolder);
    return true;
}

} // namespace toolsupport
