// The effect configuration store: three effect tables read from the effect
// table files, and the change list read from "ini/EffectChange.ini".
#include "effect/My3DEffectConfig.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <tuple>
#include <utility>

#include "base/VelIni.h"
#include "base/VelLog.h"
#include "base/VelMemory.h"
#include "platform/PlatformMemory.h"
#include "platform/PlatformText.h"

CMy3DEffectConfig* g_pEffectConfig = nullptr;

namespace {

const char kChangeListFile[] = "ini/EffectChange.ini";

// The file that table nTable is read from: the 1024-wide layout for screen
// mode 0, the 800-wide one for modes 1 and 2.
const char* TableFile(int nTable)
{
    return nTable == 0 ? "ini/My3DEffect1024.ini" : "ini/My3DEffect800.ini";
}

// Whether the value is a screen mode (and so a table index).
bool IsValidMode(int nMode)
{
    return nMode >= 0 && nMode < CMy3DEffectConfig::kTableCount;
}

// Returns platform::MbsCompare's answer for two readable names, comparing in
// line up to their first difference. Where both bytes there are below 0x80,
// the byte order is the code page's too (a single-byte character, or the
// trail byte of a double-byte character whose lead byte both share); where
// either is above 0x7F, the code page's compare decides.
inline int CompareNames(const char* a, const char* b)
{
    size_t i = 0;
    for (; a[i] == b[i]; ++i) {
        if (a[i] == '\0')
            return 0;
    }
    const unsigned char ca = static_cast<unsigned char>(a[i]);
    const unsigned char cb = static_cast<unsigned char>(b[i]);
    if (((ca | cb) & 0x80) != 0)
        return platform::MbsCompare(a, b);
    return ca < cb ? -1 : 1;
}

// A name's length, hash and whether it holds a byte above 0x7F.
struct NameHash {
    size_t        nLen;
    std::uint64_t nHash;
    bool          bHigh;
};

// Returns h with the word w mixed in.
inline std::uint64_t MixWord(std::uint64_t h, std::uint64_t w)
{
    h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 29);
}

// Returns the hash of the nLen bytes of a name, read a word at a time within
// its length (never past its terminator).
inline NameHash HashMeasuredName(const char* pszName, size_t nLen)
{
    const std::uint64_t kHigh = 0x8080808080808080ULL;
    NameHash name;
    name.nLen = nLen;
    std::uint64_t h = 0x2545F4914F6CDD1DULL;
    std::uint64_t nAll = 0;   // every byte ORed in: its high bits tell a byte above 0x7F
    size_t i = 0;
    for (; i + 8 <= name.nLen; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, pszName + i, sizeof(w));
        nAll |= w;
        h = MixWord(h, w);
    }
    std::uint64_t nTail = 0;
    for (size_t k = 0; i + k < name.nLen; ++k)
        nTail |= static_cast<std::uint64_t>(static_cast<unsigned char>(pszName[i + k])) << (8 * k);
    nAll |= nTail;
    name.nHash = MixWord(h, nTail ^ (static_cast<std::uint64_t>(name.nLen) << 56));
    name.bHigh = (nAll & kHigh) != 0;
    return name;
}

// Returns the hash of a readable name, measured by strlen.
inline NameHash HashName(const char* pszName)
{
    return HashMeasuredName(pszName, std::strlen(pszName));
}

// Returns whether the stored name holds the nLen bytes of pszName and then
// ends. Compared up to the first byte that differs, so neither text is read
// past its terminator.
inline bool SameName(const char* pszStored, const char* pszName, size_t nLen)
{
    for (size_t i = 0; i < nLen; ++i) {
        if (pszStored[i] != pszName[i])
            return false;
    }
    return pszStored[nLen] == '\0';
}

} // namespace

void EffectNameIndex::Build(const EffectTable& table)
{
    Clear();
    size_t nSlots = 16;
    while (table.size() * 10 > nSlots * 7)
        nSlots *= 2;
    try {
        m_vecSlots.assign(nSlots, nullptr);
    } catch (const std::bad_alloc&) {
        Clear();   // no index: the tree answers every lookup
        return;
    }
    const size_t nMask = nSlots - 1;
    for (const EffectTable::value_type& entry : table) {
        // A table's name holds no zero byte (a section name ends at the
        // line's first), so its length is the one strlen gives.
        const NameHash name = HashMeasuredName(entry.first.GetBuffer(),
                                               static_cast<size_t>(entry.first.GetLength()));
        if (name.bHigh) {
            m_bHighNames = true;
            continue;
        }
        // The tree's names are distinct, and two without high bytes are
        // distinct byte strings: no name is in the slots twice.
        size_t i = static_cast<size_t>(name.nHash) & nMask;
        while (m_vecSlots[i] != nullptr)
            i = (i + 1) & nMask;
        m_vecSlots[i] = &entry;
    }
    m_bOn = true;
}

void EffectNameIndex::Clear()
{
    std::vector<const EffectTable::value_type*>().swap(m_vecSlots);
    m_bOn = false;
    m_bHighNames = false;
}

const CMy3DEffectInfo* EffectNameIndex::Find(const char* pszName, bool* pbDecided) const
{
    *pbDecided = false;
    if (!m_bOn)
        return nullptr;
    const NameHash name = HashName(pszName);
    if (name.bHigh)
        return nullptr;
    const size_t nMask = m_vecSlots.size() - 1;
    for (size_t i = static_cast<size_t>(name.nHash) & nMask;; i = (i + 1) & nMask) {
        const EffectTable::value_type* pEntry = m_vecSlots[i];
        if (pEntry == nullptr)
            break;
        if (SameName(pEntry->first.GetBuffer(), pszName, name.nLen)) {
            *pbDecided = true;
            return &pEntry->second;
        }
    }
    // Not among the names without high bytes: one with them may still be
    // the same name to the code page's compare.
    *pbDecided = !m_bHighNames;
    return nullptr;
}

bool EffectNameLess::operator()(const CVelString& a, const CVelString& b) const
{
    return CompareNames(a.GetBuffer(), b.GetBuffer()) < 0;
}

bool EffectNameLess::operator()(const CVelString& a, ReadableEffectName b) const
{
    return CompareNames(a.GetBuffer(), b.psz) < 0;
}

bool EffectNameLess::operator()(ReadableEffectName a, const CVelString& b) const
{
    return CompareNames(b.GetBuffer(), a.psz) > 0;
}

EffectNodePool::~EffectNodePool()
{
    for (char* pBlock : m_vecBlocks)
        ::operator delete(pBlock);
}

void* EffectNodePool::Allocate(size_t nBytes)
{
    if (m_nNodeBytes == 0)
        m_nNodeBytes = nBytes;
    if (nBytes != m_nNodeBytes)
        return ::operator new(nBytes);
    void* p = nullptr;
    if (m_pFree != nullptr) {
        p = m_pFree;
        m_pFree = m_pFree->pNext;
    } else {
        if (m_pNext == m_pEnd)
            AddBlock();
        p = m_pNext;
        m_pNext += m_nNodeBytes;
    }
    ++m_nLive;
    return p;
}

void EffectNodePool::Deallocate(void* p, size_t nBytes)
{
    if (nBytes != m_nNodeBytes) {
        ::operator delete(p);
        return;
    }
    FreeNode* pNode = static_cast<FreeNode*>(p);
    pNode->pNext = m_pFree;
    m_pFree = pNode;
    --m_nLive;
}

void EffectNodePool::ReleaseUnused()
{
    if (m_nLive != 0)
        return;
    for (char* pBlock : m_vecBlocks)
        ::operator delete(pBlock);
    std::vector<char*>().swap(m_vecBlocks);
    m_pFree = nullptr;
    m_pNext = nullptr;
    m_pEnd = nullptr;
    m_nBlockNodes = 16;
}

void EffectNodePool::AddBlock()
{
    // The list's room first: a block is never held by nothing.
    if (m_vecBlocks.size() == m_vecBlocks.capacity())
        m_vecBlocks.reserve(m_vecBlocks.empty() ? 8 : 2 * m_vecBlocks.size());
    const size_t nBytes = m_nBlockNodes * m_nNodeBytes;
    char* pBlock = static_cast<char*>(::operator new(nBytes));
    m_vecBlocks.push_back(pBlock);
    m_pNext = pBlock;
    m_pEnd = pBlock + nBytes;
    if (m_nBlockNodes < 1024)
        m_nBlockNodes *= 2;
}

CMy3DEffectConfig::CMy3DEffectConfig()
    : m_mapEffect{EffectTable(EffectTable::allocator_type(&m_pool[0])),
                  EffectTable(EffectTable::allocator_type(&m_pool[1])),
                  EffectTable(EffectTable::allocator_type(&m_pool[2]))},
      m_nMode(0), m_nChangeValue(-1), m_bLogAdded(0)
{
    g_pEffectConfig = this;
}

CMy3DEffectConfig::~CMy3DEffectConfig()
{
    // From here on the wrappers pass effects through unchanged.
    g_pEffectConfig = nullptr;
}

void CMy3DEffectConfig::Load()
{
    for (int nTable = 0; nTable < kTableCount; ++nTable) {
        LoadTable(TableFile(nTable), m_mapEffect[nTable]);
        m_index[nTable].Build(m_mapEffect[nTable]);
    }
    const int nFailures = VelAllocFailureCount();
    try {
        LoadChangeList();
    } catch (...) {
        // Out of memory: the entries read so far stay; the start goes on.
        VelNoteAllocFailure();
    }
    VelLogIfCutShort(kChangeListFile, nFailures);
}

void CMy3DEffectConfig::LoadTable(const char* pszFile, EffectTable& table)
{
    const int nFailures = VelAllocFailureCount();
    try {
        ReadTable(pszFile, table);
    } catch (...) {
        // Out of memory: the entries read so far stay; the next table is read.
        VelNoteAllocFailure();
    }
    VelLogIfCutShort(pszFile, nFailures);
}

void CMy3DEffectConfig::ReadTable(const char* pszFile, EffectTable& table)
{
    CVelIni ini;
    platform::ResetRuntimeError();
    if (!ini.Open(pszFile, false)) {
        if (platform::RuntimeOutOfMemory())
            VelNoteAllocFailure();   // the file is there, but could not be opened
        return;
    }
    if (ini.IsEnd())
        return;
    const CVelString strTitleKey("Title");
    std::string strName;   // each section's name in turn: its room is made once, not per section
    // Each name is offered first just after the one before: files list names
    // mostly in order, and then the insert costs two comparisons instead of a
    // search. The tree comes out the same either way.
    EffectTable::iterator itLast = table.end();
    do {
        if (!ini.NextSection())
            return;
        if (!ini.GetTitle(strName)) {
            LogMsg("%s: read failed", pszFile);
            return;
        }
        EffectTable::const_iterator itHint = itLast == table.end() ? table.end() : std::next(itLast);
        itLast = InsertSection(ini, strTitleKey, strName, itHint, table);
    } while (!ini.IsEnd());
}

EffectTable::iterator CMy3DEffectConfig::InsertSection(CVelIni& ini, const CVelString& strTitleKey,
                                                       const std::string& strName,
                                                       EffectTable::const_iterator itHint,
                                                       EffectTable& table)
{
    // The entry is made in its node, its name built there once and its
    // values read straight into it: no string is copied into the tree.
    const size_t nBefore = table.size();
    EffectTable::iterator it = table.emplace_hint(itHint, std::piecewise_construct,
                                                  std::forward_as_tuple(strName), std::forward_as_tuple());
    if (table.size() == nBefore) {
        // The name is there already: the section's values replace its entry's.
        CMy3DEffectInfo info;
        ReadSectionValues(ini, strTitleKey, &info);
        it->second = info;
        return it;
    }
    try {
        ReadSectionValues(ini, strTitleKey, &it->second);
    } catch (...) {
        table.erase(it);   // a section not read whole is not in the table
        throw;
    }
    return it;
}

void CMy3DEffectConfig::ReadSectionValues(CVelIni& ini, const CVelString& strTitleKey,
                                          CMy3DEffectInfo* pInfo)
{
    static const char kOffsetX[] = "OffsetX";
    static const char kOffsetY[] = "OffsetY";
    static const char kOffsetZ[] = "OffsetZ";
    ini.GetString(strTitleKey, &pInfo->strTitle);
    ini.GetIntInText(kOffsetX, sizeof(kOffsetX) - 1, &pInfo->nOffsetX);
    ini.GetIntInText(kOffsetY, sizeof(kOffsetY) - 1, &pInfo->nOffsetY);
    ini.GetIntInText(kOffsetZ, sizeof(kOffsetZ) - 1, &pInfo->nOffsetZ);
}

void CMy3DEffectConfig::LoadChangeList()
{
    m_vecChange.clear();
    CVelIni ini;
    platform::ResetRuntimeError();
    if (!ini.Open(kChangeListFile, false)) {
        if (platform::RuntimeOutOfMemory())
            VelNoteAllocFailure();
        LogMsg("error on open %s.", kChangeListFile);
        return;
    }
    std::string strLine;
    while (ini.ReadLine(strLine))
        m_vecChange.emplace_back(strLine);
}

void CMy3DEffectConfig::Clear()
{
    for (EffectNameIndex& index : m_index)
        index.Clear();
    for (int nTable = 0; nTable < kTableCount; ++nTable) {
        m_mapEffect[nTable].clear();
        m_pool[nTable].ReleaseUnused();
    }
}

void CMy3DEffectConfig::SetMode(int nMode)
{
    if (IsValidMode(nMode))
        m_nMode = nMode;
}

void CMy3DEffectConfig::SetChangeValue(int nValue)
{
    m_nChangeValue = nValue;
}

int CMy3DEffectConfig::GetChangeValue() const
{
    return m_nChangeValue;
}

void CMy3DEffectConfig::SetLogAdded(int bSwitch)
{
    m_bLogAdded = bSwitch;
}

bool CMy3DEffectConfig::IsLogAdded() const
{
    return m_bLogAdded != 0;
}

const CMy3DEffectInfo* CMy3DEffectConfig::FindEffect(const char* pszName) const
{
    return FindEffectIn(m_nMode, pszName);
}

const CMy3DEffectInfo* CMy3DEffectConfig::FindEffectIn(int nTable, const char* pszName) const
{
    if (pszName == nullptr || !IsValidMode(nTable))
        return nullptr;
    const EffectTable& table = m_mapEffect[nTable];
    // The name is tested once; an unreadable one takes the comparisons that
    // test (and log) it every time.
    if (!CVelString::IsValidString(pszName)) {
        EffectTable::const_iterator it = table.find(pszName);
        return it != table.end() ? &it->second : nullptr;
    }
    bool bDecided = false;
    const CMy3DEffectInfo* pInfo = m_index[nTable].Find(pszName, &bDecided);
    if (bDecided)
        return pInfo;
    EffectTable::const_iterator it = table.find(ReadableEffectName{pszName});
    return it != table.end() ? &it->second : nullptr;
}

int CMy3DEffectConfig::GetChangeCount() const
{
    return static_cast<int>(m_vecChange.size());
}

const char* CMy3DEffectConfig::GetChangeName(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetChangeCount())
        return nullptr;
    return m_vecChange[static_cast<size_t>(nIndex)].GetBuffer();
}
