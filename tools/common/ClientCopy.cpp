#include "tools/common/ClientCopy.h"

#include <algorithm>
#include <filesystem>

#include "tools/common/SafeFile.h"

namespace fs = std::filesystem;

namespace toolsupport {

namespace {

const char kAniFolder[] = "ani";

// Whether the path lies within the folder (both without links or dots).
bool IsWithin(const fs::path& path, const fs::path& folder)
{
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first ==
           folder.end();
}

// The walk of one client folder into a scratch folder.
class ClientCopier {
public:
    ClientCopier(const std::string& strFolder, ScratchFolder& scratch)
        : m_folder(strFolder), m_scratch(scratch)
    {
        std::error_code ec;
        m_real = fs::canonical(m_folder, ec);
    }

    // Copies one file below the client folder, read where its links lead
    // when that is within the folder; a note when it is left out.
    void CopyFile(const std::string& strRelative, bool bDataFile)
    {
        const fs::path path = m_folder / strRelative;
        std::error_code ec;
        const bool bLink = fs::is_symlink(fs::symlink_status(path, ec));
        std::string strSource = path.string();
        const fs::path real = fs::canonical(path, ec);
        if (!ec) {
            if (m_real.empty() || !IsWithin(real, m_real)) {
                Note(strRelative, bLink ? "is a link out of the client folder"
                                        : "leads out of the client folder through a link",
                     bDataFile);
                return;
            }
            if (bLink && fs::is_directory(real, ec)) {
                Note(strRelative, "is a link to a folder", bDataFile);
                return;
            }
            strSource = real.string();
        } else if (bLink) {
            Note(strRelative, "is a link that leads nowhere", bDataFile);
            return;
        }
        const InputFile input = ReadInputFile(strSource);
        if (input.state != InputState::Read) {
            Note(strRelative, DescribeInput(input), bDataFile);
            return;
        }
        std::string strWhy;
        if (!m_scratch.Put(strRelative, input.strBytes, &strWhy))
            Note(strRelative, "cannot be copied into the scratch folder: " + strWhy, bDataFile);
    }

    // Copies the regular files below a folder of the client, folders below
    // it walked in turn (never one reached through a link).
    void CopyTree(const std::string& strRelative)
    {
        std::error_code ec;
        const fs::path path = m_folder / strRelative;
        const fs::file_status status = fs::symlink_status(path, ec);
        if (fs::is_symlink(status)) {
            CopyFile(strRelative, false);   // said why it is not walked
            return;
        }
        if (!fs::is_directory(status))
            return;   // no such folder: nothing the client could read there
        std::vector<std::string> vecNames;
        fs::directory_iterator it(path, ec);
        if (ec) {
            Note(strRelative, "cannot be read: " + ec.message(), false);
            return;
        }
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            vecNames.push_back(it->path().filename().string());
            if (ec)
                break;
        }
        if (ec)
            Note(strRelative, "cannot be read whole: " + ec.message(), false);
        // The same order on every run and every file system.
        std::sort(vecNames.begin(), vecNames.end());
        for (const std::string& strName : vecNames) {
            const std::string strChild = strRelative + "/" + strName;
            const fs::file_status child = fs::symlink_status(m_folder / strChild, ec);
            if (fs::is_directory(child))
                CopyTree(strChild);
            else
                CopyFile(strChild, false);
        }
    }

    std::vector<CopyNote> TakeNotes() { return std::move(m_vecNotes); }

private:
    void Note(const std::string& strPath, const std::string& strWhy, bool bDataFile)
    {
        m_vecNotes.push_back(CopyNote{strPath, strWhy, bDataFile});
    }

    fs::path              m_folder;   // as given
    fs::path              m_real;     // without links or dots; empty when unknown
    ScratchFolder&        m_scratch;
    std::vector<CopyNote> m_vecNotes;
};

} // namespace

std::vector<CopyNote> CopyClientFolder(const std::string& strFolder,
                                       const std::vector<std::string>& vecDataFiles,
                                       ScratchFolder& scratch)
{
    ClientCopier copier(strFolder, scratch);
    for (const std::string& strFile : vecDataFiles)
        copier.CopyFile(strFile, true);
    copier.CopyTree(kAniFolder);
    return copier.TakeNotes();
}

} // namespace toolsupport
