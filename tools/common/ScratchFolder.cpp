#include "tools/common/ScratchFolder.h"

#include <cstdlib>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace toolsupport {

namespace {

// The most names a scratch folder is tried under: only a name that is taken
// is tried again, so this bounds a run of bad luck, not a failing system.
const int kScratchTries = 100;

// The temporary folder the environment names, as "TMPDIR '/x'" (the first
// of the variables the system looks at), or "the system's temporary folder".
std::string NamedTemporaryFolder()
{
    for (const char* pszName : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
        const char* pszValue = std::getenv(pszName);
        if (pszValue != nullptr)
            return std::string(pszName) + " '" + pszValue + "'";
    }
    return "the system's temporary folder";
}

// The system's temporary folder as an absolute path (a relative TMPDIR is
// taken from the working folder the tool started in: the tool then works
// inside its scratch folder); throws ToolError when it is not a folder.
fs::path TemporaryFolder()
{
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (!ec)
        temp = fs::absolute(temp, ec);
    if (ec)
        throw ToolError("cannot make a scratch folder in " + NamedTemporaryFolder() + ": " +
                        ec.message());
    return temp;
}

} // namespace

ScratchFolder::ScratchFolder(const std::string& strPrefix)
{
    std::error_code ec;
    // A deleted working directory has no path to go back to: the tool then
    // stays where it is when it ends.
    m_previous = fs::current_path(ec);
    if (ec)
        m_previous.clear();
    const fs::path temp = TemporaryFolder();
    std::random_device rd;
    bool bMade = false;
    for (int nTry = 0; nTry < kScratchTries && !bMade; ++nTry) {
        m_dir = temp / (strPrefix + std::to_string(rd()));
        bMade = fs::create_directory(m_dir, ec);
        if (ec)
            throw ToolError("cannot make a scratch folder in '" + temp.string() + "': " +
                            ec.message());
    }
    if (!bMade)
        throw ToolError("cannot make a scratch folder in '" + temp.string() + "': " +
                        std::to_string(kScratchTries) + " names were all taken");
    // Only this user reads the copy, whatever the umask.
    fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (!ec)
        fs::current_path(m_dir, ec);
    if (ec) {
        const std::string strWhy = ec.message();
        fs::remove_all(m_dir, ec);
        throw ToolError("cannot enter the scratch folder '" + m_dir.string() + "': " + strWhy);
    }
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ec;
    if (!m_previous.empty())
        fs::current_path(m_previous, ec);
    fs::remove_all(m_dir, ec);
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
