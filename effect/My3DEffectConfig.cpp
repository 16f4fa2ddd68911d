// The effect configuration store: three effect tables read from the effect
// table files, and the change list read from "ini/EffectChange.ini".
#include "effect/My3DEffectConfig.h"

#include <iterator>
#include <string>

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

} // namespace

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

CMy3DEffectConfig::CMy3DEffectConfig()
    : m_nMode(0), m_nChangeValue(-1), m_bLogAdded(0)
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
    for (int nTable = 0; nTable < kTableCount; ++nTable)
        LoadTable(TableFile(nTable), m_mapEffect[nTable]);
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
    // Each name is offered first just after the one before: files list names
    // mostly in order, and then the insert costs two comparisons instead of a
    // search. The tree comes out the same either way.
    EffectTable::iterator itLast = table.end();
    do {
        if (!ini.NextSection())
            return;
        CVelString strName;
        if (!ini.GetTitle(strName)) {
            LogMsg("%s: read failed", pszFile);
            return;
        }
        CMy3DEffectInfo info;
        ini.GetString(strTitleKey, &info.strTitle);
        ini.GetInt("OffsetX", &info.nOffsetX);
        ini.GetInt("OffsetY", &info.nOffsetY);
        ini.GetInt("OffsetZ", &info.nOffsetZ);
        EffectTable::const_iterator itHint = itLast == table.end() ? table.end() : std::next(itLast);
        itLast = table.insert_or_assign(itHint, strName, info);
    } while (!ini.IsEnd());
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
    for (EffectTable& table : m_mapEffect)
        table.clear();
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
    EffectTable::const_iterator it = CVelString::IsValidString(pszName)
                                         ? table.find(ReadableEffectName{pszName})
                                         : table.find(pszName);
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
