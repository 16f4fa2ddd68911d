// A scratch working directory for a tool run: made fresh below the system's
// temporary folder, private to its user from its birth and locked by its run
// (ScratchPlace.h), the working directory while it lives, removed after; the
// folders of earlier runs with the same prefix whose run is gone (killed)
// are removed when a new one is made. The
// library reads "ini/..." and writes "./debug/..." relative to the working
// directory, so a tool runs it on a copy of the client folder and never
// writes into the client folder itself.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "tools/common/ScratchPlace.h"

namespace toolsupport {

// A failure a tool cannot go on from; its text names what and why, e.g.
// "cannot make a scratch folder in '/tmp': Read-only file system".
class ToolError : public std::runtime_error {
public:
    explicit        ToolError(const std::string& strWhat) : std::runtime_error(strWhat) {}
};

class ScratchFolder {
public:
    // Made and entered; throws ToolError when the system's temporary folder
    // is missing or takes no new folder (after a bounded number of names).
    explicit        ScratchFolder(const std::string& strPrefix);
                    ~ScratchFolder();                              // left and removed
                    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder&  operator=(const ScratchFolder&) = delete;

    // Writes bytes to a new file at the relative place here (never through a
    // link or over an existing name); false on failure, with the system's
    // reason in *pstrReason when it is given.
    bool            Put(const std::string& strRelative, const std::string& strBytes,
                        std::string* pstrReason = nullptr);

private:
    std::filesystem::path    m_previous;   // empty when the working directory was gone
    std::filesystem::path    m_dir;
    scratchplace::OwnerLock  m_lock = scratchplace::kNoOwnerLock;   // held while the run lives
};

} // namespace toolsupport
