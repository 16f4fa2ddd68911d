#include "tools/common/ScratchFolder.h"

#include <cstdlib>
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

namespace scratchplace {

bool IsScratchName(const std::string& strName, const std::string& strPrefix)
{
    if (strName.size() <= strPrefix.size() || strName.compare(0, strPrefix.size(), strPrefix) != 0)
        return false;
    for (size_t i = strPrefix.size(); i < strName.size(); ++i)
        if (strName[i] < '0' || strName[i] > '9')
            return false;
    return true;
}

} // namespace scratchplace

ScratchFolder::ScratchFolder(const std::string& strPrefix)
{
    std::error_code ec;
    // A deleted working directory has no path to go back to: the tool then
    // stays where it is when it ends.
    m_previous = fs::current_path(ec);
    if (ec)
        m_previous.clear();
    const fs::path temp = TemporaryFolder();
    // The copies that killed runs left behind go first.
    scratchplace::RemoveAbandonedFolders(temp.string(), strPrefix);
    std::random_device rd;
    std::string strWhy;
    scratchplace::MakeResult made = scratchplace::MakeResult::Taken;
    for (int nTry = 0; nTry < kScratchTries && made == scratchplace::MakeResult::Taken; ++nTry) {
        m_dir = temp / (strPrefix + std::to_string(rd()));
        made = scratchplace::MakeOwnedFolder(m_dir.string(), m_lock, strWhy);
    }
    if (made == scratchplace::MakeResult::Failed)
        throw ToolError("cannot make a scratch folder in '" + temp.string() + "': " + strWhy);
    if (made != scratchplace::MakeResult::Made)
        throw ToolError("cannot make a scratch folder in '" + temp.string() + "': " +
                        std::to_string(kScratchTries) + " names were all taken");
    fs::current_path(m_dir, ec);
    if (ec) {
        strWhy = ec.message();
        scratchplace::RemoveOwnedFolder(m_dir.string(), m_lock);
        throw ToolError("cannot enter the scratch folder '" + m_dir.string() + "': " + strWhy);
    }
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ec;
    if (!m_previous.empty())
        fs::current_path(m_previous, ec);
    scratchplace::RemoveOwnedFolder(m_dir.string(), m_lock);
}

bool ScratchFolder::Put(const std::string& strRelative, const std::string& strBytes,
                        std::string* pstrReason)
{
    std::string strReason;
    const bool bWritten =
        scratchplace::WriteNewFile(m_dir.string(), m_lock, strRelative, strBytes, strReason);
    if (!bWritten && pstrReason != nullptr)
        *pstrReason = strReason;
    return bWritten;
}

} // namespace toolsupport
