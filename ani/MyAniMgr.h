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

// Blocks that hold the selection table's texts; a text never moves, and all
// go together. A text is known by a 32-bit reference (its block and its place
// in the block), so that an entry holds four of them in 16 bytes. Block 0 is
// the empty text alone, so a reference is read with no test for it.
class AniTextPool {
public:
    static const std::uint32_t kEmpty = 0;   // the reference of the empty text

                        AniTextPool();
                        ~AniTextPool();
                        AniTextPool(const AniTextPool&) = delete;
    AniTextPool&        operator=(const AniTextPool&) = delete;
    std::uint32_t       Add(std::string_view str);   // cut to 255 bytes; throws bad_alloc
    // The text of a reference that Add returned (kEmpty: the empty text).
    AniSelectionText    Text(std::uint32_t nRef) const
                        { return AniSelectionText(m_ppBlocks[nRef >> kBlockBits] + (nRef & kPlaceMask)); }
    void                Clear();                     // frees every block

private:
    static const unsigned      kBlockBits = 16;                          // 64 KB blocks
    static const std::uint32_t kPlaceMask = (std::uint32_t(1) << kBlockBits) - 1;

    // The blocks by number, read by Text with no detour through the vector:
    // m_vecBlocks' own array once it has blocks, m_apNoBlocks before.
    const char* const*       m_ppBlocks;
    const char*              m_apNoBlocks[1];   // block 0 alone, while no text was added
    std::vector<const char*> m_vecBlocks;       // block 0 (not owned), then the pool's own
    char*               m_pFree = nullptr;
    size_t              m_nFree = 0;
};

// One entry of the selection file as stored: per screen mode a title, a real
// size and a drawing offset for one animation of one group (animation file).
// The numbers are kept in 16 bits; an entry with a number beyond them keeps
// kSpilled there and all twelve in the table's side table.
struct AniSelectionEntry {
    static const std::int16_t kSpilled = -32768;
    enum { kWidth = 0, kHeight = 3, kOffsetX = 6, kOffsetY = 9, kNumbers = 12 };

    std::uint32_t       nGroup;           // pool reference of the group
    std::uint32_t       anTitle[3];       // pool references, mode 0's the lookup key
    std::int16_t        anNumber[kNumbers];
};

class AniSelectionTable;

// One entry of the selection table as its readers see it.
class AniSelectionInfo {
public:
                        AniSelectionInfo(const AniSelectionTable& table, size_t nPlace);
    AniSelectionText    Group() const;             // lower-case file name without its first directory
    AniSelectionText    Title(int nMode) const;    // mode 0's title is the lookup key
    int                 Width(int nMode) const   { return Number(AniSelectionEntry::kWidth + nMode); }
    int                 Height(int nMode) const  { return Number(AniSelectionEntry::kHeight + nMode); }
    int                 OffsetX(int nMode) const { return Number(AniSelectionEntry::kOffsetX + nMode); }
    int                 OffsetY(int nMode) const { return Number(AniSelectionEntry::kOffsetY + nMode); }

private:
    int                 Number(int nField) const;  // one of the twelve, from the side table if spilled

    const AniSelectionTable* m_pTable;
    const AniSelectionEntry* m_pEntry;
    size_t                   m_nPlace;
};

// The selection table's entries in file order, in blocks of a fixed count
// that never move; an entry is known by its place. Its texts live in the
// pool it is given.
class AniSelectionTable {
public:
    static const size_t kBlockEntries = 1024;

    // Walks the entries in file order.
    class Iterator {
    public:
                        Iterator(const AniSelectionTable* pTable, size_t nPlace)
                            : m_pTable(pTable), m_nPlace(nPlace) {}
        AniSelectionInfo operator*() const { return m_pTable->At(m_nPlace); }
        Iterator&       operator++() { ++m_nPlace; return *this; }
        bool            operator==(const Iterator& other) const { return m_nPlace == other.m_nPlace; }
        bool            operator!=(const Iterator& other) const { return m_nPlace != other.m_nPlace; }

    private:
        const AniSelectionTable* m_pTable;
        size_t                   m_nPlace;
    };

    explicit            AniSelectionTable(const AniTextPool& pool) : m_pool(pool) {}
                        ~AniSelectionTable();
                        AniSelectionTable(const AniSelectionTable&) = delete;
    AniSelectionTable&  operator=(const AniSelectionTable&) = delete;
    AniSelectionInfo    At(size_t nPlace) const { return AniSelectionInfo(*this, nPlace); }
    // The stored entry at a place.
    const AniSelectionEntry& Entry(size_t nPlace) const
                        { return m_vecBlocks[nPlace / kBlockEntries][nPlace % kBlockEntries]; }
    const AniTextPool&  Pool() const { return m_pool; }
    size_t              size() const { return m_nEntries; }
    bool                empty() const { return m_nEntries == 0; }
    Iterator            begin() const { return Iterator(this, 0); }
    Iterator            end() const { return Iterator(this, m_nEntries); }
    // Stores the next entry (anNumber: its twelve numbers in AniSelectionEntry's
    // order) without making it the table's; throws bad_alloc.
    void                Reserve(std::uint32_t nGroup, const std::uint32_t (&anTitle)[3], const int (&anNumber)[12]);
    void                Commit() { ++m_nEntries; }   // the reserved entry belongs to the table
    void                Drop();                      // forgets the reserved entry
    // The twelve numbers of a spilled entry.
    const int*          Spilled(size_t nPlace) const;
    void                Clear();

private:
    // The numbers of an entry that 16 bits do not hold.
    struct Spill {
        size_t          nPlace;
        int             anNumber[AniSelectionEntry::kNumbers];
    };

    const AniTextPool&              m_pool;
    std::vector<AniSelectionEntry*> m_vecBlocks;
    std::vector<Spill>              m_vecSpills;   // in place order
    size_t                          m_nEntries = 0;
};

inline AniSelectionInfo::AniSelectionInfo(const AniSelectionTable& table, size_t nPlace)
    : m_pTable(&table), m_pEntry(&table.Entry(nPlace)), m_nPlace(nPlace) {}

inline AniSelectionText AniSelectionInfo::Group() const
{
    return m_pTable->Pool().Text(m_pEntry->nGroup);
}

inline AniSelectionText AniSelectionInfo::Title(int nMode) const
{
    return m_pTable->Pool().Text(m_pEntry->anTitle[nMode]);
}

inline int AniSelectionInfo::Number(int nField) const
{
    const std::int16_t n = m_pEntry->anNumber[nField];
    return n != AniSelectionEntry::kSpilled ? n : m_pTable->Spilled(m_nPlace)[nField];
}

// The selection index: from (group, mode-0 title) to the first entry with
// that key, in open addressing over slots of the key's hash and the entry's
// place in the table.
class AniSelectionIndex {
public:
    explicit            AniSelectionIndex(const AniSelectionTable& table) : m_table(table) {}
    static const size_t kNone = static_cast<size_t>(-1);   // no entry has the key

    // The place of the key's entry, or kNone; nGroupHash is the group's GroupHash.
    size_t              Find(std::string_view group, std::uint64_t nGroupHash, std::string_view title) const;
    // The part of a key's hash that its group makes, from which the title's
    // part goes on.
    static std::uint64_t GroupHash(std::string_view group);
    // The hash of a key, its slot fetched into the cache ahead of an Insert.
    size_t              Prefetch(std::string_view group, std::string_view title) const;
    // Adds the entry at nPlace (its key's hash nHash) unless its key is there
    // already; throws bad_alloc.
    void                Insert(size_t nPlace, size_t nHash);
    // Whether the next Insert grows the slots.
    bool                IsFull() const { return (m_nUsed + 1) * 10 > m_vecSlots.size() * kMaxTenthsInUse; }
    // Sizes the next growth for nEntries keys at least (a load's estimate of
    // its final count), so that a large table grows once instead of doubling
    // several times.
    void                ExpectEntries(size_t nEntries) { m_nExpected = nEntries; }
    void                Clear();

private:
    // Slots in use at most, in tenths: a lookup of a key the table lacks
    // probes up to a free slot: about 1.9 slots at 40 % in use, 3.6 at 60.
    static const size_t kMaxTenthsInUse = 6;

    struct Slot {
        std::uint32_t   nHash;    // the low bits of the key's hash
        std::uint32_t   nPlace;   // the entry's place plus 1; 0: free
    };
    static size_t       Hash(std::string_view group, std::string_view title);
    bool                Matches(const Slot& slot, std::uint32_t nHash, std::string_view group,
                                std::string_view title) const;
    void                Grow();          // more slots, every entry placed again

    const AniSelectionTable& m_table;
    std::vector<Slot>   m_vecSlots;      // a power of two, at most 60 % in use
    size_t              m_nUsed = 0;
    size_t              m_nExpected = 0; // keys the next growth makes room for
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
    // The place of the first entry of the file's group whose mode-0 title is
    // pszTitle, or AniSelectionIndex::kNone.
    size_t          FindSelection(const char* pszFileName, const char* pszTitle) const;
    CMyAni          GetFace(const char* pszFileName, int nFace, int nData); // "Face%d"
    bool            ReadEntry(CVelIni& ini, std::uint32_t nGroup); // appends one entry
    // Before the index grows: its size from the file's entries so far and
    // how much of the file they took (nFromFile: entries this load added).
    void            ExpectFromProgress(const CVelIni& ini, size_t nFromFile);
    // To the table and the index (nHash: the hash of its key).
    void            AppendEntry(std::uint32_t nGroup, const std::uint32_t (&anTitle)[3],
                                const int (&anNumber)[12], size_t nHash);

    int                            m_nMode;
    AniTextPool                    m_pool;            // the entries' texts
    AniSelectionTable              m_table;           // the entries, in file order
    // Each mode's title last put in the pool: a title that repeats the one
    // before (as "NULL" does) shares its text.
    std::uint32_t                  m_anLastTitle[3] = {AniTextPool::kEmpty, AniTextPool::kEmpty,
                                                       AniTextPool::kEmpty};
    // The first entry of each (group, mode-0 title), so that a lookup costs
    // the same whatever the table's size; kept with m_table.
    AniSelectionIndex              m_index;
    // The last file name looked up, its group and the group's hash: the host
    // asks for the animations of one file many times in a row, and the group
    // depends on the name's text alone.
    struct LastFile {
        static const size_t kSize = 64;   // longer names are not kept
        char          szName[kSize] = ""; // as given; "" while none is kept
        size_t        nName = 0;          // its length; 0 while none is kept
        char          szGroup[kSize] = "";
        size_t        nGroup = 0;
        std::uint64_t nGroupHash = 0;
    };
    mutable LastFile               m_lastFile;
};

// The live manager, null when there is none.
extern CMyAniMgr* g_pAniMgr;
