// Files from outside and files the tools write. An input may be a folder, a
// FIFO, a device or huge: it is opened without blocking, refused when it is
// not a regular file, and its size decides before anything is read. An
// output goes through a temporary of its own in the output's folder (created
// exclusively, so a planted link is never followed), written, synced and
// renamed over the target; a failure leaves the target as it was.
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

// What an input state means for a person, e.g. "is a folder, not a file";
// the reason is added for Unreadable.
std::string     DescribeInput(const InputFile& input);

// Names the candidates of a temporary file in a folder: the n-th try (from 0)
// gives a file name without folder. The default gives random names.
using TempNamer = std::function<std::string(const std::string& strBase, int nTry)>;
// The default namer: ".<base>.<16 random hex digits>.tmp", whatever the try.
std::string     RandomTempName(const std::string& strBase, int nTry);

// Writes the bytes over strPath through a unique temporary beside it, with
// permissions 0644 (Windows: default security); false with the system's
// reason when anything fails, the target then as it was and no temporary left.
bool            WriteOutputFile(const std::string& strPath, const std::string& strBytes,
                                std::string& strReason, const TempNamer& namer = TempNamer());

// Makes the standard output and error streams write "\n" as it is (Windows
// writes CR LF in text mode), so that every build prints the same bytes.
void            UseLfLineEnds();

// The system's text for an error code (strerror / FormatMessage).
std::string     SystemReason(unsigned long nCode);

} // namespace toolsupport
