#include "tools/common/ScratchFolder.h"

#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace toolsupport {

ScratchFolder::ScratchFolder(const std::string& strPrefix) : m_previous(fs::current_path())
{
    std::random_device rd;
    std::error_code ec;
    do {
        m_dir = fs::temp_directory_path() / (strPrefix + std::to_string(rd()));
    } while (!fs::create_directory(m_dir, ec));
    // Only this user reads the copy, whatever the umask.
    fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    fs::current_path(m_dir);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ec;
    fs::current_path(m_previous, ec);
    fs::remove_all(m_dir, ec);
}

bool ScratchFolder::CopyIn(const fs::path& source, const std::string& strRelative)
{
    std::error_code ec;
    const fs::path target = m_dir / strRelative;
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);
    if (fs::is_directory(source, ec)) {
        fs::copy(source, target, fs::copy_options::recursive, ec);
        return !ec;
    }
    return fs::is_regular_file(source, ec) && fs::copy_file(source, target, ec);
}

bool ScratchFolder::Put(const std::string& strRelative, const std::string& strBytes)
{
    std::error_code ec;
    const fs::path target = m_dir / strRelative;
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace toolsupport
