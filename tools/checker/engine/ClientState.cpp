/*
 * Starts the library's hub on the data files below the working directory, reads what its global
 * effect store and animation manager hold or resolve, and gives that back as JSON or as one line
 * of text. LoadedState takes the whole state, while ResolveEffect and ResolveAni switch the hub to
 * one screen mode first and ask for a single name. The hub is process-wide, so results are copied
 * into JSON or a text stream before DestroyVelLogic ends a load. GBK texts become UTF-8 on the way
 * into JSON, and ShowJson prints that JSON.
 */
#include "tools/checker/engine/ClientState.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include <vellogic/MyAni.h>
#include <vellogic/VelLogic.h>

#include "ani/MyAniMgr.h"
#include "effect/My3DEffectConfig.h"
#include "standin/data/StandinData.h"
#include "tools/common/DebugLog.h"
#include "tools/common/GbkText.h"
#include "tools/common/TerminalText.h"

namespace checker {

namespace {

// A text of the data files as JSON text.
nlohmann::json Text(const std::string& strGbk)
{
    return toolsupport::GbkToUtf8(strGbk);
}

// One effect table as {name: {"title": ..., "offset": [x, y, z]}}.
nlohmann::json EffectTable(const CMy3DEffectConfig& config, int nTable)
{
    nlohmann::json table = nlohmann::json::object();
    for (const auto& [strName, info] : config.GetTable(nTable)) {
        // nlohmann::json turns a braced list of pairs that each start with a string into an
        // object, and the three bare numbers into an array.
        table[toolsupport::GbkToUtf8(strName.GetBuffer())] = {
            {"title", Text(info.strTitle.GetBuffer())},
            {"offset", {info.nOffsetX, info.nOffsetY, info.nOffsetZ}}};
    }
    return table;
}

// The selection table in table order.
nlohmann::json Selection(const CMyAniMgr& mgr)
{
    nlohmann::json list = nlohmann::json::array();
    for (const AniSelectionInfo info : mgr.GetSelection()) {
        nlohmann::json modes = nlohmann::json::array();
        for (int m = 0; m < 3; ++m)
            modes.push_back({{"title", Text(info.Title(m))},
                             {"size", {info.Width(m), info.Height(m)}},
                             {"offset", {info.OffsetX(m), info.OffsetY(m)}}});
        list.push_back({{"group", Text(info.Group())}, {"modes", modes}});
    }
    return list;
}

// The hub, switched to a screen mode.
IVelLogic* HubInMode(int nMode)
{
    // Null means that the library did not start; otherwise the hub is left running and the caller
    // has to destroy it.
    IVelLogic* pLogic = QueryVelLogic();
    if (pLogic != nullptr)
        pLogic->SetScreenMode(nMode);
    return pLogic;
}

// The title of the last animation query in the data stand-in's journal.
std::string LastQueriedTitle()
{
    // Each matching line overwrites the result, so the last query wins; without one the title is
    // empty.
    std::string strTitle;
    for (const std::string& strLine : StandinDataJournal().Take()) {
        // QueryAni("file", "title", data, 30000) -> ...
        if (strLine.rfind("QueryAni(\"", 0) != 0)
            continue;
        const size_t nFileEnd = strLine.find("\", \"");
        // The 4 skips the separator's own characters. In QueryAni("a.ani", "Run", 0, 30000) the
        // separator is at 15, the title starts at 19 and its closing quote is at 22, which gives a
        // length of 22 - 15 - 4 = 3. With no separator the sum wraps round to a small offset, and
        // the npos test below drops the line.
        const size_t nTitleEnd = strLine.find("\", ", nFileEnd + 4);
        if (nFileEnd != std::string::npos && nTitleEnd != std::string::npos)
            strTitle = strLine.substr(nFileEnd + 4, nTitleEnd - nFileEnd - 4);
    }
    return strTitle;
}

} // namespace

std::string ShowJson(const nlohmann::json& state)
{
    // dump throws on a string that is not valid UTF-8, so texts must be converted before they
    // enter the state.
    const std::string strDump = state.dump(2);
    std::string strOut;
    for (size_t i = 0; i < strDump.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(strDump[i]);
        if ((ch == 0xC2 || ch == 0xC3) && i + 1 < strDump.size()) {
            const unsigned int nCode =
                ((ch & 0x1Fu) << 6) | (static_cast<unsigned char>(strDump[i + 1]) & 0x3Fu);
            char szEscape[8];
            std::snprintf(szEscape, sizeof(szEscape), "\\u%04X", nCode);
            strOut += szEscape;
            ++i;
            continue;
        }
        strOut += static_cast<char>(ch);
    }
    return strOut;
}

nlohmann::json LoggedMessages()
{
    nlohmann::json log = nlohmann::json::array();
    for (const std::string& strMessage : toolsupport::DebugLogMessages())
        log.push_back(Text(strMessage));
    return log;
}

nlohmann::json LoadedState()
{
    nlohmann::json state = nlohmann::json::object();
    // The caller gets an empty object, without any of the four keys, when there is no hub or no
    // effect store.
    if (QueryVelLogic() == nullptr || g_pEffectConfig == nullptr)
        return state;
    state["effects"] = {EffectTable(*g_pEffectConfig, 0), EffectTable(*g_pEffectConfig, 1),
                        EffectTable(*g_pEffectConfig, 2)};
    nlohmann::json changes = nlohmann::json::array();
    for (int i = 0; i < g_pEffectConfig->GetChangeCount(); ++i)
        changes.push_back(Text(g_pEffectConfig->GetChangeName(i)));
    state["changes"] = changes;
    // A hub without its animation manager holds no selection.
    state["selection"] = g_pAniMgr != nullptr ? Selection(*g_pAniMgr) : nlohmann::json::array();
    // The log is read while the hub still stands, so messages written during its destruction are
    // not part of the state.
    state["log"] = LoggedMessages();
    DestroyVelLogic();
    return state;
}

std::string ResolveEffect(int nMode, const std::string& strName)
{
    std::ostringstream out;
    out << "mode " << nMode << ": effect " << toolsupport::ShownGbk(strName);
    if (HubInMode(nMode) == nullptr || g_pEffectConfig == nullptr)
        return out.str() + ": the library did not start\n";
    const CMy3DEffectInfo* pInfo = g_pEffectConfig->FindEffect(strName.c_str());
    if (pInfo == nullptr) {
        out << ": no entry; the 3D library adds it under its own name, without offsets\n";
    } else {
        // An entry with an empty title still counts as found: the name itself is shown as the
        // title, and the entry's offsets apply.
        const std::string strTitle = pInfo->strTitle.IsEmpty() ? strName : pInfo->strTitle.GetBuffer();
        out << " -> " << toolsupport::ShownGbk(strTitle)
            << (pInfo->strTitle.IsEmpty() ? " (no Title: the name stays)" : "") << ", offset ("
            << pInfo->nOffsetX << ", " << pInfo->nOffsetY << ", " << pInfo->nOffsetZ << ")\n";
    }
    DestroyVelLogic();
    return out.str();
}

std::string ResolveAni(int nMode, const std::string& strFile, const std::string& strTitle)
{
    std::ostringstream out;
    out << "mode " << nMode << ": " << toolsupport::ShownGbk(strFile) << " "
        << toolsupport::ShownGbk(strTitle);
    if (HubInMode(nMode) == nullptr)
        return out.str() + ": the library did not start\n";
    if (g_pAniMgr == nullptr) {
        DestroyVelLogic();
        return out.str() + ": the hub holds no animation manager\n";
    }
    // Queries journalled before this point must not be mistaken for the one that GetAni causes
    // next.
    StandinDataJournal().Clear();
    CMyAni ani = g_pAniMgr->GetAni(strFile.c_str(), strTitle.c_str(), 0);
    CMySize size = {0, 0};
    // A zero return means that no real size is set, and size is then not printed.
    const bool bReal = ani.GetRealSize(size) != 0;
    const CMyPos pos = ani.GetOffset();
    out << " -> title " << toolsupport::ShownGbk(LastQueriedTitle()) << ", real size ";
    if (bReal)
        out << size.iWidth << "x" << size.iHeight;
    else
        out << "none (the frames' own size)";
    out << ", offset (" << pos.x << ", " << pos.y << ")\n";
    DestroyVelLogic();
    return out.str();
}

} // namespace checker
