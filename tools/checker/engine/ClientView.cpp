#include "tools/checker/engine/ClientView.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include <vellogic/MyAni.h>
#include <vellogic/VelLogic.h>

#include "ani/MyAniMgr.h"
#include "effect/My3DEffectConfig.h"
#include "standin/data/StandinData.h"
#include "tools/checker/engine/Checks.h"
#include "tools/checker/engine/SourceLines.h"

namespace checker {

const char* EffectFileOfMode(int nMode)
{
    return nMode == 0 ? kEffectFile1024 : kEffectFile800;
}

namespace {

// The pass-through value the view's animation queries give the host.
const int kViewData = 0;

// The bytes of a file as the checker read it, or null when it was not read.
const std::string* BytesOf(const std::vector<SourceFile>& vecFiles, const char* pszFile)
{
    for (const SourceFile& file : vecFiles)
        if (file.bRead && file.strFile == pszFile)
            return &file.strBytes;
    return nullptr;
}

// A file split into lines and sections by the reader's line model; empty when
// the file was not read.
struct FileLines {
    std::shared_ptr<const SourceText> pText;
    SourceLayout                      layout;
};

// The lines of a file of vecFiles, each file split once and kept in mapTexts.
FileLines LinesOf(const std::vector<SourceFile>& vecFiles, const char* pszFile,
                  std::map<std::string, std::shared_ptr<const SourceText>>& mapTexts)
{
    FileLines lines;
    const std::string* pBytes = BytesOf(vecFiles, pszFile);
    if (pBytes == nullptr)
        return lines;
    std::shared_ptr<const SourceText>& pText = mapTexts[pszFile];
    if (pText == nullptr)
        pText = std::make_shared<const SourceText>(*pBytes);
    lines.pText = pText;
    lines.layout = GroupSections(pText->Lines());
    return lines;
}

// For each section name the effect store keeps, the header line of the last
// section of that name it reads (a later section replaces an earlier one; a
// header with an empty name ends the read).
std::map<std::string, int> EffectHeaders(const FileLines& lines)
{
    std::map<std::string, int> mapLines;
    for (const SourceSection& section : lines.layout.vecSections) {
        const std::string_view strName = section.pHeader->strName;
        if (strName.empty())
            break;
        mapLines[std::string(strName.substr(0, static_cast<size_t>(kMaxTitleBytes)))] =
            section.pHeader->nLine;
    }
    return mapLines;
}

// The name of an effect table's key.
std::string NameOf(const CVelString& strKey)
{
    return std::string(strKey.GetBuffer(), static_cast<size_t>(strKey.GetLength()));
}

// Fills a row's cell of one mode from that mode's table entry.
void FillEffectCell(EffectCell& cell, const CMy3DEffectInfo& info)
{
    cell.bPresent = true;
    cell.strTitle.assign(info.strTitle.GetBuffer(), static_cast<size_t>(info.strTitle.GetLength()));
    cell.aOffset[0] = info.nOffsetX;
    cell.aOffset[1] = info.nOffsetY;
    cell.aOffset[2] = info.nOffsetZ;
}

// The effect tables of all modes, one row per name of any table, in the
// tables' own order (the first kMaxViewRows rows); the count of all names
// goes to *pnAll. The three tables are walked side by side, once.
std::vector<EffectRow> EffectRows(const CMy3DEffectConfig& config, size_t* pnAll)
{
    EffectTable::const_iterator aNext[kScreenModes];
    EffectTable::const_iterator aEnd[kScreenModes];
    for (int m = 0; m < kScreenModes; ++m) {
        aNext[m] = config.GetTable(m).begin();
        aEnd[m] = config.GetTable(m).end();
    }
    const EffectTable::key_compare less = config.GetTable(0).key_comp();
    std::vector<EffectRow> vecRows;
    size_t nAll = 0;
    for (;;) {
        // The least name any table has next; its node stays while the walk moves on.
        const CVelString* pLeast = nullptr;
        for (int m = 0; m < kScreenModes; ++m)
            if (aNext[m] != aEnd[m] && (pLeast == nullptr || less(aNext[m]->first, *pLeast)))
                pLeast = &aNext[m]->first;
        if (pLeast == nullptr)
            break;
        ++nAll;
        EffectRow* pRow = nullptr;
        if (vecRows.size() < kMaxViewRows) {
            vecRows.emplace_back();
            pRow = &vecRows.back();
            pRow->strName = NameOf(*pLeast);
        }
        for (int m = 0; m < kScreenModes; ++m) {
            if (aNext[m] == aEnd[m] || less(*pLeast, aNext[m]->first))
                continue;
            if (pRow != nullptr)
                FillEffectCell(pRow->aModes[m], aNext[m]->second);
            ++aNext[m];
        }
    }
    *pnAll = nAll;
    return vecRows;
}

// The header lines of the effect rows' entries.
void FindEffectLines(ClientView& view, const std::vector<SourceFile>& vecFiles)
{
    // Modes 1 and 2 share a file: its lines are walked once.
    std::map<std::string, int> mapLines;
    for (int m = 0; m < kScreenModes; ++m) {
        if (m == 0 || EffectFileOfMode(m) != EffectFileOfMode(m - 1))
            mapLines = EffectHeaders(LinesOf(vecFiles, EffectFileOfMode(m), view.mapTexts));
        for (EffectRow& row : view.vecEffects) {
            EffectCell& cell = row.aModes[m];
            const auto it = cell.bPresent ? mapLines.find(row.strName) : mapLines.end();
            cell.nLine = it != mapLines.end() ? it->second : 0;
        }
    }
}

// The change list (the first kMaxViewRows names).
std::vector<ChangeRow> ChangeRows(const CMy3DEffectConfig& config)
{
    std::vector<ChangeRow> vecRows;
    for (int i = 0; i < config.GetChangeCount() && vecRows.size() < kMaxViewRows; ++i) {
        ChangeRow row;
        row.strName = config.GetChangeName(i);
        vecRows.push_back(row);
    }
    return vecRows;
}

// Each change name's line: the one the reader's line reading gave it from
// (headers are names too in this file).
void FindChangeLines(ClientView& view, const std::vector<SourceFile>& vecFiles)
{
    const FileLines lines = LinesOf(vecFiles, kChangeFile, view.mapTexts);
    std::vector<const SourceLine*> vecRead;
    if (lines.pText != nullptr)
        for (const SourceLine& line : lines.pText->Lines())
            if (line.kind == LineKind::Data || line.kind == LineKind::Header)
                vecRead.push_back(&line);
    for (size_t n = 0; n < view.vecChanges.size(); ++n) {
        ChangeRow& row = view.vecChanges[n];
        // A line whose text is not the name is not the one it came from.
        if (n < vecRead.size() &&
            (vecRead[n]->strText == row.strName || CountedText(*vecRead[n]) == row.strName))
            row.nLine = vecRead[n]->nLine;
    }
}

// The entry sections of the selection file, in file order: the sections with
// lines after a group section ("@" name) that are no group sections themselves.
std::vector<const SourceSection*> EntrySections(const FileLines& lines)
{
    std::vector<const SourceSection*> vecEntries;
    bool bInGroup = false;
    for (const SourceSection& section : lines.layout.vecSections) {
        const std::string_view strName = section.pHeader->strName;
        if (!strName.empty() && strName[0] == '@') {
            bInGroup = true;
            continue;
        }
        if (bInGroup && !section.vecLines.empty())
            vecEntries.push_back(&section);
    }
    return vecEntries;
}

// The line of a section whose key is strKey exactly; 0 when there is none.
int KeyLineOf(const SourceSection& section, const std::string& strKey)
{
    for (const SourceLine* pLine : section.vecLines)
        if (pLine->bHasEquals && pLine->strKeyBytes == strKey)
            return pLine->nLine;
    return 0;
}

// The title of a journal line "QueryAni("FILE", "TITLE", DATA, 30000) -> ..."
// for a known file; empty when the line is no such query.
std::string QueriedTitle(const std::string& strLine, const std::string& strFile)
{
    const std::string strHead = "QueryAni(\"" + strFile + "\", \"";
    char szTail[48];
    std::snprintf(szTail, sizeof(szTail), "\", %d, 30000)", kViewData);
    if (strLine.compare(0, strHead.size(), strHead) != 0)
        return std::string();
    // A title is one field and holds no blank, so the first tail ends it.
    const size_t nEnd = strLine.find(szTail, strHead.size());
    return nEnd == std::string::npos ? std::string()
                                     : strLine.substr(strHead.size(), nEnd - strHead.size());
}

// The animation file name the view asks the manager for, for a group.
std::string FileOfGroup(const std::string& strGroup)
{
    return "ani/" + strGroup;
}

// The selection table (the first kMaxViewRows entries), each entry resolved
// by the manager in every mode; the column it reads in each mode to aColumn.
std::vector<SelectionRow> SelectionRows(IVelLogic& logic, CMyAniMgr& mgr, int* aColumn)
{
    const AniSelectionTable& table = mgr.GetSelection();
    std::vector<SelectionRow> vecRows(std::min(table.size(), kMaxViewRows));
    std::set<std::string> setKeys;
    for (size_t i = 0; i < vecRows.size(); ++i) {
        const AniSelectionInfo info = table.At(i);
        SelectionRow& row = vecRows[i];
        row.strGroup = info.Group();
        row.strKey = info.Title(0);
        row.bShadowed = !setKeys.insert(row.strGroup + '\0' + row.strKey).second;
    }
    for (int m = 0; m < kScreenModes; ++m) {
        logic.SetScreenMode(m);
        // The column the manager reads in this mode, as it stores the mode.
        aColumn[m] = mgr.SetMode(m);
        StandinDataJournal().Clear();
        for (SelectionRow& row : vecRows) {
            SelectionCell& cell = row.aModes[m];
            CMyAni ani = mgr.GetAni(FileOfGroup(row.strGroup).c_str(), row.strKey.c_str(), kViewData);
            CMySize size = {0, 0};
            if (ani.GetRealSize(size) != 0) {
                cell.nWidth = size.iWidth;
                cell.nHeight = size.iHeight;
            }
            const CMyPos pos = ani.GetOffset();
            cell.nOffsetX = pos.x;
            cell.nOffsetY = pos.y;
        }
        // One query per entry, in the order asked.
        size_t nRow = 0;
        for (const std::string& strLine : StandinDataJournal().Take()) {
            if (nRow == vecRows.size())
                break;
            if (strLine.rfind("QueryAni(", 0) != 0)
                continue;
            vecRows[nRow].aModes[m].strTitle = QueriedTitle(strLine, FileOfGroup(vecRows[nRow].strGroup));
            ++nRow;
        }
    }
    return vecRows;
}

// Each selection entry's section header, and each mode's key line.
void FindSelectionLines(ClientView& view, const std::vector<SourceFile>& vecFiles)
{
    const FileLines lines = LinesOf(vecFiles, kSelectionFile, view.mapTexts);
    const std::vector<const SourceSection*> vecSections = EntrySections(lines);
    for (size_t i = 0; i < view.vecSelection.size() && i < vecSections.size(); ++i) {
        SelectionRow& row = view.vecSelection[i];
        row.nLine = vecSections[i]->pHeader->nLine;
        for (int m = 0; m < kScreenModes; ++m) {
            char szKey[16];
            std::snprintf(szKey, sizeof(szKey), "Ani%d", view.aColumn[m]);
            row.aModes[m].nLine = KeyLineOf(*vecSections[i], szKey);
        }
    }
}

} // namespace

ClientView LoadClientView()
{
    ClientView view;
    IVelLogic* pLogic = QueryVelLogic();
    if (pLogic == nullptr || g_pEffectConfig == nullptr) {
        DestroyVelLogic();
        return view;
    }
    view.bStarted = true;
    view.vecEffects = EffectRows(*g_pEffectConfig, &view.nEffectNames);
    view.vecChanges = ChangeRows(*g_pEffectConfig);
    view.nChanges = static_cast<size_t>(std::max(0, g_pEffectConfig->GetChangeCount()));
    // A hub without its animation manager holds no selection.
    if (g_pAniMgr != nullptr) {
        view.vecSelection = SelectionRows(*pLogic, *g_pAniMgr, view.aColumn);
        view.nSelection = g_pAniMgr->GetSelection().size();
    }
    DestroyVelLogic();
    return view;
}

void FindDefiningLines(ClientView& view, const std::vector<SourceFile>& vecFiles)
{
    FindEffectLines(view, vecFiles);
    FindChangeLines(view, vecFiles);
    FindSelectionLines(view, vecFiles);
}

ClientView ViewOfClient(const std::vector<SourceFile>& vecFiles)
{
    ClientView view = LoadClientView();
    FindDefiningLines(view, vecFiles);
    return view;
}

} // namespace checker
