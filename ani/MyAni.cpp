// The animation manager: the selection table read from "ini/AniSelection.ini",
// lookups by file and title, and the handles it makes for the host.
#include "ani/MyAniMgr.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <new>

#include <vellogic/VelLogic.h>

#include "base/VelIni.h"
#include "base/VelLog.h"
#include "base/VelMemory.h"
#include "base/VelString.h"
#include "host/HostData.h"
#include "platform/PlatformGuard.h"
#include "platform/PlatformMemory.h"

CMyAniMgr* g_pAniMgr = nullptr;

namespace {

const char kSelectionFile[] = "ini/AniSelection.ini";
const int  kModeCount       = 3;
const int  kQueryExpire     = 30000;   // passed to the host with every animation query
const int  kGroupBufSize    = 128;     // lookups of longer group names use the heap

// Returns the text with A-Z lowered; every other byte (GBK included) unchanged.
std::string LowerAscii(const char* psz)
{
    std::string str(psz);
    for (char& ch : str) {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return str;
}

// Returns the group name of a selection section name that starts with "@".
std::string GroupName(const std::string& strSection)
{
    return LowerAscii(strSection.c_str()).substr(1);
}

// Returns the group an animation file belongs to: lower case, without the
// part up to and including its first "/". Written into szBuf in one pass when
// it fits, else into strLong.
std::string_view GroupOfFile(const char* pszFileName, char (&szBuf)[kGroupBufSize],
                             std::string& strLong)
{
    bool   bCut = false;   // the first "/" has been passed
    size_t nLen = 0;
    for (const char* p = pszFileName; *p != '\0'; ++p) {
        if (*p == '/' && !bCut) {
            bCut = true;
            nLen = 0;
            continue;
        }
        if (nLen == sizeof(szBuf)) {
            const char* pszSlash = std::strchr(pszFileName, '/');
            strLong = LowerAscii(pszSlash != nullptr ? pszSlash + 1 : pszFileName);
            return strLong;
        }
        char ch = *p;
        szBuf[nLen++] = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    return std::string_view(szBuf, nLen);
}

// Returns the key "Ani%d" of a mode's value, made once per process.
const CVelString& SelectionKey(int nMode)
{
    static const CVelString s_keys[kModeCount] = {"Ani0", "Ani1", "Ani2"};
    return s_keys[nMode];
}

// Returns the index key of an entry.
AniSelectionKey KeyOf(const AniSelectionInfo& info)
{
    return AniSelectionKey{info.strGroup, info.strTitle[0]};
}

// Returns the section name when it can be read and starts with "@".
bool ReadGroupTitle(const CVelIni& ini, std::string& strTitle)
{
    return ini.GetTitle(strTitle) && strTitle[0] == '@';
}

// Returns whether a mode's title replaces the requested one.
bool NamesTitle(const std::string& strTitle)
{
    return !strTitle.empty() && strTitle != "NULL";
}

} // namespace

size_t AniSelectionKeyHash::operator()(const AniSelectionKey& key) const
{
    size_t h = std::hash<std::string_view>()(key.group);
    return h ^ (std::hash<std::string_view>()(key.title) + 0x9e3779b9U + (h << 6) + (h >> 2));
}

IMyAniMgr::IMyAniMgr() {}

IMyAniMgr::IMyAniMgr(const IMyAniMgr&) {}

IMyAniMgr& IMyAniMgr::operator=(const IMyAniMgr&)
{
    return *this;
}

IMyAniMgr* QueryMyAniMgr()
{
    QueryVelLogic();
    return g_pAniMgr;
}

CMyAniMgr::CMyAniMgr() : m_nMode(0)
{
    // Short chains: most lookups compare one entry.
    m_mapIndex.max_load_factor(0.5f);
    g_pAniMgr = this;
}

// The hub clears the table before it destroys the manager; entries that are
// still there (a hub whose construction failed half-way) are released too.
CMyAniMgr::~CMyAniMgr()
{
    Clear();
    g_pAniMgr = nullptr;
}

int CMyAniMgr::Load()
{
    ReadSelection();
    return 1;
}

bool CMyAniMgr::ReadSelection()
{
    const int nFailures = VelAllocFailureCount();
    bool bRead = false;
    try {
        bRead = LoadSelection();
    } catch (const std::bad_alloc&) {
        VelNoteAllocFailure();   // out of memory: the entries read so far stay
    }
    VelLogIfCutShort(kSelectionFile, nFailures);
    return bRead;
}

void CMyAniMgr::Clear()
{
    m_mapIndex.clear();
    for (AniSelectionInfo*& pInfo : m_vecSelection) {
        // A failed release must not keep the other entries alive.
        AniSelectionInfo* pEntry = pInfo;
        platform::Guarded([pEntry] { delete pEntry; });
        pInfo = nullptr;
    }
    m_vecSelection.clear();
}

int CMyAniMgr::SetMode(int nMode)
{
    m_nMode = nMode == 2 ? 1 : nMode;
    return m_nMode;
}

int CMyAniMgr::Reload()
{
    Clear();
    return ReadSelection() ? 1 : 0;
}

// Walks the file group by group: a group section "[@file]", then its entry
// sections up to a section without lines or the next group section.
bool CMyAniMgr::LoadSelection()
{
    CVelIni ini;
    platform::ResetRuntimeError();
    if (!ini.Open(kSelectionFile, false)) {
        if (platform::RuntimeOutOfMemory())
            VelNoteAllocFailure();
        LogMsg("error on open %s.", kSelectionFile);
        return false;
    }
    if (ini.IsEnd())
        return true;
    if (!ini.NextSection()) {
        LogMsg("%s: read aniselection block error", kSelectionFile);
        return false;
    }
    for (;;) {
        std::string strSection;
        if (!ReadGroupTitle(ini, strSection)) {
            LogMsg("%s: read aniselection title error", kSelectionFile);
            return false;
        }
        std::string strGroup = GroupName(strSection);
        for (;;) {
            if (!ini.NextSection())
                return true;                   // the data ended with this group
            if (ini.GetLineCount() == 0)
                break;
            if (!ini.GetTitle(strSection)) {
                LogMsg("%s: read aniselection title error", kSelectionFile);
                return false;
            }
            if (strSection[0] == '@')
                break;
            if (!ReadEntry(ini, strGroup))
                return false;
        }
        if (ini.IsEnd())
            return true;
        // The section that ended the group opens the next one.
    }
}

bool CMyAniMgr::ReadEntry(CVelIni& ini, const std::string& strGroup)
{
    AniSelectionInfo* pInfo = new (std::nothrow) AniSelectionInfo;
    if (pInfo == nullptr) {
        VelNoteAllocFailure();
        return false;
    }
    try {
        pInfo->strGroup = strGroup;
        for (int nMode = 0; nMode < kModeCount; ++nMode) {
            CVelString strValue;
            const CVelString& strKey = SelectionKey(nMode);
            // A missing key or an empty value leaves the mode's fields as they are.
            ini.GetString(strKey, &strValue);
            ini.ParseString(strValue, &pInfo->strTitle[nMode], &pInfo->nWidth[nMode],
                            &pInfo->nHeight[nMode], &pInfo->nOffsetX[nMode],
                            &pInfo->nOffsetY[nMode]);
        }
        AppendEntry(pInfo);
    } catch (const std::bad_alloc&) {
        VelNoteAllocFailure();
        delete pInfo;
        return false;
    }
    return true;
}

// An entry whose key is already indexed stays out of the index: the first
// entry of a group and title answers every lookup.
void CMyAniMgr::AppendEntry(AniSelectionInfo* pInfo)
{
    m_vecSelection.push_back(pInfo);
    try {
        m_mapIndex.emplace(KeyOf(*pInfo), pInfo);
    } catch (...) {
        m_vecSelection.pop_back();   // the caller releases the entry
        throw;
    }
}

const AniSelectionInfo* CMyAniMgr::FindSelection(const char* pszFileName,
                                                 const char* pszTitle) const
{
    if (pszFileName == nullptr || pszTitle == nullptr)
        return nullptr;
    char szGroup[kGroupBufSize];
    std::string strLong;
    auto it = m_mapIndex.find(AniSelectionKey{GroupOfFile(pszFileName, szGroup, strLong), pszTitle});
    return it != m_mapIndex.end() ? it->second : nullptr;
}

CMyAni CMyAniMgr::GetAni(const char* pszFileName, const char* pszTitle, int nData)
{
    ASSERT(NULL != pszFileName && NULL != pszTitle);
    if (pszFileName == nullptr || pszTitle == nullptr)
        return CMyAni();

    const char* pszChosen = pszTitle;
    CMySize     sizeReal  = {0, 0};
    CMyPos      posOffset = {0, 0};
    const AniSelectionInfo* pInfo = nullptr;
    try {
        pInfo = FindSelection(pszFileName, pszTitle);
    } catch (const std::bad_alloc&) {
        // Out of memory for the lookup: served as a title without an entry.
    }
    if (pInfo != nullptr && m_nMode >= 0 && m_nMode < kModeCount) {
        int nMode = m_nMode;
        if (NamesTitle(pInfo->strTitle[nMode]))
            pszChosen = pInfo->strTitle[nMode].c_str();
        // A mode without extents borrows the whole geometry of mode 0.
        int nGeometry = pInfo->nWidth[nMode] == 0 && pInfo->nHeight[nMode] == 0 ? 0 : nMode;
        sizeReal  = CMySize{pInfo->nWidth[nGeometry], pInfo->nHeight[nGeometry]};
        posOffset = CMyPos{pInfo->nOffsetX[nGeometry], pInfo->nOffsetY[nGeometry]};
    }

    CMyAni ani;
    IGameDataSet* pDataSet = GameDataSetQuery();
    if (pDataSet != nullptr) {
        CAni* pAni = pDataSet->QueryAni(pszFileName, pszChosen, nData, kQueryExpire);
        if (pAni != nullptr)
            ani.SetAniPointer(pAni);
    }
    ani.SetRealSize(sizeReal);
    ani.SetOffset(posOffset);
    return ani;
}

CMyAni CMyAniMgr::GetFace(const char* pszFileName, int nFace, int nData)
{
    if (nFace == 0)
        return CMyAni();
    char szTitle[32];
    std::snprintf(szTitle, sizeof(szTitle), "Face%d", nFace);
    return GetAni(pszFileName, szTitle, nData);   // through the table of operations
}

CMyAni CMyAniMgr::GetPlayerFace(int nFace, int nData)
{
    return GetFace("ani/PlayerFace.Ani", nFace, nData);
}

CMyAni CMyAniMgr::GetPetFace(int nFace, int nData)
{
    return GetFace("ani/WardkinFace.ani", nFace, nData);
}

CMyAni CMyAniMgr::GetNpcFace(int nFace, int nData)
{
    return GetFace("ani/NpcFace.Ani", nFace, nData);
}
