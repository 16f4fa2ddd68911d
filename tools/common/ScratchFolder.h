// A scratch working directory for a tool run: made fresh below the system's
// temporary folder, the working directory while it lives, removed after. The
// library reads "ini/..." and writes "./debug/..." relative to the working
// directory, so a tool runs it on a copy of the client folder and never
// writes into the client folder itself.
#pragma once

#include <filesystem>
#include <string>

namespace toolsupport {

class ScratchFolder {
public:
    explicit        ScratchFolder(const std::string& strPrefix);   // made and entered
                    ~ScratchFolder();                              // left and removed
                    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder&  operator=(const ScratchFolder&) = delete;

    // Copies a file or a folder (with everything below it) to the same
    // relative place here; false when it cannot be read or copied.
    bool            CopyIn(const std::filesystem::path& source, const std::string& strRelative);
    // Writes bytes to a file at the relative place here; false on failure.
    bool            Put(const std::string& strRelative, const std::string& strBytes);

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_dir;
};

} // namespace toolsupport
