// The system's side of a scratch folder (ScratchFolder.h): a folder only its
// user can open from the moment it exists, held by its run through an owner
// lock while the run lives, files created inside it that never replace an
// existing name or follow a link, and the sweep that removes the folders of
// runs that are gone (killed with kill -9, a crash).
//   POSIX: mkdir 0700; the lock is flock on the folder's own descriptor (the
//   rule the tools' temporaries and the registry follow, DescriptorIo.h).
//   Windows: a protected ACL that names the user only, inherited by what is
//   made inside; the lock is a file ".owner" inside, kept open without sharing.
#pragma once

#include <cstdint>
#include <string>

namespace toolsupport {
namespace scratchplace {

// What making a folder under a new name came to.
enum class MakeResult {
    Made,     // made, private and locked
    Taken,    // the name exists (or a sweep took it at once): try another
    Failed    // the system refused (see the reason)
};

// The owner lock of a made folder: a descriptor or a handle, -1 for none.
using OwnerLock = std::intptr_t;
const OwnerLock kNoOwnerLock = -1;

// Makes the folder at strPath private from its birth and takes its owner
// lock into lock; the system's reason when it fails.
MakeResult      MakeOwnedFolder(const std::string& strPath, OwnerLock& lock,
                                std::string& strReason);
// Removes the folder with what is in it and lets its lock go, in the order
// the system needs (POSIX: removed under the lock, so that no sweep takes it
// meanwhile; Windows: the lock file closed first, as an open one stays).
void            RemoveOwnedFolder(const std::string& strPath, OwnerLock lock);
// Creates the file strRelative ("/" separated) below the folder, its folders
// made as needed, with the bytes: never through a link, never over an
// existing name, readable by this user only; the system's reason when not.
bool            WriteNewFile(const std::string& strFolder, OwnerLock lock,
                             const std::string& strRelative, const std::string& strBytes,
                             std::string& strReason);
// Removes the folders in strTemp named strPrefix and decimal digits that
// belong to this user and whose owner lock can be taken (their run is gone).
void            RemoveAbandonedFolders(const std::string& strTemp, const std::string& strPrefix);
// Whether a file name is strPrefix followed by one or more decimal digits.
bool            IsScratchName(const std::string& strName, const std::string& strPrefix);

} // namespace scratchplace
} // namespace toolsupport
