// Helpers shared by the fuzz targets: a private working folder and files in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzsupport {

// Makes the process's own folder (new and empty below the system's temporary
// folder at the first call, removed when the process ends) the working
// directory while it lives, and goes back to the fuzzer's working directory
// (where its corpus and artifact paths point) when it ends.
class FreshFolder {
public:
                         FreshFolder();
                         ~FreshFolder();
                         FreshFolder(const FreshFolder&) = delete;
    FreshFolder&         operator=(const FreshFolder&) = delete;
};
// Sets up the in-memory files once per process: data files put with PutFile
// are read from memory, syncs do nothing, and the debug log's writes go to
// /dev/null unless bKeepLog (its lines are still formed in full).
void                     UseMemoryFiles(bool bKeepLog = false);
// Holds the bytes in memory as the file of that name (e.g. "ini/AniSelection.ini").
void                     PutFile(const std::string& strName, const std::uint8_t* pData,
                                 std::size_t nSize);
// Forgets a file put with PutFile: its name is missing again.
void                     DropFile(const std::string& strName);
// The whole file into *pstrBytes; false when it cannot be read.
bool                     ReadBytes(const std::string& strPath, std::string* pstrBytes);
// Writes the bytes to the file, creating its folder; false when it cannot.
bool                     WriteBytes(const std::string& strPath, const std::uint8_t* pData,
                                    std::size_t nSize);
// Removes a file or a whole folder below the working directory.
void                     RemovePath(const std::string& strPath);
// The input cut at every occurrence of the separator, at most nMaxParts parts
// (the last one keeps the rest).
std::vector<std::string> SplitInput(const std::uint8_t* pData, std::size_t nSize,
                                    const std::string& strSeparator, std::size_t nMaxParts);

} // namespace fuzzsupport
