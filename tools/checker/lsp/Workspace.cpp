/*
 * Keeps the data files of each client folder with their findings, and answers an editor event with
 * the files to publish again. The first use of a file reads and checks it from disk; Open, Change,
 * Save and Close then update its state and hand over to Recheck, which checks it together with the
 * files that depend on it. For an open file the buffer converted to GBK is checked, while the
 * findings of the saved-bytes rules come from the last disk read. Recheck raises the folder's
 * version, and View rebuilds its cached result when that version is no longer the one it was built
 * from.
 */
#include "tools/checker/lsp/Workspace.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "tools/checker/engine/Checks.h"
#include "tools/checker/engine/Findings.h"
#include "tools/checker/engine/FolderCheck.h"
#include "tools/checker/report/SarifReport.h"
#include "tools/common/GbkText.h"
#include "tools/common/ScratchFolder.h"

namespace checker::lsp {

namespace {

// sizeof counts the closing zero, so the uses below subtract 1 to get the 7 characters.
const char kFileScheme[] = "file://";

// The value of a hex digit, or -1.
int HexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// A URI's path with its %XX escapes decoded; false when one is broken or decodes to a zero byte.
bool DecodePath(const std::string& strEncoded, std::string& strPath)
{
    strPath.clear();
    for (std::size_t i = 0; i < strEncoded.size(); ++i) {
        if (strEncoded[i] != '%') {
            strPath += strEncoded[i];
            continue;
        }
        // Both digits must lie inside the text: in "ab%4" the escape starts at 2, and 2 + 2
        // reaches the size 4, so it is refused.
        if (i + 2 >= strEncoded.size())
            return false;
        const int nHigh = HexValue(strEncoded[i + 1]);
        const int nLow = HexValue(strEncoded[i + 2]);
        if (nHigh < 0 || nLow < 0 || (nHigh == 0 && nLow == 0))
            return false;
        strPath += static_cast<char>(nHigh * 16 + nLow);
        // The loop's own ++i passes the third character of the escape.
        i += 2;
    }
    return true;
}

// The code point of a UTF-8 sequence of nLength bytes at p.
unsigned long CodePoint(const char* p, std::size_t nLength)
{
    const unsigned char ch = static_cast<unsigned char>(p[0]);
    if (nLength == 1)
        return ch;
    // The lead byte keeps its low bits: 5 for a length of 2, 4 for 3, 3 for 4. For E2 82 AC that
    // is 2, then 0x82, then 0x20AC, as each following byte adds six bits.
    unsigned long nCode = ch & (0x7F >> nLength);
    for (std::size_t k = 1; k < nLength; ++k)
        nCode = (nCode << 6) | (static_cast<unsigned char>(p[k]) & 0x3F);
    return nCode;
}

// The findings for the characters of a buffer that GBK lacks (VL106).
std::vector<Finding> UnmappedFindings(const std::string& strFile, const BufferText& text)
{
    std::vector<Finding> vecFindings;
    // The pointer is used without a test below, so the rule table must hold VL106.
    const Rule* pRule = FindRule("VL106");
    for (const UnmappedChar& unmapped : text.Unmapped()) {
        Finding finding;
        finding.pRule = pRule;
        finding.severity = pRule->severity;
        finding.strFile = strFile;
        // The place is counted in the GBK text, which is what the checks read, but the code point
        // below comes from the UTF-8 text, as GBK has no form for the character.
        const Place place = PlaceInFile(text.Gbk(), unmapped.nGbk);
        finding.nLine = place.nLine;
        finding.nColumn = place.nColumn;
        finding.nColumnChars = place.nColumnChars;
        char szCode[16];
        std::snprintf(szCode, sizeof(szCode), "U+%04lX",
                      CodePoint(text.Utf8().data() + unmapped.nOffset, unmapped.nLength));
        finding.strMessage = std::string("the character ") + szCode + " has no GBK form";
        finding.strConsequence = "saved as GBK it is refused or replaced, and the client never reads it";
        finding.strFix = "write a character that GBK holds";
        vecFindings.push_back(std::move(finding));
    }
    return vecFindings;
}

// The code a VL901 finding names (the suppression's code at its place), from the checked bytes.
std::string SuppressedCodeAt(const BufferText& text, const Finding& finding)
{
    // The finding's column is a 1-based byte column of the GBK line; a column of 0 starts at the
    // first byte. In "VL101,VL303" column 7 gives "VL303", and a column past the end gives an
    // empty text.
    const std::string strLine = text.GbkLine(finding.nLine);
    std::size_t nStart = finding.nColumn > 0 ? static_cast<std::size_t>(finding.nColumn - 1) : 0;
    std::size_t nEnd = nStart;
    while (nEnd < strLine.size() && strLine[nEnd] != ' ' && strLine[nEnd] != '\t' && strLine[nEnd] != ',')
        ++nEnd;
    return nStart < strLine.size() ? strLine.substr(nStart, nEnd - nStart) : std::string();
}

// Whether two lists of findings would be published alike.
bool SameFindings(const std::vector<Finding>& a, const std::vector<Finding>& b)
{
    // Order counts, since the lists are compared pairwise. Findings that differ only in severity,
    // consequence or fix are taken as the same.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].pRule != b[i].pRule || a[i].nLine != b[i].nLine || a[i].nColumn != b[i].nColumn ||
            a[i].strMessage != b[i].strMessage)
            return false;
    return true;
}

// The text of a file on disk as an editor reading it as GBK shows it.
std::shared_ptr<BufferText> DiskText(const toolsupport::InputFile& disk)
{
    // A file that could not be read is shown as an empty text, so pText is set even then.
    return std::make_shared<BufferText>(
        toolsupport::GbkToUtf8(disk.state == toolsupport::InputState::Read ? disk.strBytes : ""));
}

} // namespace

bool FileKey::operator<(const FileKey& other) const
{
    return std::tie(strFolder, strFile) < std::tie(other.strFolder, other.strFile);
}

bool FileOfUri(const std::string& strUri, FileKey& key)
{
    if (strUri.compare(0, sizeof(kFileScheme) - 1, kFileScheme) != 0)
        return false;
    std::string strRest = strUri.substr(sizeof(kFileScheme) - 1);
    const std::size_t nSlash = strRest.find('/');
    if (nSlash == std::string::npos)
        return false;
    const std::string strHost = strRest.substr(0, nSlash);
    if (!strHost.empty() && strHost != "localhost")
        return false;
    std::string strPath;
    // The search for "?" and "#" runs before decoding, so a %3F or %23 within a file name is still
    // accepted.
    if (strRest.find_first_of("?#") != std::string::npos || !DecodePath(strRest.substr(nSlash), strPath))
        return false;
#ifdef _WIN32
    // file:///C:/client/... names C:/client/...
    if (strPath.size() >= 3 && strPath[0] == '/' && strPath[2] == ':')
        strPath.erase(0, 1);
    // This runs on the decoded path, so a backslash written as %5C becomes a slash as well.
    std::replace(strPath.begin(), strPath.end(), '\\', '/');
#endif
    for (const char* pszFile : kClientFiles) {
        const std::string strTail = std::string("/") + pszFile;
        // The path must be longer than the tail, which leaves a folder of at least one character:
        // "/srv/client/ini/AniSelection.ini" gives the folder "/srv/client".
        if (strPath.size() > strTail.size() &&
            strPath.compare(strPath.size() - strTail.size(), strTail.size(), strTail) == 0) {
            key.strFolder = strPath.substr(0, strPath.size() - strTail.size());
            key.strFile = pszFile;
            return !key.strFolder.empty();
        }
    }
    return false;
}

std::string UriOfFile(const FileKey& key)
{
    return FileUri(key.strFolder + "/" + key.strFile, false);
}

bool IsSavedBytesRule(const Rule& rule)
{
    // Recheck drops these rules from an open buffer's results and takes them from the disk's
    // findings instead; a rule not listed here is judged on the buffer.
    static const char* const kSaved[] = {"VL101", "VL102", "VL103", "VL104", "VL105", "VL201", "VL202"};
    for (const char* pszCode : kSaved)
        if (std::string(rule.pszCode) == pszCode)
            return true;
    return false;
}

FileState& Workspace::State(const FileKey& key)
{
    // A std::map does not move its elements when others are added, so the references handed out
    // here stay valid while Recheck brings in further files.
    Folder& folder = m_mapFolders[key.strFolder];
    auto it = folder.mapFiles.find(key.strFile);
    if (it != folder.mapFiles.end())
        return it->second;
    // The entry is made before the read because ReadDisk fills it in place, which is why a failure
    // has to erase it again.
    FileState& file = folder.mapFiles[key.strFile];
    try {
        ReadDisk(key, file);
    } catch (...) {
        // Known only once checked: the next use tries again.
        folder.mapFiles.erase(key.strFile);
        throw;
    }
    file.pText = DiskText(file.disk);
    return file;
}

void Workspace::ReadDisk(const FileKey& key, FileState& file)
{
    // Here and below the disk is read directly and not through State, so that no open buffer of
    // another file affects these findings and no other file's state is created.
    file.disk = toolsupport::ReadInputFileAt(key.strFolder, key.strFile);
    std::vector<GivenFile> vecGiven = {GivenFile{key.strFile, file.disk, {}}};
    // The files its check reads, as on disk (an unopened file's findings are the disk's).
    for (const std::string& strRead : FilesReadBy(key.strFile)) {
        vecGiven.push_back(GivenFile{strRead, toolsupport::ReadInputFileAt(key.strFolder, strRead), {}});
        vecGiven.back().bChecked = false;
    }
    FolderReport report = CheckGivenFiles(key.strFolder, std::move(vecGiven));
    if (!report.strError.empty())
        throw toolsupport::ToolError(report.strError);
    file.vecDiskFindings.clear();
    for (Finding& finding : report.vecFindings)
        if (IsSavedBytesRule(*finding.pRule))
            file.vecDiskFindings.push_back(std::move(finding));
    // An unopened file is checked from its bytes, the saved-bytes rules included.
    if (!file.bOpen) {
        file.vecFindings = std::move(report.vecFindings);
        file.bChecked = true;
    }
}

toolsupport::InputFile Workspace::Checked(const FileState& file) const
{
    if (!file.bOpen)
        return file.disk;
    toolsupport::InputFile input;
    // An open buffer counts as read even when the file on disk is missing or unreadable.
    input.state = toolsupport::InputState::Read;
    input.strBytes = file.pText->Gbk();
    input.nSize = input.strBytes.size();
    return input;
}

std::vector<FileKey> Workspace::Recheck(const FileKey& key)
{
    Folder& folder = m_mapFolders[key.strFolder];
    // Raised before anything can throw, so a failed check still makes View rebuild from the new
    // text.
    ++folder.nVersion;
    std::vector<GivenFile> vecGiven;
    const std::vector<std::string> vecFiles = FilesDependingOn(key.strFile);
    for (const std::string& strFile : vecFiles) {
        FileState& file = State(FileKey{key.strFolder, strFile});
        GivenFile given{strFile, Checked(file), {}};
        // These are found here and handed in because the converted bytes no longer tell which
        // character was lost.
        if (file.bOpen)
            given.vecFindings = UnmappedFindings(strFile, *file.pText);
        // A file is checked again at every change of it or of what it reads:
        // what did not change is not worked out again.
        if (!file.pMemo)
            file.pMemo = std::make_shared<CheckMemo>();
        // A plain pointer: the FileState owns the memo and stays in the map throughout the check.
        given.pMemo = file.pMemo.get();
        vecGiven.push_back(std::move(given));
    }
    // The files those checks read but that are not checked again: there as the client would read them.
    for (const std::string& strFile : vecFiles)
        for (const std::string& strRead : FilesReadBy(strFile)) {
            // A file that is itself checked, or that two of the checks read, must be given only
            // once.
            const bool bGiven = std::any_of(vecGiven.begin(), vecGiven.end(),
                                            [&](const GivenFile& given) { return given.strFile == strRead; });
            if (bGiven)
                continue;
            // Going through State and Checked makes an open buffer count here as well, unlike in
            // ReadDisk.
            GivenFile given{strRead, Checked(State(FileKey{key.strFolder, strRead})), {}};
            given.bChecked = false;
            vecGiven.push_back(std::move(given));
        }
    FolderReport report = CheckGivenFiles(key.strFolder, std::move(vecGiven));
    // A check that could not run leaves the findings published before; the editor's log says why.
    if (!report.strError.empty())
        throw toolsupport::ToolError(report.strError);
    std::vector<FileKey> vecPublish;
    for (const std::string& strFile : vecFiles) {
        FileState& file = folder.mapFiles[strFile];
        std::vector<Finding> vecNew;
        for (Finding& finding : report.vecFindings) {
            if (finding.strFile != strFile)
                continue;
            // The buffer's GBK bytes are a conversion and not what is saved, so they prove nothing
            // about these rules.
            if (file.bOpen && IsSavedBytesRule(*finding.pRule))
                continue;
            // A suppression of a saved-bytes rule is used by the disk's findings, not the buffer's.
            const Rule* pNamed = file.bOpen && std::string(finding.pRule->pszCode) == "VL901"
                                     ? FindRule(SuppressedCodeAt(*file.pText, finding))
                                     : nullptr;
            // With no known rule named at that place, pNamed is null and the finding is kept.
            if (pNamed != nullptr && IsSavedBytesRule(*pNamed))
                continue;
            vecNew.push_back(std::move(finding));
        }
        if (file.bOpen) {
            // Copied and not moved, because the next Recheck needs the disk findings again. Their
            // lines are those of the saved file, which the buffer may have left behind.
            vecNew.insert(vecNew.end(), file.vecDiskFindings.begin(), file.vecDiskFindings.end());
            // Being stable, the sort leaves a buffer finding ahead of a disk finding at the same
            // line and column.
            std::stable_sort(vecNew.begin(), vecNew.end(), [](const Finding& a, const Finding& b) {
                return a.nLine != b.nLine ? a.nLine < b.nLine : a.nColumn < b.nColumn;
            });
        }
        // The comparison has to come before the next line overwrites the old findings.
        const bool bChanged = !file.bChecked || !SameFindings(vecNew, file.vecFindings);
        file.vecFindings = std::move(vecNew);
        file.bChecked = true;
        // The file that caused the check is returned even when its findings are the same; a
        // dependent one only when they differ.
        if (strFile == key.strFile || bChanged)
            vecPublish.push_back(FileKey{key.strFolder, strFile});
    }
    return vecPublish;
}

std::vector<FileKey> Workspace::Open(const FileKey& key, const std::string& strUri, int nVersion,
                                     const std::string& strUtf8)
{
    FileState& file = State(key);
    // Set before Recheck, so that Checked takes the buffer and not the disk's bytes.
    file.bOpen = true;
    file.strUri = strUri;
    file.nVersion = nVersion;
    // The text is replaced by a new object and not edited, so a holder of the old pointer keeps
    // the former text intact.
    file.pText = std::make_shared<BufferText>(strUtf8);
    return Recheck(key);
}

std::vector<FileKey> Workspace::Change(const FileKey& key, int nVersion, const std::string& strUtf8)
{
    FileState& file = State(key);
    // A change to a file that is not open is dropped, and nothing is published.
    if (!file.bOpen)
        return {};
    file.nVersion = nVersion;
    file.pText = std::make_shared<BufferText>(strUtf8);
    return Recheck(key);
}

std::vector<FileKey> Workspace::Save(const FileKey& key)
{
    FileState& file = State(key);
    // The buffer stays as it is; only the disk's bytes and findings are renewed, in time for
    // Recheck to merge them.
    ReadDisk(key, file);
    return Recheck(key);
}

std::vector<FileKey> Workspace::Close(const FileKey& key)
{
    FileState& file = State(key);
    // Cleared first, so that the checks below use the disk's bytes and not the closed buffer.
    file.bOpen = false;
    file.strUri.clear();
    ReadDisk(key, file);
    file.pText = DiskText(file.disk);
    return Recheck(key);
}

const FileState* Workspace::Find(const FileKey& key) const
{
    // Uses find and not operator[], so asking about an unknown file neither creates an entry nor
    // reads the disk.
    auto itFolder = m_mapFolders.find(key.strFolder);
    if (itFolder == m_mapFolders.end())
        return nullptr;
    auto it = itFolder->second.mapFiles.find(key.strFile);
    return it == itFolder->second.mapFiles.end() ? nullptr : &it->second;
}

const FileState& Workspace::Get(const FileKey& key)
{
    FileState& file = State(key);
    return file;
}

const ClientView& Workspace::View(const std::string& strFolder)
{
    Folder& folder = m_mapFolders[strFolder];
    // nViewVersion starts at ~0u and nVersion at 0, so the first call builds the view. The
    // returned reference is to the cached object, which a later rebuild overwrites.
    if (folder.nViewVersion == folder.nVersion)
        return folder.view;
    std::vector<SourceFile> vecFiles;
    for (const char* pszFile : kClientFiles) {
        const toolsupport::InputFile input = Checked(State(FileKey{strFolder, pszFile}));
        SourceFile file;
        file.strFile = pszFile;
        file.bRead = input.state == toolsupport::InputState::Read;
        if (file.bRead)
            file.strBytes = input.strBytes;
        vecFiles.push_back(std::move(file));
    }
    {
        // The library reads "ini/..." below the working directory.
        toolsupport::ScratchFolder scratch("vel-lsp-");
        // An unread file is left out of the scratch folder, so the library finds it missing there
        // too.
        for (const SourceFile& file : vecFiles)
            if (file.bRead)
                scratch.Put(file.strFile, file.strBytes);
        // Must stay inside this block, while the scratch folder still exists.
        folder.view = LoadClientView();
    }
    FindDefiningLines(folder.view, vecFiles);
    // Recorded last: if a step above throws, the view still counts as stale and the next call
    // builds it again.
    folder.nViewVersion = folder.nVersion;
    return folder.view;
}

} // namespace checker::lsp
