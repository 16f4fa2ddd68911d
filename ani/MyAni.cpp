// The animation manager: the selection table read from "ini/AniSelection.ini",
// lookups by file and title, and the handles it makes for the host.
#include "ani/MyAniMgr.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>

#include <vellogic/VelLogic.h>

#include "base/ShortCopy.h"
#include "base/VelIni.h"
#include "base/VelLog.h"
#include "base/VelMemory.h"
#include "base/VelString.h"
#include "host/HostData.h"
#include "platform/PlatformMemory.h"

CMyAniMgr* g_pAniMgr = nullptr;

namespace {

const char kSelectionFile[] = "ini/AniSelection.ini";
const int  kModeCount       = 3;
const int  kQueryExpire     = 30000;   // passed to the host with every animation query
const int  kGroupBufSize    = 128;     // lookups of longer group names use the heap
const size_t kPoolBlockSize = 64 * 1024;
const size_t kMaxTextBytes  = 255;     // the longest text a length byte holds
const char   kEmptyText[2]  = {'\0', '\0'};   // length 0, then the empty text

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

// Returns the word with the bytes A-Z lowered and every other byte (GBK
// included) unchanged.
inline std::uint64_t LowerWord(std::uint64_t w)
{
    const std::uint64_t kOnes = 0x0101010101010101ULL;
    const std::uint64_t kHigh = kOnes * 0x80;
    // Per byte below 0x80: the high bit set when the byte is at least 'A',
    // and when it is above 'Z'; no carry crosses a byte.
    const std::uint64_t nLow   = w & ~kHigh;
    const std::uint64_t nAtA   = nLow + kOnes * (0x80 - 'A');
    const std::uint64_t nAbove = nLow + kOnes * (0x80 - 'Z' - 1);
    const std::uint64_t nUpper = (nAtA & ~nAbove & ~w & kHigh) >> 2;   // 0x20 where A-Z
    return w | nUpper;
}

// Returns the group an animation file belongs to: lower case, without the
// part up to and including its first "/". Written into szBuf when it fits,
// else into strLong.
std::string_view GroupOfFile(const char* pszFileName, char (&szBuf)[kGroupBufSize],
                             std::string& strLong)
{
    const char* pszSlash = std::strchr(pszFileName, '/');
    const char* pszGroup = pszSlash != nullptr ? pszSlash + 1 : pszFileName;
    const size_t nLen = std::strlen(pszGroup);
    if (nLen > sizeof(szBuf)) {
        strLong = LowerAscii(pszGroup);
        return strLong;
    }
    size_t i = 0;
    for (; i + 8 <= nLen; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, pszGroup + i, sizeof(w));
        w = LowerWord(w);
        std::memcpy(szBuf + i, &w, sizeof(w));
    }
    for (; i < nLen; ++i) {
        char ch = pszGroup[i];
        szBuf[i] = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    return std::string_view(szBuf, nLen);
}

// Returns h with the word w mixed in.
inline std::uint64_t MixWord(std::uint64_t h, std::uint64_t w)
{
    h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 29);
}

// Returns h with its high bits folded into its low ones: a multiply carries
// a bit only upwards, and the index takes a slot from the low bits, which
// texts that share their first bytes (as "Face1" to "Face99" do) would
// otherwise set alike.
inline std::uint64_t SpreadBits(std::uint64_t h)
{
    return h ^ (h >> 41);
}

// Returns h with the text's bytes mixed in, a word at a time, and its length.
inline std::uint64_t HashText(std::uint64_t h, std::string_view str)
{
    const char* p = str.data();
    size_t nLeft = str.size();
    for (; nLeft >= 8; nLeft -= 8, p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof(w));
        h = MixWord(h, w);
    }
    std::uint64_t w = static_cast<std::uint64_t>(str.size()) << 56;
    for (size_t i = 0; i < nLeft; ++i)
        w ^= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return SpreadBits(MixWord(h, w));
}

// Returns whether the two texts hold the same bytes (short texts: compared
// here a word at a time rather than by a call).
inline bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    const char* pa = a.data();
    const char* pb = b.data();
    size_t nLeft = a.size();
    for (; nLeft >= 8; nLeft -= 8, pa += 8, pb += 8) {
        std::uint64_t wa, wb;
        std::memcpy(&wa, pa, sizeof(wa));
        std::memcpy(&wb, pb, sizeof(wb));
        if (wa != wb)
            return false;
    }
    for (size_t i = 0; i < nLeft; ++i) {
        if (pa[i] != pb[i])
            return false;
    }
    return true;
}

// Returns the key "Ani%d" of a mode's value, made once per process.
const CVelString& SelectionKey(int nMode)
{
    static const CVelString s_keys[kModeCount] = {"Ani0", "Ani1", "Ani2"};
    return s_keys[nMode];
}

// Returns the section name when it can be read and starts with "@".
bool ReadGroupTitle(const CVelIni& ini, std::string& strTitle)
{
    return ini.GetTitle(strTitle) && strTitle[0] == '@';
}

// Returns whether a number fits an entry's 16 bits (kSpilled excluded).
bool FitsShort(int n)
{
    return n > AniSelectionEntry::kSpilled && n <= 32767;
}

// Returns whether a mode's title replaces the requested one.
bool NamesTitle(const AniSelectionText& strTitle)
{
    return !strTitle.empty() && strTitle.view() != "NULL";
}

} // namespace

AniSelectionText::AniSelectionText() : m_psz(kEmptyText + 1) {}

AniTextPool::AniTextPool() : m_ppBlocks(m_apNoBlocks), m_apNoBlocks{kEmptyText + 1} {}

AniTextPool::~AniTextPool()
{
    Clear();
}

std::uint32_t AniTextPool::Add(std::string_view str)
{
    static_assert(kPoolBlockSize == (size_t(1) << kBlockBits), "a reference's place fits the block");
    const size_t nLen = str.size() < kMaxTextBytes ? str.size() : kMaxTextBytes;
    if (nLen == 0)
        return kEmpty;
    const size_t nNeed = nLen + 2;   // the length byte, the bytes, the terminator
    if (m_nFree < nNeed) {
        // A reference holds the block's number in its upper 16 bits.
        if (m_vecBlocks.size() > (0xFFFFFFFFu >> kBlockBits))
            throw std::bad_alloc();
        char* pBlock = new char[kPoolBlockSize];
        try {
            if (m_vecBlocks.empty())
                m_vecBlocks.push_back(m_apNoBlocks[0]);   // block 0: the empty text
            m_vecBlocks.push_back(pBlock);
        } catch (...) {
            delete[] pBlock;
            throw;
        }
        m_ppBlocks = m_vecBlocks.data();
        m_pFree = pBlock;
        m_nFree = kPoolBlockSize;
    }
    char* p = m_pFree;
    p[0] = static_cast<char>(static_cast<unsigned char>(nLen));
    VelCopyShort(p + 1, str.data(), nLen);
    p[nLen + 1] = '\0';
    m_pFree += nNeed;
    m_nFree -= nNeed;
    // Blocks of texts start at 1, so no text's reference is kEmpty.
    const size_t nBlock = m_vecBlocks.size() - 1;
    const size_t nPlace = static_cast<size_t>(p + 1 - m_vecBlocks[nBlock]);
    return static_cast<std::uint32_t>((nBlock << kBlockBits) | nPlace);
}

void AniTextPool::Clear()
{
    // Block 0 is not the pool's own.
    for (size_t i = 1; i < m_vecBlocks.size(); ++i)
        delete[] m_vecBlocks[i];
    m_vecBlocks.clear();
    m_ppBlocks = m_apNoBlocks;
    m_pFree = nullptr;
    m_nFree = 0;
}

AniSelectionTable::~AniSelectionTable()
{
    Clear();
}

void AniSelectionTable::Reserve(std::uint32_t nGroup, const std::uint32_t (&anTitle)[3],
                                const int (&anNumber)[12])
{
    const size_t nBlock = m_nEntries / kBlockEntries;
    if (nBlock == m_vecBlocks.size()) {
        AniSelectionEntry* pBlock = new AniSelectionEntry[kBlockEntries];
        try {
            m_vecBlocks.push_back(pBlock);
        } catch (...) {
            delete[] pBlock;
            throw;
        }
    }
    // One pass: each number stored in 16 bits or marked, and whether any was.
    AniSelectionEntry& entry = m_vecBlocks[nBlock][m_nEntries % kBlockEntries];
    bool bSpilled = false;
    for (int i = 0; i < AniSelectionEntry::kNumbers; ++i) {
        const bool bFits = FitsShort(anNumber[i]);
        entry.anNumber[i] = bFits ? static_cast<std::int16_t>(anNumber[i]) : AniSelectionEntry::kSpilled;
        bSpilled |= !bFits;
    }
    if (bSpilled) {
        Spill spill;
        spill.nPlace = m_nEntries;
        std::memcpy(spill.anNumber, anNumber, sizeof(spill.anNumber));
        m_vecSpills.push_back(spill);
    }
    entry.nGroup = nGroup;
    std::memcpy(entry.anTitle, anTitle, sizeof(entry.anTitle));
}

void AniSelectionTable::Drop()
{
    // The side table ends with the reserved entry's numbers, if it has any.
    if (!m_vecSpills.empty() && m_vecSpills.back().nPlace == m_nEntries)
        m_vecSpills.pop_back();
}

const int* AniSelectionTable::Spilled(size_t nPlace) const
{
    // The side table is in place order; a spilled entry is always there.
    return std::lower_bound(m_vecSpills.begin(), m_vecSpills.end(), nPlace,
                            [](const Spill& spill, size_t n) { return spill.nPlace < n; })
        ->anNumber;
}

void AniSelectionTable::Clear()
{
    // The entries hold nothing of their own: their texts live in the pool.
    for (AniSelectionEntry* pBlock : m_vecBlocks)
        delete[] pBlock;
    m_vecBlocks.clear();
    std::vector<Spill>().swap(m_vecSpills);
    m_nEntries = 0;
}

std::uint64_t AniSelectionIndex::GroupHash(std::string_view group)
{
    return HashText(0x2545F4914F6CDD1DULL, group);
}

size_t AniSelectionIndex::Hash(std::string_view group, std::string_view title)
{
    return static_cast<size_t>(HashText(GroupHash(group), title));
}

bool AniSelectionIndex::Matches(const Slot& slot, std::uint32_t nHash, std::string_view group,
                                std::string_view title) const
{
    if (slot.nHash != nHash)
        return false;
    const AniSelectionEntry& entry = m_table.Entry(slot.nPlace - 1);
    const AniTextPool& pool = m_table.Pool();
    return SameText(pool.Text(entry.anTitle[0]).view(), title) && SameText(pool.Text(entry.nGroup).view(), group);
}

size_t AniSelectionIndex::Find(std::string_view group, std::uint64_t nGroupHash, std::string_view title) const
{
    if (m_vecSlots.empty())
        return kNone;
    const std::uint32_t nHash = static_cast<std::uint32_t>(HashText(nGroupHash, title));
    const size_t nMask = m_vecSlots.size() - 1;
    for (size_t i = nHash & nMask;; i = (i + 1) & nMask) {
        const Slot& slot = m_vecSlots[i];
        if (slot.nPlace == 0)
            return kNone;
        if (Matches(slot, nHash, group, title))
            return slot.nPlace - 1;
    }
}

size_t AniSelectionIndex::Prefetch(std::string_view group, std::string_view title) const
{
    const size_t nHash = Hash(group, title);
    if (!m_vecSlots.empty())
        __builtin_prefetch(&m_vecSlots[nHash & (m_vecSlots.size() - 1)], 1);
    return nHash;
}

void AniSelectionIndex::Insert(size_t nPlace, size_t nFullHash)
{
    if (IsFull())
        Grow();
    const AniSelectionEntry& entry = m_table.Entry(nPlace);
    const std::string_view group = m_table.Pool().Text(entry.nGroup).view();
    const std::string_view title = m_table.Pool().Text(entry.anTitle[0]).view();
    const std::uint32_t nHash = static_cast<std::uint32_t>(nFullHash);
    const size_t nMask = m_vecSlots.size() - 1;
    for (size_t i = nHash & nMask;; i = (i + 1) & nMask) {
        Slot& slot = m_vecSlots[i];
        if (slot.nPlace == 0) {
            slot = Slot{nHash, static_cast<std::uint32_t>(nPlace + 1)};
            ++m_nUsed;
            return;
        }
        // The first entry of a key answers every lookup.
        if (Matches(slot, nHash, group, title))
            return;
    }
}

void AniSelectionIndex::Grow()
{
    // A table's places must fit the slot.
    if (m_nUsed >= 0x7FFFFFFFu)
        throw std::bad_alloc();
    // Four times the slots while the table is small, twice beyond; more
    // where a load expects more keys.
    size_t nSlots = m_vecSlots.empty() ? 1024 : m_vecSlots.size() * (m_vecSlots.size() < 65536 ? 4 : 2);
    while (m_nExpected * 10 > nSlots * kMaxTenthsInUse && nSlots < (size_t(1) << 31))
        nSlots *= 2;
    m_nExpected = 0;
    std::vector<Slot> vecSlots(nSlots, Slot{0, 0});
    const size_t nMask = vecSlots.size() - 1;
    for (const Slot& slot : m_vecSlots) {
        if (slot.nPlace == 0)
            continue;
        size_t i = slot.nHash & nMask;
        while (vecSlots[i].nPlace != 0)
            i = (i + 1) & nMask;
        vecSlots[i] = slot;
    }
    m_vecSlots.swap(vecSlots);
}

void AniSelectionIndex::Clear()
{
    m_vecSlots.clear();
    m_nUsed = 0;
    m_nExpected = 0;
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

CMyAniMgr::CMyAniMgr() : m_nMode(0), m_table(m_pool), m_index(m_table)
{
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
    m_index.Clear();
    m_table.Clear();
    for (std::uint32_t& nTitle : m_anLastTitle)
        nTitle = AniTextPool::kEmpty;
    m_pool.Clear();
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
    const size_t nBefore = m_table.size();
    for (;;) {
        std::string strSection;
        if (!ReadGroupTitle(ini, strSection)) {
            LogMsg("%s: read aniselection title error", kSelectionFile);
            return false;
        }
        const std::uint32_t nGroup = m_pool.Add(GroupName(strSection));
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
            if (m_index.IsFull())
                ExpectFromProgress(ini, m_table.size() - nBefore);
            if (!ReadEntry(ini, nGroup))
                return false;
        }
        if (ini.IsEnd())
            return true;
        // The section that ended the group opens the next one.
    }
}

bool CMyAniMgr::ReadEntry(CVelIni& ini, std::uint32_t nGroup)
{
    try {
        std::uint32_t anTitle[kModeCount] = {AniTextPool::kEmpty, AniTextPool::kEmpty, AniTextPool::kEmpty};
        int anNumber[AniSelectionEntry::kNumbers] = {};
        size_t nHash = 0;
        for (int nMode = 0; nMode < kModeCount; ++nMode) {
            // A missing key or an empty value leaves the mode's fields as they
            // are. The title field fits the buffer: fields are cut to 255 bytes.
            char szTitle[256];
            szTitle[0] = '\0';
            size_t nTitle = 0;
            const char* pValue = nullptr;
            int nValue = 0;
            if (ini.GetStringView(SelectionKey(nMode), &pValue, &nValue)) {
                int* const apnNumber[] = {&anNumber[AniSelectionEntry::kWidth + nMode],
                                          &anNumber[AniSelectionEntry::kHeight + nMode],
                                          &anNumber[AniSelectionEntry::kOffsetX + nMode],
                                          &anNumber[AniSelectionEntry::kOffsetY + nMode]};
                ini.ParseTitleAndInts(pValue, nValue, szTitle, &nTitle, apnNumber, 4);
            }
            const std::string_view title(szTitle, nTitle);
            if (!SameText(m_pool.Text(m_anLastTitle[nMode]).view(), title))
                m_anLastTitle[nMode] = m_pool.Add(title);
            anTitle[nMode] = m_anLastTitle[nMode];
            // The index slot is fetched while the other modes are read.
            if (nMode == 0)
                nHash = m_index.Prefetch(m_pool.Text(nGroup).view(), m_pool.Text(anTitle[0]).view());
        }
        AppendEntry(nGroup, anTitle, anNumber, nHash);
    } catch (const std::bad_alloc&) {
        VelNoteAllocFailure();
        return false;   // the entry is not in the table; its texts go with the pool
    }
    return true;
}

void CMyAniMgr::ExpectFromProgress(const CVelIni& ini, size_t nFromFile)
{
    // From a few thousand entries on the file's entries are a fair sample:
    // the same count per byte for the rest of it, and a sixteenth more.
    const size_t kSampleEntries = 4096;
    const size_t nRead = ini.GetReadBytes();
    if (nFromFile < kSampleEntries || nRead == 0)
        return;
    const double dPerByte = static_cast<double>(nFromFile) / static_cast<double>(nRead);
    const size_t nLeft = static_cast<size_t>(dPerByte * static_cast<double>(ini.GetTextBytes() - nRead));
    const size_t nExpected = m_table.size() + nLeft + (nFromFile + nLeft) / 16;
    m_index.ExpectEntries(nExpected);
}

// An entry whose key is already indexed stays out of the index: the first
// entry of a group and title answers every lookup.
void CMyAniMgr::AppendEntry(std::uint32_t nGroup, const std::uint32_t (&anTitle)[3],
                            const int (&anNumber)[12], size_t nHash)
{
    m_table.Reserve(nGroup, anTitle, anNumber);
    try {
        m_index.Insert(m_table.size(), nHash);
    } catch (...) {
        m_table.Drop();
        throw;
    }
    m_table.Commit();   // the entry is the table's only once it is indexed
}

size_t CMyAniMgr::FindSelection(const char* pszFileName, const char* pszTitle) const
{
    if (pszFileName == nullptr || pszTitle == nullptr)
        return AniSelectionIndex::kNone;
    // The name measured once, then compared with the one kept by length and
    // memcmp (none is kept while nName is 0).
    const size_t nName = std::strlen(pszFileName);
    if (nName != 0 && nName == m_lastFile.nName && std::memcmp(pszFileName, m_lastFile.szName, nName) == 0)
        return m_index.Find(std::string_view(m_lastFile.szGroup, m_lastFile.nGroup), m_lastFile.nGroupHash, pszTitle);

    char szGroup[kGroupBufSize];
    std::string strLong;
    const std::string_view group = GroupOfFile(pszFileName, szGroup, strLong);
    const std::uint64_t nGroupHash = AniSelectionIndex::GroupHash(group);
    if (nName < LastFile::kSize) {
        // The group is the name's tail, so it fits as well.
        std::memcpy(m_lastFile.szName, pszFileName, nName + 1);
        m_lastFile.nName = nName;
        std::memcpy(m_lastFile.szGroup, group.data(), group.size());
        m_lastFile.nGroup = group.size();
        m_lastFile.nGroupHash = nGroupHash;
    }
    return m_index.Find(group, nGroupHash, pszTitle);
}

CMyAni CMyAniMgr::GetAni(const char* pszFileName, const char* pszTitle, int nData)
{
    // One handle, returned on every path: built in the caller's place, with no
    // copy and no second destruction.
    CMyAni ani;
    ASSERT(NULL != pszFileName && NULL != pszTitle);
    if (pszFileName == nullptr || pszTitle == nullptr)
        return ani;

    const char* pszChosen = pszTitle;
    CMySize     sizeReal  = {0, 0};
    CMyPos      posOffset = {0, 0};
    size_t nPlace = AniSelectionIndex::kNone;
    try {
        nPlace = FindSelection(pszFileName, pszTitle);
    } catch (const std::bad_alloc&) {
        // Out of memory for the lookup: served as a title without an entry.
    }
    if (nPlace != AniSelectionIndex::kNone && m_nMode >= 0 && m_nMode < kModeCount) {
        const AniSelectionInfo info = m_table.At(nPlace);
        int nMode = m_nMode;
        const AniSelectionText strTitle = info.Title(nMode);
        if (NamesTitle(strTitle))
            pszChosen = strTitle.c_str();
        // A mode without extents borrows the whole geometry of mode 0.
        int nGeometry = info.Width(nMode) == 0 && info.Height(nMode) == 0 ? 0 : nMode;
        sizeReal  = CMySize{info.Width(nGeometry), info.Height(nGeometry)};
        posOffset = CMyPos{info.OffsetX(nGeometry), info.OffsetY(nGeometry)};
    }

    // Filled in place: what SetAniPointer, SetRealSize and SetOffset store,
    // without three calls into the exported handle.
    IGameDataSet* pDataSet = GameDataSetQuery();
    if (pDataSet != nullptr) {
        CAni* pAni = pDataSet->QueryAni(pszFileName, pszChosen, nData, kQueryExpire);
        if (pAni != nullptr)
            ani.m_pAni = pAni;
    }
    ani.m_sizeReal  = sizeReal;
    ani.m_posOffset = posOffset;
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
