// CMyAniMgr: the animation manager behind IMyAniMgr. It lives inside the logic
// hub, which loads, clears and switches it; the host reaches it through
// QueryMyAniMgr.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <vellogic/MyAni.h>

class CVelIni;

// A text of the selection table, kept in the manager's text pool: its bytes,
// zero-terminated, with its length (at most 255: field texts and section
// names are cut below that) in the byte before them. Reads as a std::string
// where the table is shown.
class AniSelectionText {
public:
                        AniSelectionText();                  // the empty text
    explicit            AniSelectionText(const char* pszStored) : m_psz(pszStored) {}
    const char*         c_str() const { return m_psz; }
    size_t              size() const { return static_cast<unsigned char>(m_psz[-1]); }
    bool                empty() const { return m_psz[0] == '\0'; }
    std::string_view    view() const { return std::string_view(m_psz, size()); }
                        operator std::string() const { return std::string(m_psz, size()); }
    bool                operator==(std::string_view str) const { return view() == str; }

private:
    const char*         m_psz;
};

// One entry of the selection file: per screen mode a title, a real size and a
// drawing offset for one animation of one group (animation file).
struct AniSelectionInfo {
    AniSelectionText strGroup;      // lower-case file name without its first directory
    AniSelectionText strTitle[3];   // mode 0's title is the lookup key
    int              nWidth[3]   = {0, 0, 0};
    int              nHeight[3]  = {0, 0, 0};
    int              nOffsetX[3] = {0, 0, 0};
    int              nOffsetY[3] = {0, 0, 0};
};

// Blocks that hold the selection table's texts; a text never moves, and all
// go together.
class AniTextPool {
public:
                        AniTextPool() = default;
                        ~AniTextPool();
                        AniTextPool(const AniTextPool&) = delete;
    AniTextPool&        operator=(const AniTextPool&) = delete;
    AniSelectionText    Add(std::string_view str);   // cut to 255 bytes; throws bad_alloc
    void                Clear();                     // frees every block

private:
    std::vector<char*>  m_vecBlocks;
    char*               m_pFree = nullptr;
    size_t              m_nFree = 0;
};

// The selection table's entries in file order, in blocks of a fixed count
// that never move; an entry is known by its place.
class AniSelectionTable {
public:
    static const size_t kBlockEntries = 1024;

    // Walks the entries as pointers, in file order.
    class Iterator {
    public:
                        Iterator(const AniSelectionTable* pTable, size_t nPlace)
                            : m_pTable(pTable), m_nPlace(nPlace) {}
        const AniSelectionInfo* operator*() const { return &m_pTable->At(m_nPlace); }
        Iterator&       operator++() { ++m_nPlace; return *this; }
        bool            operator==(const Iterator& other) const { return m_nPlace == other.m_nPlace; }

    private:
        const AniSelectionTable* m_pTable;
        size_t                   m_nPlace;
    };

                        AniSelectionTable() = default;
                        ~AniSelectionTable();
                        AniSelectionTable(const AniSelectionTable&) = delete;
    AniSelectionTable&  operator=(const AniSelectionTable&) = delete;
    const AniSelectionInfo& At(size_t nPlace) const
                        { return m_vecBlocks[nPlace / kBlockEntries][nPlace % kBlockEntries]; }
    size_t              size() const { return m_nEntries; }
    bool                empty() const { return m_nEntries == 0; }
    const AniSelectionInfo* operator[](size_t nPlace) const { return &At(nPlace); }
    Iterator            begin() const { return Iterator(this, 0); }
    Iterator            end() const { return Iterator(this, m_nEntries); }
    // Room for one more entry (a new block when the last is full); throws bad_alloc.
    AniSelectionInfo*   Reserve();
    void                Commit() { ++m_nEntries; }   // the reserved entry belongs to the table
    void                Clear();

private:
    std::vector<AniSelectionInfo*> m_vecBlocks;
    size_t                         m_nEntries = 0;
};

// The selection index: from (group, mode-0 title) to the first entry with
// that key, in open addressing over slots of the key's hash and the entry's
// place in the table.
class AniSelectionIndex {
public:
    explicit            AniSelectionIndex(const AniSelectionTable& table) : m_table(table) {}
    // The entry of the key, or null.
    const AniSelectionInfo* Find(std::string_view group, std::string_view title) const;
    // The same, for a group whose GroupHash is known already.
    const AniSelectionInfo* Find(std::string_view group, std::uint64_t nGroupHash, std::string_view title) const;
    // The part of a key's hash that its group makes, from which the title's
    // part goes on.
    static std::uint64_t GroupHash(std::string_view group);
    // The hash of a key, its slot fetched into the cache ahead of an Insert.
    size_t              Prefetch(std::string_view group, std::string_view title) const;
    // Adds the entry at nPlace (its key's hash nHash) unless its key is there
    // already; throws bad_alloc.
    void                Insert(size_t nPlace, size_t nHash);
    void                Clear();

private:
    struct Slot {
        std::uint32_t   nHash;    // the low bits of the key's hash
        std::uint32_t   nPlace;   // the entry's place plus 1; 0: free
    };
    static size_t       Hash(std::string_view group, std::string_view title);
    bool                Matches(const Slot& slot, std::uint32_t nHash, std::string_view group,
                                std::string_view title) const;
    void                Grow();          // more slots, every entry placed again

    const AniSelectionTable& m_table;
    std::vector<Slot>   m_vecSlots;      // a power of two, at most 70 % in use
    size_t              m_nUsed = 0;
};

class CMyAniMgr : public IMyAniMgr {
public:
                    CMyAniMgr();                         // becomes g_pAniMgr
                    CMyAniMgr(const CMyAniMgr&) = delete;  // owns its entries
    CMyAniMgr&      operator=(const CMyAniMgr&) = delete;

    // The host's animation adapted to the current mode's selection column.
    CMyAni          GetAni(const char* pszFileName, const char* pszTitle, int nData) override;
    CMyAni          GetPlayerFace(int nFace, int nData) override;  // 0: an empty handle
    CMyAni          GetPetFace(int nFace, int nData) override;     // 0: an empty handle
    CMyAni          GetNpcFace(int nFace, int nData) override;     // 0: an empty handle
    int             Reload() override;                   // Clear, then the file's result

    virtual         ~CMyAniMgr();                        // g_pAniMgr back to null
    virtual int     Load();                              // appends the file's entries; 1
    virtual void    Clear();                             // releases every entry
    virtual int     SetMode(int nMode);                  // 2 is stored as 1

    // The selection table as loaded, for the data file checker and its tests.
    const AniSelectionTable& GetSelection() const { return m_table; }

private:
    bool            LoadSelection();                     // reads the selection file
    bool            ReadSelection();                     // LoadSelection; false without memory
    // The first entry of the file's group whose mode-0 title is pszTitle, or null.
    const AniSelectionInfo* FindSelection(const char* pszFileName, const char* pszTitle) const;
    CMyAni          GetFace(const char* pszFileName, int nFace, int nData); // "Face%d"
    bool            ReadEntry(CVelIni& ini, AniSelectionText group); // appends one entry
    // To the table and the index (nHash: the hash of its key).
    void            AppendEntry(const AniSelectionInfo& info, size_t nHash);

    int                            m_nMode;
    AniSelectionTable              m_table;           // the entries, in file order
    AniTextPool                    m_pool;            // the entries' texts
    // Each mode's title last put in the pool: a title that repeats the one
    // before (as "NULL" does) shares its text.
    AniSelectionText               m_aLastTitle[3];
    // The first entry of each (group, mode-0 title), so that a lookup costs
    // the same whatever the table's size; kept with m_table.
    AniSelectionIndex              m_index;
    // The last file name looked up, its group and the group's hash: the host
    // asks for the animations of one file many times in a row, and the group
    // depends on the name's text alone.
    struct LastFile {
        static const size_t kSize = 64;   // longer names are not kept
        char          szName[kSize] = ""; // as given; "" while none is kept
        char          szGroup[kSize] = "";
        size_t        nGroup = 0;
        std::uint64_t nGroupHash = 0;
    };
    mutable LastFile               m_lastFile;
};

// The live manager, null when there is none.
extern CMyAniMgr* g_pAniMgr;
