// CMy3DEffectConfig: the effect tables per screen mode and the change list
// that the 3D effect wrapper applies to the host's effects. One store lives
// inside the logic hub; the wrapper finds it through g_pEffectConfig.
#pragma once

#include <map>
#include <vector>

#include "base/VelString.h"

// One entry of an effect table: the substitute name and the offsets.
struct CMy3DEffectInfo {
    CVelString strTitle;        // empty: the name asked for stays
    int        nOffsetX = 0;    // 0 when the section has no "OffsetX"
    int        nOffsetY = 0;
    int        nOffsetZ = 0;
};

// A looked-up name already known to be readable, so that each comparison of
// a lookup need not test it again.
struct ReadableEffectName {
    const char* psz;
};

// Orders effect names as CVelString's less-than does, and lets a plain text
// be looked up without making a string of it.
struct EffectNameLess {
    using is_transparent = void;
    // A string's own text is always readable: what a < b gives, without the test.
    bool operator()(const CVelString& a, const CVelString& b) const;
    bool operator()(const CVelString& a, const char* b) const { return a.Compare(b) < 0; }
    bool operator()(const char* a, const CVelString& b) const { return b.Compare(a) > 0; }
    // What Compare gives for a readable text, without its readability test.
    bool operator()(const CVelString& a, ReadableEffectName b) const;
    bool operator()(ReadableEffectName a, const CVelString& b) const;
};

typedef std::map<CVelString, CMy3DEffectInfo, EffectNameLess> EffectTable;

class CMy3DEffectConfig {
public:
    static const int kTableCount = 3;   // one table per screen mode

                            CMy3DEffectConfig();      // empty; becomes g_pEffectConfig
                            ~CMy3DEffectConfig();     // resets g_pEffectConfig first

    void                    Load();                   // adds the table files, rebuilds the change list
    void                    Clear();                  // empties the three tables only
    void                    SetMode(int nMode);       // 0, 1 or 2; others ignored
    void                    SetChangeValue(int nValue);
    int                     GetChangeValue() const;
    void                    SetLogAdded(int bSwitch);
    bool                    IsLogAdded() const;
    const CMy3DEffectInfo*  FindEffect(const char* pszName) const;   // in the current mode's table
    const CMy3DEffectInfo*  FindEffectIn(int nTable, const char* pszName) const;
    int                     GetChangeCount() const;
    const char*             GetChangeName(int nIndex) const;          // null when out of range
    // One table as loaded (0, 1 or 2), for the data file checker and its tests.
    const EffectTable&      GetTable(int nTable) const { return m_mapEffect[nTable]; }

                            CMy3DEffectConfig(const CMy3DEffectConfig&) = delete;
    CMy3DEffectConfig&      operator=(const CMy3DEffectConfig&) = delete;

private:
    static void             LoadTable(const char* pszFile, EffectTable& table);
    static void             ReadTable(const char* pszFile, EffectTable& table);
    void                    LoadChangeList();

    EffectTable             m_mapEffect[kTableCount];
    int                     m_nMode;
    std::vector<CVelString> m_vecChange;
    int                     m_nChangeValue;
    int                     m_bLogAdded;
};

// The live store, null when there is none. Written only by the store itself.
extern CMy3DEffectConfig* g_pEffectConfig;
