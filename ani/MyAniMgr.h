// CMyAniMgr: the animation manager behind IMyAniMgr. It lives inside the logic
// hub, which loads, clears and switches it; the host reaches it through
// QueryMyAniMgr.
#pragma once

#include <cstddef>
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

// The selection index: from (group, mode-0 title) to the first entry with
// that key, in open addressing over slots of a hash and an entry.
class AniSelectionIndex {
public:
    // The entry of the key, or null.
    const AniSelectionInfo* Find(std::string_view group, std::string_view title) const;
    // Adds the entry unless its key is there already; throws bad_alloc.
    void                Insert(const AniSelectionInfo* pInfo);
    void                Clear();

private:
    struct Slot {
        const AniSelectionInfo* pInfo;   // null: free
        size_t                  nHash;
    };
    static size_t       Hash(std::string_view group, std::string_view title);
    void                Grow();          // twice the slots, every entry placed again

    std::vector<Slot>   m_vecSlots;      // a power of two, at most half in use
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
    const std::vector<AniSelectionInfo*>& GetSelection() const { return m_vecSelection; }

private:
    bool            LoadSelection();                     // reads the selection file
    bool            ReadSelection();                     // LoadSelection; false without memory
    // The first entry of the file's group whose mode-0 title is pszTitle, or null.
    const AniSelectionInfo* FindSelection(const char* pszFileName, const char* pszTitle) const;
    CMyAni          GetFace(const char* pszFileName, int nFace, int nData); // "Face%d"
    bool            ReadEntry(CVelIni& ini, AniSelectionText group); // appends one entry
    void            AppendEntry(const AniSelectionInfo& info);  // to the table and the index

    int                            m_nMode;
    std::vector<AniSelectionInfo*> m_vecSelection;   // into m_vecChunks, in file order
    // The entries, in blocks of a fixed count that never move.
    std::vector<AniSelectionInfo*> m_vecChunks;
    size_t                         m_nChunkUsed = 0;  // entries in the last block
    AniTextPool                    m_pool;            // the entries' texts
    // The first entry of each (group, mode-0 title), so that a lookup costs
    // the same whatever the table's size; kept with m_vecSelection.
    AniSelectionIndex              m_index;
};

// The live manager, null when there is none.
extern CMyAniMgr* g_pAniMgr;
