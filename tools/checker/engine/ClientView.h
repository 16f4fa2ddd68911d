// What the client makes of a folder in each screen mode: the three effect
// tables, the change list and the animation selection as the library's own
// hub, effect store and animation manager hold and resolve them, each row
// with the line of the data file that defined it.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/checker/engine/FindingModel.h"
#include "tools/checker/engine/SourceLines.h"

namespace checker {

const int kScreenModes = 3;

// The most rows a view keeps of each table (effect names, change list,
// selection): the first ones in table order. A page of every row of a huge
// client would be too large to open; the whole state is in --state.
const size_t kMaxViewRows = 10000;

// The data file the effect table of a screen mode is read from (kEffectFile1024
// or kEffectFile800 of Checks.h).
const char* EffectFileOfMode(int nMode);

// One effect name in one mode's table.
struct EffectCell {
    bool        bPresent = false;        // the mode's table holds the name
    std::string strTitle;                // the substitute (GBK); empty: the name stays
    int         aOffset[3] = {0, 0, 0};  // x, y, z
    int         nLine = 0;               // header of the section that made the entry; 0: unknown
};

// An effect name of any of the tables, with what each mode's table holds for it.
struct EffectRow {
    std::string strName;                 // GBK, as the tables key it
    EffectCell  aModes[kScreenModes];
};

// One name of the change list.
struct ChangeRow {
    std::string strName;                 // GBK
    int         nLine = 0;               // 0: unknown
};

// What the animation manager gives the host for an entry in one mode.
struct SelectionCell {
    std::string strTitle;                // the title asked of the host data library (GBK)
    int         nWidth = 0;              // real size; 0 x 0: the frames' own size
    int         nHeight = 0;
    int         nOffsetX = 0;
    int         nOffsetY = 0;
    int         nLine = 0;               // the Ani%d line of the column the manager reads; 0: none
};

// One entry of the selection table.
struct SelectionRow {
    std::string   strGroup;              // as the manager keeps it (GBK, lower case)
    std::string   strKey;                // the mode-0 title, by which the entry is found
    int           nLine = 0;             // the entry section's header; 0: unknown
    bool          bShadowed = false;     // an earlier entry of the same key wins every lookup
    SelectionCell aModes[kScreenModes];
};

// The client's view of one folder.
struct ClientView {
    bool                      bStarted = false;  // the library started and loaded
    std::vector<EffectRow>    vecEffects;        // the names of all three tables, in table order
    std::vector<ChangeRow>    vecChanges;        // in list order
    std::vector<SelectionRow> vecSelection;      // in table (file) order
    // The rows of each table in all; the vectors hold the first kMaxViewRows.
    size_t                    nEffectNames = 0;
    size_t                    nChanges = 0;
    size_t                    nSelection = 0;
    // The selection column the manager reads in each screen mode.
    int                       aColumn[kScreenModes] = {0, 1, 2};
    // The files' lines as the view walked them, by file, for the page to
    // reuse rather than split the same bytes again.
    std::map<std::string, std::shared_ptr<const SourceText>> mapTexts;
};

// Loads the data files below the working directory through the library's
// hub and reads what its store and manager hold and resolve in each screen
// mode, rows without their lines. The hub is destroyed again.
ClientView LoadClientView();

// Finds each row's defining line in vecFiles (the files the view was loaded
// from, as the checker read them).
void FindDefiningLines(ClientView& view, const std::vector<SourceFile>& vecFiles);

// LoadClientView, then FindDefiningLines.
ClientView ViewOfClient(const std::vector<SourceFile>& vecFiles);

} // namespace checker
