// Input and output files on POSIX systems: open(2) without blocking, fstat
// before reading, O_CREAT | O_EXCL | O_NOFOLLOW temporaries, fsync, rename.
#include "tools/common/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

// The file name part of a path.
std::string NameOf(const std::string& strPath)
{
    const size_t nSlash = strPath.find_last_of('/');
    return nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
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

InputFile ReadInputFile(const std::string& strPath, std::uint64_t nMaxBytes)
{
    InputFile input;
    struct stat st;
    if (::stat(strPath.c_str(), &st) != 0) {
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
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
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

bool WriteOutputFile(const std::string& strPath, const std::string& strBytes,
                     std::string& strReason, const TempNamer& namer)
{
    const std::string strFolder = FolderOf(strPath);
    const std::string strBase = NameOf(strPath);
    const TempNamer& pick = namer ? namer : TempNamer(RandomTempName);
    std::string strTemp;
    int fd = -1;
    for (int nTry = 0; nTry < 100 && fd < 0; ++nTry) {
        strTemp = strFolder + "/" + pick(strBase, nTry);
        // O_EXCL with O_CREAT fails on any existing name, a link included.
        fd = ::open(strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            strReason = "cannot create a temporary file in '" + strFolder +
                        "': " + SystemReason(static_cast<unsigned long>(errno));
            return false;
        }
    }
    if (fd < 0) {
        strReason = "cannot create a temporary file in '" + strFolder + "': every name was taken";
        return false;
    }
    int nError = 0;
    if (::fchmod(fd, 0644) != 0 || !platform::posixio::WriteAll(fd, strBytes.data(), strBytes.size()) ||
        ::fsync(fd) != 0)
        nError = errno != 0 ? errno : EIO;
    if (::close(fd) != 0 && nError == 0)
        nError = errno;
    if (nError == 0 && ::rename(strTemp.c_str(), strPath.c_str()) != 0)
        nError = errno;
    if (nError != 0) {
        ::unlink(strTemp.c_str());
        strReason = SystemReason(static_cast<unsigned long>(nError));
        return false;
    }
    SyncFolder(strFolder);
    return true;
}

} // namespace toolsupport
