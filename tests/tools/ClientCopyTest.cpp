// The copy of a client folder that the demo runs the library on: regular
// files only, no link followed out of the folder or into a folder, FIFOs and
// devices listed rather than opened, and every path left out listed once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "tests/common/TestSupport.h"
#include "tools/common/ClientCopy.h"

namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

const std::vector<std::string> kDataFiles = {"ini/My3DEffect1024.ini", "ini/My3DEffect800.ini",
                                             "ini/EffectChange.ini", "ini/AniSelection.ini"};

// The files below a folder (links not followed) with their bytes.
std::set<std::pair<std::string, std::string>> Files(const fs::path& folder)
{
    std::set<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            files.insert({entry.path().lexically_relative(folder).string(),
                          ReadFile(entry.path().string())});
    return files;
}

// The notes as "path: why" lines.
std::set<std::string> Lines(const std::vector<toolsupport::CopyNote>& vecNotes)
{
    std::set<std::string> lines;
    for (const toolsupport::CopyNote& note : vecNotes)
        lines.insert(note.strPath + ": " + note.strWhy + (note.bDataFile ? " (data file)" : ""));
    return lines;
}

} // namespace

TEST(ClientCopy, CopiesRegularFilesAndListsLinksOutFifosAndMissingFiles)
{
    // ini/: a FIFO with no writer, a missing file, a file reached through a
    // link within the client; ani/: links out to a file and to a large
    // folder, a link to a folder within, a link within to a file, a dangling
    // link, a FIFO and a real subfolder.
    WriteFile("client/ini/My3DEffect1024.ini", "[A]\n");
    WriteFile("client/shared/My3DEffect800.ini", "[B]\n");
    fs::create_symlink("../shared/My3DEffect800.ini", "client/ini/My3DEffect800.ini");
    ASSERT_EQ(mkfifo("client/ini/AniSelection.ini", 0600), 0);
    WriteFile("client/ani/Face.Ani", "Face1 2 80 96\n");
    WriteFile("client/ani/sub/Deep.Ani", "Deep 1 8 8\n");
    WriteFile("outside.txt", "secret");
    fs::create_symlink(fs::absolute("outside.txt"), "client/ani/Out.Ani");
    fs::create_symlink("/usr", "client/ani/usr");
    fs::create_symlink("sub", "client/ani/here");
    fs::create_symlink("Face.Ani", "client/ani/Same.Ani");
    fs::create_symlink("nowhere", "client/ani/Dangling.Ani");
    ASSERT_EQ(mkfifo("client/ani/pipe.Ani", 0600), 0);
    const fs::path client = fs::absolute("client");
    const fs::path here = fs::current_path();

    std::set<std::pair<std::string, std::string>> copied;
    std::vector<toolsupport::CopyNote> vecNotes;
    const auto start = std::chrono::steady_clock::now();
    {
        toolsupport::ScratchFolder scratch("vel-copy-test-");
        vecNotes = toolsupport::CopyClientFolder(client.string(), kDataFiles, scratch);
        copied = Files(fs::current_path());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(fs::current_path(), here);
    EXPECT_EQ(copied, (std::set<std::pair<std::string, std::string>>{
                          {"ini/My3DEffect1024.ini", "[A]\n"},
                          {"ini/My3DEffect800.ini", "[B]\n"},
                          {"ani/Face.Ani", "Face1 2 80 96\n"},
                          {"ani/Same.Ani", "Face1 2 80 96\n"},
                          {"ani/sub/Deep.Ani", "Deep 1 8 8\n"}}));
    EXPECT_EQ(Lines(vecNotes),
              (std::set<std::string>{
                  "ini/EffectChange.ini: does not exist (data file)",
                  "ini/AniSelection.ini: is not a regular file (a FIFO, device or socket) (data file)",
                  "ani/Out.Ani: is a link out of the client folder",
                  "ani/usr: is a link out of the client folder",
                  "ani/here: is a link to a folder",
                  "ani/Dangling.Ani: is a link that leads nowhere",
                  "ani/pipe.Ani: is not a regular file (a FIFO, device or socket)"}));
    EXPECT_EQ(vecNotes.size(), 7u) << "each path listed once";
}

TEST(ClientCopy, AFolderReachedThroughALinkIsNotWalked)
{
    // ani/ itself a link: out of the client, or to another folder within it.
    struct Case {
        const char* pszTarget;
        const char* pszWhy;
    };
    const Case cases[] = {{"/usr", "ani: is a link out of the client folder"},
                          {"art", "ani: is a link to a folder"}};
    for (const Case& c : cases) {
        fs::remove_all("client");
        WriteFile("client/art/Face.Ani", "Face1 2 80 96\n");
        fs::create_symlink(c.pszTarget, "client/ani");
        const std::string strClient = fs::absolute("client").string();
        std::set<std::pair<std::string, std::string>> copied;
        std::vector<toolsupport::CopyNote> vecNotes;
        {
            toolsupport::ScratchFolder scratch("vel-copy-test-");
            vecNotes = toolsupport::CopyClientFolder(strClient, {}, scratch);
            copied = Files(fs::current_path());
        }
        EXPECT_TRUE(copied.empty()) << c.pszTarget;
        EXPECT_EQ(Lines(vecNotes), (std::set<std::string>{c.pszWhy})) << c.pszTarget;
    }
}
