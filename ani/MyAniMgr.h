// CMyAniMgr: the animation manager behind IMyAniMgr. It lives inside the logic
// hub, which loads, clears and switches it; the host reaches it through
// QueryMyAniMgr.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <vellogic/MyAni.h>

class CVelIni;

// One entry of the selection file: per screen mode a title, a real size and a
// drawing offset for one animation of one group (animation file).
struct AniSelectionInfo {
    std::string strGroup;        // lower-case file name without its first directory
    std::string strTitle[3];     // mode 0's title is the lookup key
    int         nWidth[3]   = {0, 0, 0};
    int         nHeight[3]  = {0, 0, 0};
    int         nOffsetX[3] = {0, 0, 0};
    int         nOffsetY[3] = {0, 0, 0};
};

// Key of the selection index: an entry's group and mode-0 title, viewing the
// entry's own texts (entries never move and are not changed once appended).
struct AniSelectionKey {
    std::string_view group;
    std::string_view title;

    bool operator==(const AniSelectionKey& other) const = default;
};

struct AniSelectionKeyHash {
    size_t operator()(const AniSelectionKey& key) const;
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
    bool            ReadEntry(CVelIni& ini, const std::string& strGroup); // appends one entry
    void            AppendEntry(AniSelectionInfo* pInfo);  // to the table and the index

    int                            m_nMode;
    std::vector<AniSelectionInfo*> m_vecSelection;
    // The first entry of each (group, mode-0 title), so that a lookup costs
    // the same whatever the table's size; kept with m_vecSelection.
    std::unordered_map<AniSelectionKey, const AniSelectionInfo*, AniSelectionKeyHash> m_mapIndex;
};

// The live manager, null when there is none.
extern CMyAniMgr* g_pAniMgr;
