// CMy3DEffectConfig: the effect tables per screen mode and the change list
// that the 3D effect wrapper applies to the host's effects. One store lives
// inside the logic hub; the wrapper finds it through g_pEffectConfig.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/VelString.h"

class CVelIni;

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

// The nodes of one table, carved from blocks of their own: a table is filled
// once and emptied whole, so its nodes need no heap block each. Blocks grow
// from 16 nodes, doubling up to 1,024; a freed node goes to a list that the
// next node takes first; the blocks go back when the table is emptied.
class EffectNodePool {
public:
                            EffectNodePool() = default;
                            ~EffectNodePool();               // gives every block back
                            EffectNodePool(const EffectNodePool&) = delete;
    EffectNodePool&         operator=(const EffectNodePool&) = delete;

    void*                   Allocate(size_t nBytes);         // a node; other sizes from the heap
    void                    Deallocate(void* p, size_t nBytes);
    void                    ReleaseUnused();                 // the blocks back once no node is live

private:
    struct FreeNode {
        FreeNode* pNext;
    };
    void                    AddBlock();                      // room for the next nodes

    std::vector<char*>      m_vecBlocks;
    FreeNode*               m_pFree = nullptr;       // freed nodes, taken first
    char*                   m_pNext = nullptr;       // the next unused node of the last block
    char*                   m_pEnd = nullptr;        // the end of the last block
    size_t                  m_nNodeBytes = 0;        // set by the first allocation
    size_t                  m_nLive = 0;             // nodes handed out and not freed
    size_t                  m_nBlockNodes = 16;      // nodes of the next block
};

// The allocator of a table's nodes: from its pool when it has one (a copy of
// a table takes its nodes from the heap).
template <class T>
struct EffectNodeAllocator {
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::false_type;
    using propagate_on_container_swap = std::false_type;

    EffectNodePool* pPool = nullptr;

    EffectNodeAllocator() = default;
    explicit EffectNodeAllocator(EffectNodePool* pNodePool) : pPool(pNodePool) {}
    template <class U>
    EffectNodeAllocator(const EffectNodeAllocator<U>& other) : pPool(other.pPool) {}

    // n objects: one from the pool, more from the heap.
    T* allocate(size_t n)
    {
        if (pPool != nullptr && n == 1)
            return static_cast<T*>(pPool->Allocate(sizeof(T)));
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n)
    {
        if (pPool != nullptr && n == 1)
            pPool->Deallocate(p, sizeof(T));
        else
            ::operator delete(p);
    }
    EffectNodeAllocator select_on_container_copy_construction() const { return EffectNodeAllocator(); }
    template <class U>
    bool operator==(const EffectNodeAllocator<U>& other) const { return pPool == other.pPool; }
    template <class U>
    bool operator!=(const EffectNodeAllocator<U>& other) const { return pPool != other.pPool; }
};

typedef std::map<CVelString, CMy3DEffectInfo, EffectNameLess,
                 EffectNodeAllocator<std::pair<const CVelString, CMy3DEffectInfo>>> EffectTable;

// A hash index of a table's names in front of its tree. Names without bytes
// above 0x7F compare byte by byte in the tree, so the index's entry for such
// a name is the one the tree finds; a name with such a byte, and a miss while
// the table holds names with such bytes, are left to the tree (the code
// page's compare decides there).
class EffectNameIndex {
public:
    void                    Build(const EffectTable& table);   // off when memory runs out
    void                    Clear();                           // off: the tree answers
    // The entry of a readable name; *pbDecided false when the tree must answer.
    const CMy3DEffectInfo*  Find(const char* pszName, bool* pbDecided) const;

private:
    // The slots hold the tree's entries (null: free), found by the name's
    // hash; a slot is one pointer, so the index costs little beside the tree.
    std::vector<const EffectTable::value_type*> m_vecSlots;   // a power of two, at most 70 % in use
    bool                    m_bOn = false;          // built for the table as it is
    bool                    m_bHighNames = false;   // the table has a name with a byte above 0x7F
};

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
    // Puts one section into the table as insert_or_assign(itHint, ...) would:
    // a new entry, or the values of an entry of the same name replaced.
    static EffectTable::iterator InsertSection(CVelIni& ini, const CVelString& strTitleKey,
                                               const std::string& strName,
                                               EffectTable::const_iterator itHint,
                                               EffectTable& table);
    // Reads the section's title and offsets into *pInfo (each one left as it
    // is when the section lacks it).
    static void             ReadSectionValues(CVelIni& ini, const CVelString& strTitleKey,
                                              CMy3DEffectInfo* pInfo);
    void                    LoadChangeList();

    EffectNodePool          m_pool[kTableCount];        // the tables' nodes: outlives the tables
    EffectTable             m_mapEffect[kTableCount];
    EffectNameIndex         m_index[kTableCount];   // rebuilt by Load, emptied by Clear
    int                     m_nMode;
    std::vector<CVelString> m_vecChange;
    int                     m_nChangeValue;
    int                     m_bLogAdded;
};

// The live store, null when there is none. Written only by the store itself.
extern CMy3DEffectConfig* g_pEffectConfig;
