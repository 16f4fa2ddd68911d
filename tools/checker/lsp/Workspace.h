// The server's client folders and the editor's open buffers of their data
// files, with each file's findings: a buffer checked as the client would
// read it once saved as GBK, the findings that depend on the saved bytes
// (encoding, byte-order mark, zero bytes, line ends) from the file on disk.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/checker/engine/Checks.h"
#include "tools/checker/engine/ClientView.h"
#include "tools/checker/engine/FindingModel.h"
#include "tools/checker/lsp/BufferText.h"
#include "tools/common/SafeFile.h"

namespace checker::lsp {

// A data file of a client folder, by the folder's path and the file's name.
struct FileKey {
    std::string strFolder;   // the client folder, "/" separated
    std::string strFile;     // one of the four, "ini/AniSelection.ini"
    bool        operator<(const FileKey& other) const;
};

// The client folder and data file a file: URI names; false for any other file.
bool FileOfUri(const std::string& strUri, FileKey& key);
// The file: URI of a folder's data file.
std::string UriOfFile(const FileKey& key);

// What the server knows of one data file.
struct FileState {
    bool                        bOpen = false;
    int                         nVersion = 0;       // the buffer's version, when open
    std::string                 strUri;             // as the editor named it, when open
    std::shared_ptr<BufferText> pText;              // the buffer, or the file on disk as GBK
    toolsupport::InputFile      disk;               // the file on disk, read at open and save
    std::vector<Finding>        vecDiskFindings;    // the rules of the saved bytes, from disk
    std::vector<Finding>        vecFindings;        // everything, as last published
    bool                        bChecked = false;
    std::shared_ptr<CheckMemo>  pMemo;              // its last check, for the next (made at first use)
};

class Workspace {
public:
    // Each call returns the files whose findings are to be published again:
    // the file itself, and those depending on it whose findings changed.
    std::vector<FileKey>  Open(const FileKey& key, const std::string& strUri, int nVersion,
                               const std::string& strUtf8);                     // textDocument/didOpen
    std::vector<FileKey>  Change(const FileKey& key, int nVersion, const std::string& strUtf8); // didChange, whole text
    std::vector<FileKey>  Save(const FileKey& key);                              // didSave: the disk read again
    std::vector<FileKey>  Close(const FileKey& key);                             // didClose: the file as on disk

    const FileState*      Find(const FileKey& key) const;                       // null when unknown
    // The state of a file, read from disk (and checked) when not known yet.
    const FileState&      Get(const FileKey& key);
    // What the client makes of the folder, from its buffers and files as they are now.
    const ClientView&     View(const std::string& strFolder);

private:
    struct Folder {
        std::map<std::string, FileState> mapFiles;
        unsigned                         nVersion = 0;      // changes so far
        unsigned                         nViewVersion = ~0u;
        ClientView                       view;
    };

    // The file's state, made (disk read) when missing.
    FileState&            State(const FileKey& key);
    // The bytes the client would read from a file: its buffer as GBK, else the disk's.
    toolsupport::InputFile Checked(const FileState& file) const;
    // Checks the file and those depending on it; those to publish.
    std::vector<FileKey>  Recheck(const FileKey& key);
    // Reads the disk's bytes and their findings again.
    void                  ReadDisk(const FileKey& key, FileState& file);

    std::map<std::string, Folder> m_mapFolders;
};

// Whether a rule's findings come from the bytes on disk rather than the buffer.
bool IsSavedBytesRule(const Rule& rule);

} // namespace checker::lsp
