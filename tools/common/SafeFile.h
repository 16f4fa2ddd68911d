// Files from outside and files the tools write. An input may be a folder, a
// FIFO, a device or huge: it is opened without blocking, refused when it is
// not a regular file, and its size decides before anything is read. An
// output goes through a temporary of its own in the output's folder (created
// exclusively, so a planted link is never followed), written, synced and
// renamed over the target; a failure leaves the target as it was, and a
// temporary whose writer died is removed by the next writer in that folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/PlatformFile.h"

namespace toolsupport {

// The library refuses a data file larger than this; the tools do the same.
const std::uint64_t kMaxInputBytes = static_cast<std::uint64_t>(platform::kMaxDataFileBytes);

enum class InputState {
    Read,          // a regular file, read whole
    Missing,       // nothing at that path
    Folder,        // a folder
    Special,       // a FIFO, a device or a socket
    TooLarge,      // a regular file over the limit, not read
    Unreadable     // it exists but cannot be opened or read (see strReason)
};

struct InputFile {
    InputState    state = InputState::Missing;
    std::string   strBytes;     // the content, when state is Read
    std::uint64_t nSize = 0;    // the size the system gave, when known
    std::string   strReason;    // the system's reason (strerror / FormatMessage)
};

// Reads a file from outside whole, within nMaxBytes.
InputFile       ReadInputFile(const std::string& strPath,
                              std::uint64_t nMaxBytes = kMaxInputBytes);
// Reads the file strRelative below the folder strFolder, opened relative to
// the folder (POSIX: one name at a time; Windows: the long-path form), so a
// file the client opens from its working folder is read however long the
// folder's path is.
InputFile       ReadInputFileAt(const std::string& strFolder, const std::string& strRelative,
                                std::uint64_t nMaxBytes = kMaxInputBytes);

// What is at strFolder, looked up the way ReadInputFileAt opens a folder (so
// a path of any length works): Folder for a folder, Missing when nothing is
// there, Special for anything else there, Unreadable (with the system's
// reason in strReason) when it cannot be told.
InputState      FolderStateAt(const std::string& strFolder, std::string& strReason);

// What an input state means for a person, e.g. "is a folder, not a file";
// the reason is added for Unreadable.
std::string     DescribeInput(const InputFile& input);

// Names the candidates of a temporary file in a folder: the n-th try (from 0)
// gives a file name without folder. The default gives random names.
using TempNamer = std::function<std::string(int nTry)>;
// The default namer: ".veltmp-" and 16 hex digits (8 random ones, then 8
// check digits of them), whatever the output's name and the try: short and
// of fixed length, so any output name the system takes works.
std::string     RandomTempName(int nTry);
// Whether a file name is one of the default namer's names (its check digits
// included: the sweep's first test of what a writer made).
bool            IsTempName(const std::string& strName);
// POSIX: the extended attribute (name and value) that marks a temporary as
// one a tool's writer made, from its creation until its bytes are in; the
// sweep removes nothing without it, so a file of the user's that merely has
// a temporary's name stays. A file system without such attributes keeps no
// mark, and a killed writer's temporary there is left, never swept. (Windows
// keeps no such mark that Wine keeps too: there the check digits of the
// name are the only test.)
const char      kTempMarkName[]  = "user.vellogic.temporary";
const char      kTempMarkValue[] = "written by a VelLogic tool";

// Writes the bytes over strPath through a unique temporary beside it; false
// with the system's reason when anything fails, the target then as it was
// and no temporary left. An existing output keeps its permissions, a new one
// gets 0666 less the umask (Windows: default security). The writer holds its
// temporary locked (Windows: open without sharing) until the rename, and
// first removes the temporaries in the folder whose writer is gone.
bool            WriteOutputFile(const std::string& strPath, const std::string& strBytes,
                                std::string& strReason, const TempNamer& namer = TempNamer());

// Makes the standard output and error streams write "\n" as it is (Windows
// writes CR LF in text mode), so that every build prints the same bytes.
void            UseLfLineEnds();

// The system's text for an error code (strerror / FormatMessage).
std::string     SystemReason(unsigned long nCode);

} // namespace toolsupport
