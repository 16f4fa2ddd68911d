// The demo's copy of a client folder (toolsupport::CopyClientFolder) on
// client folders made of regular files, FIFOs, links within the folder and
// out of it, links to folders and subfolders. What lands in the scratch
// folder is only regular files, each with the bytes the client reads at that
// path through links that stay within the folder; every other path is listed
// once; nothing outside the client folder is copied, and the working folder
// is the same after.
//
// Input: entries separated by "\n=====\n"; an entry's first byte picks what
// it makes (a file, a FIFO, a link within, a link out, a link to a folder),
// its second byte the path, the rest is a file's content.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "fuzz/FuzzSupport.h"
#include "tools/common/ClientCopy.h"
#include "tools/common/SafeFile.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kDataFiles = {"ini/My3DEffect1024.ini", "ini/My3DEffect800.ini",
                                             "ini/EffectChange.ini", "ini/AniSelection.ini"};
const char* const kPaths[] = {
    "ini/My3DEffect1024.ini", "ini/My3DEffect800.ini", "ini/EffectChange.ini",
    "ini/AniSelection.ini", "ani", "ani/a.Ani", "ani/b.Ani", "ani/sub", "ani/sub/c.Ani",
    "ani/sub/deeper/d.Ani", "ini", "shared/e.Ani",
};
const size_t kPathCount = sizeof(kPaths) / sizeof(kPaths[0]);

// Makes one entry below "client"; a path that is taken or whose folder is a
// file is left as it is.
void MakeEntry(const std::string& strEntry)
{
    if (strEntry.size() < 2)
        return;
    const int nKind = static_cast<unsigned char>(strEntry[0]) % 5;
    const std::string strPath = kPaths[static_cast<unsigned char>(strEntry[1]) % kPathCount];
    const fs::path path = fs::path("client") / strPath;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (fs::exists(fs::symlink_status(path, ec)))
        return;
    const std::string strContent = strEntry.substr(2);
    switch (nKind) {
    case 0:
        fuzzsupport::WriteBytes(path.string(), reinterpret_cast<const std::uint8_t*>(strContent.data()),
                                strContent.size());
        break;
    case 1:
        ::mkfifo(path.c_str(), 0600);
        break;
    case 2: {
        // Within: a path of the client named by the content's first byte.
        const std::string strTarget =
            kPaths[strContent.empty() ? 0 : static_cast<unsigned char>(strContent[0]) % kPathCount];
        fs::create_symlink(fs::absolute(fs::path("client") / strTarget), path, ec);
        break;
    }
    case 3:
        fs::create_symlink(fs::absolute("outside.txt"), path, ec);
        break;
    default:
        fs::create_symlink(fs::absolute("outside-folder"), path, ec);
        break;
    }
}

// The paths below a folder (links not followed) by their kind: 'f' a regular
// file, 'd' a folder, 'o' anything else.
std::map<std::string, char> Tree(const fs::path& folder)
{
    std::map<std::string, char> tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        tree[it->path().lexically_relative(folder).string()] =
            fs::is_regular_file(status) ? 'f' : fs::is_directory(status) ? 'd' : 'o';
    }
    return tree;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    fuzzsupport::FreshFolder folder;
    std::error_code ec;
    fs::remove_all("client", ec);
    fs::remove_all("outside-folder", ec);
    fs::create_directories("client", ec);
    fs::create_directories("outside-folder", ec);
    fuzzsupport::WriteBytes("outside.txt", reinterpret_cast<const std::uint8_t*>("outside"), 7);
    fuzzsupport::WriteBytes("outside-folder/x.Ani", reinterpret_cast<const std::uint8_t*>("x"), 1);
    for (const std::string& strEntry : fuzzsupport::SplitInput(pData, nSize, "\n=====\n", 16))
        MakeEntry(strEntry);
    const fs::path here = fs::current_path();
    const fs::path client = fs::absolute("client");
    const fs::path real = fs::canonical(client);

    std::vector<toolsupport::CopyNote> vecNotes;
    std::map<std::string, char> copied;
    std::map<std::string, std::string> bytes;
    {
        toolsupport::ScratchFolder scratch("vel-fuzz-copy-");
        vecNotes = toolsupport::CopyClientFolder(client.string(), kDataFiles, scratch);
        const fs::path scratchDir = fs::current_path();
        copied = Tree(scratchDir);
        for (const auto& entry : copied)
            if (entry.second == 'f')
                fuzzsupport::ReadBytes((scratchDir / entry.first).string(), &bytes[entry.first]);
    }
    if (fs::current_path() != here)
        __builtin_trap();   // the working folder was not given back
    std::set<std::string> noted;
    for (const toolsupport::CopyNote& note : vecNotes)
        if (!noted.insert(note.strPath).second)
            __builtin_trap();   // a path listed twice
    for (const auto& entry : copied) {
        if (entry.second == 'o')
            __builtin_trap();   // a link or a FIFO in the copy
        if (entry.second != 'f')
            continue;
        if (noted.count(entry.first) != 0)
            __builtin_trap();   // copied and listed as left out
        // The bytes the client reads there, through links within the folder only.
        const fs::path source = fs::canonical(client / entry.first, ec);
        if (ec || std::mismatch(real.begin(), real.end(), source.begin(), source.end()).first !=
                      real.end())
            __builtin_trap();   // copied from outside the client folder
        const toolsupport::InputFile input = toolsupport::ReadInputFile(source.string());
        if (input.state != toolsupport::InputState::Read || input.strBytes != bytes[entry.first])
            __builtin_trap();   // other bytes than the client's
    }
    // Every data file is copied or listed.
    for (const std::string& strFile : kDataFiles)
        if (copied.count(strFile) == 0 && noted.count(strFile) == 0)
            __builtin_trap();
    return 0;
}
