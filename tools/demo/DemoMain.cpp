// vel_demo: a host that plays the game client. It loads the logic library at
// run time as the game does, finds every export by name, and runs a short
// scripted session on a client folder (examples/client by default): the
// hub's defaults, screen modes 0, 1 and 2, effect adds, faces, text,
// messages and the desktop size. It prints what each stand-in host library
// was asked to do and the library's debug log lines, and draws what the host
// was asked to draw into one PNG image per screen mode.
//
//   vel_demo [FOLDER] [--out DIR] [--library PATH] [--font PATH]
//
// The transcript is the same text on every run: pointers are named for what
// they are, paths are shown as given, and only the lines that name the
// library's file and its export names differ between the builds.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <regex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include <vellogic/VelLogicAll.h>
#include <vellogic/Version.h>

#include "DemoAbi.h"
#include "standin/graphics/StandinGraphics.h"
#include "tools/checker/engine/Checks.h"
#include "tools/common/ClientCopy.h"
#include "tools/common/DebugLog.h"
#include "tools/common/GbkText.h"
#include "tools/common/ProgramFolder.h"
#include "tools/common/SafeFile.h"
#include "tools/common/ScratchFolder.h"
#include "tools/common/TerminalText.h"
#include "tools/common/ToolGuard.h"
#include "tools/demo/DemoPaths.h"
#include "tools/demo/HostJournals.h"
#include "tools/demo/LibraryLoader.h"
#include "tools/demo/Scene.h"

namespace fs = std::filesystem;

namespace {

// The library's exports as the demo calls them.
typedef IVelLogic*     (*QueryVelLogicFn)();
typedef void           (*VoidFn)();
typedef IMy3DEffect*   (*My3DEffectCreateFn)();
typedef IMyAniMgr*     (*QueryMyAniMgrFn)();
typedef IMyMsgHandler* (*QueryMyMsgHandlerFn)();
typedef long           (*GetVirtualDesktopSizeFn)(int, int, int);
typedef CMySize        (*ShowStringFn)(int, int, unsigned long, const char*, const char*, int, int,
                                       RENDER_TEXT_STYLE, unsigned long, CMyPos&);
typedef void           (*ShowTStringFn)(int, int, unsigned long, const char*, const char*, int,
                                        int, RENDER_TEXT_STYLE, unsigned long, CMyPos&);
typedef CMySize        (*CalcuTextExtentFn)(const char*, const char*, int);
typedef int            (DEMO_MEMBER_CALL* AniIsValidFn)(CMyAni*);
typedef int            (DEMO_MEMBER_CALL* AniGetRealSizeFn)(CMyAni*, CMySize&);
typedef const CMyPos&  (DEMO_MEMBER_CALL* AniGetOffsetFn)(CMyAni*);
typedef int            (DEMO_MEMBER_CALL* AniShowFn)(const CMyAni*, unsigned int, int, int, int,
                                                     unsigned long);
typedef void           (DEMO_MEMBER_CALL* AniDestroyFn)(CMyAni*);

// Every export, found by name.
struct Exports {
    QueryVelLogicFn         pQueryVelLogic = nullptr;
    VoidFn                  pDestroyVelLogic = nullptr;
    My3DEffectCreateFn      pMy3DEffectCreate = nullptr;
    QueryMyAniMgrFn         pQueryMyAniMgr = nullptr;
    QueryMyMsgHandlerFn     pQueryMyMsgHandler = nullptr;
    VoidFn                  pDestroyMyMsgHandler = nullptr;
    GetVirtualDesktopSizeFn pGetVirtualDesktopSize = nullptr;
    ShowStringFn            pMyShowStringEx = nullptr;
    ShowStringFn            pMyShowGUIStringEx = nullptr;
    ShowTStringFn           pMyShowTString = nullptr;
    CalcuTextExtentFn       pMyCalcuTextExtent = nullptr;
    AniIsValidFn            pAniIsValid = nullptr;
    AniGetRealSizeFn        pAniGetRealSize = nullptr;
    AniGetOffsetFn          pAniGetOffset = nullptr;
    AniShowFn               pAniShow = nullptr;
    AniDestroyFn            pAniDestroy = nullptr;
    bool                    bMsvcManager = false;   // found under MSVC's name: MSVC's table
};

// A function pointer of any type from an address the loader found.
template <typename Fn>
void Take(Fn& fn, void* pAddress)
{
    static_assert(sizeof(Fn) == sizeof(void*), "function pointers are one word");
    std::memcpy(&fn, &pAddress, sizeof(fn));
}

// Finds every export by its names; false (after saying which) when one is missing.
bool FindExports(const demo::LibraryLoader& lib, Exports& e)
{
    std::vector<void*> vecFound(static_cast<size_t>(demo::Export::Count), nullptr);
    std::vector<std::string> vecNames(vecFound.size());
    for (const demo::ExportName* p = demo::ExportNames(); p->pszName != nullptr; ++p) {
        const size_t i = static_cast<size_t>(p->what);
        if (vecFound[i] != nullptr)
            continue;
        vecFound[i] = lib.Find(p->pszName);
        if (vecFound[i] != nullptr)
            vecNames[i] = p->pszName;
        else if (vecNames[i].empty())
            vecNames[i] = std::string("missing: ") + p->pszName;
    }
    // The plain names, in the order of demo::Export.
    static const char* const s_apszPlain[] = {
        "QueryVelLogic", "DestroyVelLogic", "My3DEffectCreate", "QueryMyAniMgr",
        "QueryMyMsgHandler", "DestroyMyMsgHandler", "GetVirtualDesktopSize", "MyShowStringEx",
        "MyShowGUIStringEx", "MyShowTString", "MyCalcuTextExtent", "CMyAni::IsValid",
        "CMyAni::GetRealSize", "CMyAni::GetOffset", "CMyAni::Show", "CMyAni::~CMyAni"};
    static_assert(sizeof(s_apszPlain) / sizeof(s_apszPlain[0]) ==
                  static_cast<size_t>(demo::Export::Count), "one plain name per export");
    bool bAll = true;
    for (size_t i = 0; i < vecFound.size(); ++i)
        bAll = bAll && vecFound[i] != nullptr;
    if (!bAll) {
        for (const std::string& strName : vecNames)
            std::cout << "  " << strName << "\n";
        return false;
    }
    // The symbols differ by build; this one line names them.
    std::cout << "  all " << vecFound.size() << " found, by this build's symbols (e.g. "
              << vecNames[0] << " for QueryVelLogic):\n";
    std::string strRow = " ";
    for (size_t i = 0; i < vecFound.size(); ++i) {
        const std::string strItem = std::string(" ") + s_apszPlain[i] +
                                    (i + 1 < vecFound.size() ? "," : "");
        if (strRow.size() + strItem.size() > 92) {
            std::cout << strRow << "\n";
            strRow = " ";
        }
        strRow += strItem;
    }
    std::cout << strRow << "\n";
    using demo::Export;
    auto at = [&vecFound](Export x) { return vecFound[static_cast<size_t>(x)]; };
    Take(e.pQueryVelLogic, at(Export::QueryVelLogic));
    Take(e.pDestroyVelLogic, at(Export::DestroyVelLogic));
    Take(e.pMy3DEffectCreate, at(Export::My3DEffectCreate));
    Take(e.pQueryMyAniMgr, at(Export::QueryMyAniMgr));
    Take(e.pQueryMyMsgHandler, at(Export::QueryMyMsgHandler));
    Take(e.pDestroyMyMsgHandler, at(Export::DestroyMyMsgHandler));
    Take(e.pGetVirtualDesktopSize, at(Export::GetVirtualDesktopSize));
    Take(e.pMyShowStringEx, at(Export::MyShowStringEx));
    Take(e.pMyShowGUIStringEx, at(Export::MyShowGUIStringEx));
    Take(e.pMyShowTString, at(Export::MyShowTString));
    Take(e.pMyCalcuTextExtent, at(Export::MyCalcuTextExtent));
    Take(e.pAniIsValid, at(Export::AniIsValid));
    Take(e.pAniGetRealSize, at(Export::AniGetRealSize));
    Take(e.pAniGetOffset, at(Export::AniGetOffset));
    Take(e.pAniShow, at(Export::AniShow));
    Take(e.pAniDestroy, at(Export::AniDestroy));
    e.bMsvcManager = vecNames[static_cast<size_t>(Export::QueryMyAniMgr)][0] == '?';
    return true;
}

// The debug log's lines written since the last call, without their time.
std::vector<std::string> NewLogLines()
{
    static size_t s_nSeen = 0;
    const std::vector<std::string> vecAll = toolsupport::DebugLogMessages();
    std::vector<std::string> vecNew;
    for (size_t i = s_nSeen; i < vecAll.size(); ++i)
        vecNew.push_back(vecAll[i]);
    s_nSeen = vecAll.size();
    return vecNew;
}

// A journal line with its pointers named for what they are: a null one as
// "no NAME", any other as "the caller's NAME record" (the address changes
// from run to run and between builds; what it points to does not).
std::string NamePointers(const std::string& strLine)
{
    static const std::regex s_null("([A-Za-z_]+)@0x0+\\b");
    static const std::regex s_other("([A-Za-z_]+)@0x[0-9A-Fa-f]+");
    const std::string strNamed = std::regex_replace(strLine, s_null, "no $1");
    return std::regex_replace(strNamed, s_other, "the caller's $1 record");
}

// Prints what the host libraries were asked since the last call, and the new
// debug log lines; gives the host libraries' lines as printed.
std::vector<std::string> PrintJournals()
{
    std::vector<std::string> vecPrinted;
    for (const demo::JournalLine& line : demo::TakeHostJournals()) {
        const std::string strText = NamePointers(demo::Shown(line.strText));
        std::cout << "    [" << line.pszLibrary << "] " << strText << "\n";
        vecPrinted.push_back(strText);
    }
    for (const std::string& strLine : NewLogLines())
        std::cout << "    [debug log] " << demo::Shown(strLine) << "\n";
    return vecPrinted;
}

// What the transcript's terms mean, said once before the session.
void PrintLegend()
{
    std::cout <<
        "\n== how to read this transcript\n"
        "  Lines at two spaces are the host's calls of the library and what they returned.\n"
        "  Lines at four spaces are what the library did in turn: [3d], [data] and [graphics] are\n"
        "  its calls into the host's 3D, data and graphics libraries (stand-ins here, which\n"
        "  journal every call), [debug log] its debug log lines.\n"
        "  OpN is operation number N of the host's 3D effect object, whose meaning only the\n"
        "  host knows: the library passes each one on unchanged, except Op3, which first runs\n"
        "  the change pass (Op21(change value, effect index, 1) for each effect of the change\n"
        "  list that the host object holds), and Op6, which goes to the substitutes of all\n"
        "  three effect tables.\n"
        "  The stand-ins answer a numbered call with 1000 x its number + its first argument,\n"
        "  so an answer tells which call gave it: SetEffectOffset is operation 17, so offset\n"
        "  x 2 gives 17002; Op21 with the change value 7 gives 21007; Op3(0, ...) gives 3000.\n"
        "  \"the caller's pos record\" is the position record the caller passed by address.\n";
}

void Step(const std::string& strText)
{
    std::cout << "  " << strText << "\n";
}

// The font name the session gives the hub: SimSun's own name, GBK.
const char kSessionFontName[] = "\xCB\xCE\xCC\xE5";

// The session's screen layout: positions are given for the 800-wide layout in
// mode 1, for the 1024-wide one in mode 0, and converted by the hub in mode 2.
struct ModeSetup {
    int         nMode;
    int         nWidth, nHeight;
    const char* pszTitle;
};

const ModeSetup kModes[] = {
    {0, 1024, 768, "screen mode 0: 1024 x 768 layout, My3DEffect1024.ini, Ani0 column"},
    {1, 800, 600, "screen mode 1: 800 x 600 layout, My3DEffect800.ini, Ani1 column"},
    {2, 1024, 768, "screen mode 2: 800 layout shown at 1024, positions x1.25 by ScalePoint, "
                   "Ani1 column"},
};

// One face the session draws: which, where (in the mode's layout).
struct FaceCall {
    const char* pszKind;      // player, pet, npc
    int         nFace;
    CMyPos      pos;
};

class Session {
public:
    Session(const Exports& e, const std::string& strOut, const std::string& strShownOut,
            const checker::LoadCounts& counts, const demo::LabelFont& font)
        : m_e(e), m_strOut(strOut), m_strShownOut(strShownOut), m_counts(counts), m_font(font)
    {
    }

    int Run()
    {
        IVelLogic* pLogic = m_e.pQueryVelLogic();
        std::cout << "\n== QueryVelLogic: the hub loads the four data files\n";
        if (pLogic == nullptr) {
            std::cout << "  the hub could not be made\n";
            return 1;
        }
        Step(std::string(checker::kEffectFile1024) + " gave " +
             std::to_string(m_counts.nEffects1024) + " effect entries (table 0, screen mode 0)");
        Step(std::string(checker::kEffectFile800) + " gave " +
             std::to_string(m_counts.nEffects800) +
             " effect entries (tables 1 and 2, screen modes 1 and 2)");
        Step(std::string(checker::kChangeFile) + " gave " + std::to_string(m_counts.nChanges) +
             " change names");
        Step(std::string(checker::kSelectionFile) + " gave " + std::to_string(m_counts.nEntries) +
             " animation entries in " + std::to_string(m_counts.nGroups) + " groups");
        PrintJournals();
        Defaults(pLogic);
        for (const ModeSetup& mode : kModes)
            ScreenMode(pLogic, mode);
        Messages();
        Desktop();
        std::cout << "\n== DestroyVelLogic\n";
        m_e.pDestroyVelLogic();
        PrintJournals();
        return m_nImageFailures == 0 ? 0 : 1;
    }

    // What the labels' font could not draw in all three images.
    const demo::DrawNotes& Notes() const { return m_notes; }

private:
    void Defaults(IVelLogic* pLogic)
    {
        std::cout << "\n== the hub's defaults\n";
        int bStyle = 0;
        unsigned long dwStyle = 0;
        pLogic->GetTextStyle(&bStyle, &dwStyle);
        char szLine[256];
        std::snprintf(szLine, sizeof(szLine),
                      "font size %d, font name \"%s\", text option %d, text style %d/0x%08lX, "
                      "screen mode %d, tag \"%s\", tag value %d",
                      pLogic->GetFontSize(), pLogic->GetFontName(), pLogic->GetTextOption(),
                      bStyle, dwStyle, pLogic->GetScreenMode(), pLogic->GetTag(),
                      pLogic->GetTagValue());
        Step(szLine);
        Step("SetFontName(\"" + demo::Shown(kSessionFontName) +
             "\"), SetTextStyle(1, 0xFF102030), SetLogAdded(1), SetChangeValue(7)");
        pLogic->SetFontName(kSessionFontName);
        pLogic->SetTextStyle(1, 0xFF102030);
        pLogic->SetLogAdded(1);
        pLogic->SetChangeValue(7);
        std::snprintf(szLine, sizeof(szLine), "now font name \"%s\", font size %d",
                      demo::Shown(pLogic->GetFontName()).c_str(), pLogic->GetFontSize());
        Step(szLine);
        PrintJournals();
    }

    void ScreenMode(IVelLogic* pLogic, const ModeSetup& mode)
    {
        std::cout << "\n== SetScreenMode(" << mode.nMode << ")\n";
        pLogic->SetScreenMode(mode.nMode);
        Step("GetScreenMode() = " + std::to_string(pLogic->GetScreenMode()));
        demo::Scene scene(mode.nWidth, mode.nHeight, mode.pszTitle);
        Effects(scene);
        Faces(pLogic, mode, scene);
        Texts(pLogic, mode, scene);
        const std::string strName = "demo-mode" + std::to_string(mode.nMode) + ".png";
        const std::string strPath = (fs::path(m_strOut) / strName).string();
        if (scene.WritePng(strPath, m_font, m_notes)) {
            Step("drawn into " + strName);
        } else {
            Step("could not write " + strName + " into " + toolsupport::ShownName(m_strShownOut));
            ++m_nImageFailures;
        }
    }

    // The substitute and offset the host was given for the add just made,
    // from its journal lines, as "name -> substitute, offset (x, y, z)".
    static std::string EffectMark(const std::string& strName, const std::vector<std::string>& vecLines)
    {
        static const std::regex s_add("^AddEffect(?:Variant)?\\(\"(.*)\", -?[0-9]+\\)");
        static const std::regex s_offset("^SetEffectOffset\\((-?[0-9]+), (-?[0-9]+), (-?[0-9]+),");
        std::string strSubstitute = "?";
        std::string strOffset = "no offset";
        for (const std::string& strLine : vecLines) {
            std::smatch match;
            if (std::regex_search(strLine, match, s_add))
                strSubstitute = match[1].str();
            else if (std::regex_search(strLine, match, s_offset))
                strOffset = "offset (" + match[1].str() + ", " + match[2].str() + ", " +
                            match[3].str() + ")";
        }
        return strName + " -> " + strSubstitute + ", " + strOffset;
    }

    void Effects(demo::Scene& scene)
    {
        std::cout << "  -- 3D effects (substitutes and offsets of the mode's table)\n";
        IMy3DEffect* pEffect = m_e.pMy3DEffectCreate();
        if (pEffect == nullptr) {
            Step("My3DEffectCreate gave no object");
            return;
        }
        struct Add {
            const char* pszName;
            bool        bEx;
        };
        const Add adds[] = {{"LevelUp", false},       {"FireBall", false},
                            {"ThunderHit", false},    {"WeaponGlowRed", true},
                            {"ShieldBlue", false},    {"\xBB\xF0\xC7\xF2\xCA\xF5", false},
                            {"NotInAnyTable", false}};
        for (const Add& add : adds) {
            const int nIndex = add.bEx ? pEffect->AddEffectEx(add.pszName, 1)
                                       : pEffect->AddEffect(add.pszName, 0);
            Step(std::string(add.bEx ? "AddEffectEx(" : "AddEffect(") + "\"" +
                 demo::Shown(add.pszName) + "\") = " + std::to_string(nIndex));
            scene.AddEffect(EffectMark(demo::Shown(add.pszName), PrintJournals()));
        }
        Step("Op6(\"ShieldBlue\"): applied to the substitutes of all three tables");
        pEffect->Op6("ShieldBlue");
        PrintJournals();
        Step("Op3(0, 0, 0): the change pass gives the change value to listed effects first");
        pEffect->Op3(0, 0, 0);
        PrintJournals();
        pEffect->Release();
        PrintJournals();
    }

    // A handle from the manager, drawn with its offset and real size.
    void Faces(IVelLogic* pLogic, const ModeSetup& mode, demo::Scene& scene)
    {
        std::cout << "  -- faces (the selection's title, real size and offset for the mode)\n";
        IMyAniMgr* pMgr = m_e.pQueryMyAniMgr();
        const FaceCall faces[] = {
            {"player", 1, {20, 40}}, {"player", 5, {120, 40}}, {"player", 7, {220, 40}},
            {"pet", 2, {20, 180}},   {"pet", 3, {100, 180}},   {"npc", 3, {520, 40}},
            {"npc", 10, {640, 40}},  {"npc", 99, {520, 200}},  {"player", 0, {320, 40}},
        };
        for (const FaceCall& face : faces) {
            CMyPos pos = Layout(mode, face.pos);
            pLogic->ScalePoint(&pos, false);
            // The handle lives in storage of the demo's own and goes back
            // through the library's exported destructor.
            alignas(CMyAni) unsigned char storage[sizeof(CMyAni)];
            const std::string strKind = face.pszKind;
            const demo::FaceSlot slot = strKind == "player" ? demo::FaceSlot::Player
                                        : strKind == "pet"  ? demo::FaceSlot::Pet
                                                            : demo::FaceSlot::Npc;
            CMyAni* pAni = demo::MakeFace(pMgr, slot, storage, face.nFace, 0, m_e.bMsvcManager);
            DrawFace(*pAni, strKind + " face " + std::to_string(face.nFace), pos, scene);
            m_e.pAniDestroy(pAni);
        }
    }

    void DrawFace(CMyAni& ani, const std::string& strWhat, CMyPos pos, demo::Scene& scene)
    {
        CMySize size = {0, 0};
        const int bValid = m_e.pAniIsValid(&ani);
        const int bReal = m_e.pAniGetRealSize(&ani, size);
        const CMyPos offset = m_e.pAniGetOffset(&ani);
        const int nShown = m_e.pAniShow(&ani, 0, pos.x, pos.y, 0, 0);
        char szLine[256];
        std::snprintf(szLine, sizeof(szLine),
                      "%s at (%d, %d): valid %d, real size %s%dx%d, offset (%d, %d), Show = %d",
                      strWhat.c_str(), pos.x, pos.y, bValid, bReal ? "" : "unset ", size.iWidth,
                      size.iHeight, offset.x, offset.y, nShown);
        Step(szLine);
        PrintJournals();
        if (!bValid) {
            scene.AddFailure(pos.x, pos.y, strWhat + ": no animation");
            return;
        }
        if (!bReal)
            size = CMySize{32, 32};   // no real size: a marker, the frame's own size is the host's
        std::snprintf(szLine, sizeof(szLine), "%s\n%dx%d%s\noffset %d,%d", strWhat.c_str(),
                      size.iWidth, size.iHeight, bReal ? "" : " marker", offset.x, offset.y);
        // Position and offset are any 32-bit values the data files give.
        scene.AddBox(demo::SceneBox{int64_t{pos.x} + offset.x, int64_t{pos.y} + offset.y,
                                    size.iWidth, size.iHeight,
                                    0x4FC3F7, szLine});
    }

    void Texts(IVelLogic* pLogic, const ModeSetup& mode, demo::Scene& scene)
    {
        std::cout << "  -- text (the hub's font, size, text option and style fill in)\n";
        struct TextCall {
            const char*       pszText;
            CMyPos            pos;
            bool              bGui;
            RENDER_TEXT_STYLE eStyle;
        };
        const TextCall texts[] = {
            {"Level 12 \xB5\xC8\xBC\xB6", {20, 300}, false, RENDER_TEXT_PLAIN},
            {"Guild: Dawn \xC0\xE8\xC3\xF7", {20, 340}, true, RENDER_TEXT_STYLED},
            {"Quest: talk to the village head", {20, 380}, true, RENDER_TEXT_PLAIN},
        };
        for (const TextCall& text : texts) {
            CMyPos pos = Layout(mode, text.pos);
            pLogic->ScalePoint(&pos, false);
            CMyPos posStyle = {0, 0};
            const CMySize shown =
                (text.bGui ? m_e.pMyShowGUIStringEx : m_e.pMyShowStringEx)(
                    pos.x, pos.y, 0x00FFD54F, text.pszText, nullptr, 0, 999, text.eStyle, 0,
                    posStyle);
            const CMySize extent = m_e.pMyCalcuTextExtent(text.pszText, nullptr, 0);
            char szLine[256];
            std::snprintf(szLine, sizeof(szLine),
                          "%s(\"%s\") at (%d, %d) = %dx%d, style position (%d, %d); "
                          "MyCalcuTextExtent = %dx%d",
                          text.bGui ? "MyShowGUIStringEx" : "MyShowStringEx",
                          demo::Shown(text.pszText).c_str(), pos.x, pos.y, shown.iWidth,
                          shown.iHeight, posStyle.x, posStyle.y, extent.iWidth, extent.iHeight);
            Step(szLine);
            PrintJournals();
            scene.AddBox(demo::SceneBox{pos.x, pos.y, extent.iWidth, extent.iHeight, 0xFFD54F,
                                        demo::Shown(text.pszText)});
        }
        CMyPos pos = Layout(mode, CMyPos{20, 420});
        pLogic->ScalePoint(&pos, false);
        CMyPos posStyle = {0, 0};
        const char* pszTip = "Tip: press F1 for help";
        m_e.pMyShowTString(pos.x, pos.y, 0x80FFFFFF, pszTip, "Arial", 12, 0, RENDER_TEXT_PLAIN,
                           0, posStyle);
        Step(std::string("MyShowTString(\"") + pszTip + "\", \"Arial\", 12) at (" +
             std::to_string(pos.x) + ", " + std::to_string(pos.y) + ")");
        PrintJournals();
        int nWidth = 0;
        int nHeight = 0;
        StandinGraphicsMeasure(pszTip, 12, &nWidth, &nHeight);   // what the host's font makes of it
        scene.AddBox(demo::SceneBox{pos.x, pos.y, nWidth, nHeight, 0xFFFFFF, pszTip});
    }

    // A position of the 800-wide layout in this mode's layout: the 1024-wide
    // layout of mode 0 spreads it out; modes 1 and 2 keep it (mode 2 has the
    // hub convert it).
    static CMyPos Layout(const ModeSetup& mode, CMyPos pos)
    {
        if (mode.nMode == 0)
            return CMyPos{pos.x * 1024 / 800, pos.y * 768 / 600};
        return pos;
    }

    void Messages()
    {
        std::cout << "\n== messages routed to two receivers\n";
        class Receiver final : public IMyMsgReceiver {
        public:
            explicit Receiver(const char* pszName) : m_pszName(pszName) {}
            void OnMessage(unsigned int nMsgId, int nParam) override
            {
                std::cout << "    " << m_pszName << " received message " << nMsgId
                          << " with " << nParam << "\n";
            }

        private:
            const char* m_pszName;
        };
        Receiver chat("chat window");
        Receiver team("team panel");
        IMyMsgHandler* pHandler = m_e.pQueryMyMsgHandler();
        Step("Register(chat, 1001, 1002, 1003), Register(team, 2001, 1002): 1002 stays with chat");
        pHandler->Register(&chat, 1001u, 1002u, 1003u, 0u);
        pHandler->Register(&team, 2001u, 1002u, 0u);
        const unsigned int anIds[] = {1001, 1002, 2001, 3000};
        for (unsigned int nId : anIds)
            Step("Dispatch(" + std::to_string(nId) + ") = " +
                 std::to_string(pHandler->Dispatch(nId, static_cast<int>(nId % 100))));
        Step("Unregister(chat, 1002), then Dispatch(1002) = " +
             std::to_string((pHandler->Unregister(&chat, 1002u, 0u), pHandler->Dispatch(1002, 2))));
        m_e.pDestroyMyMsgHandler();
        Step("DestroyMyMsgHandler()");
        PrintJournals();
    }

    void Desktop()
    {
        std::cout << "\n== desktop size\n";
        char szLine[256];
        std::snprintf(szLine, sizeof(szLine),
                      "primary %ldx%ld, virtual desktop %ldx%ld, monitor under the cursor %ldx%ld",
                      m_e.pGetVirtualDesktopSize(1, 1, 0), m_e.pGetVirtualDesktopSize(0, 1, 0),
                      m_e.pGetVirtualDesktopSize(1, 0, 0), m_e.pGetVirtualDesktopSize(0, 0, 0),
                      m_e.pGetVirtualDesktopSize(1, 0, 1), m_e.pGetVirtualDesktopSize(0, 0, 1));
        Step(szLine);
        PrintJournals();
    }

    const Exports&            m_e;
    std::string               m_strOut;        // where the images go
    std::string               m_strShownOut;   // that folder as the user gave it
    const checker::LoadCounts m_counts;
    const demo::LabelFont&    m_font;
    int                       m_nImageFailures = 0;
    demo::DrawNotes           m_notes;         // what the labels' font could not draw
};


const char kFooter[] =
    "The images of the three screen modes (demo-mode0.png .. demo-mode2.png) go to the\n"
    "--out folder. Labels are drawn with the font given by --font (through FreeType; on\n"
    "Windows through GDI, the file added as a private font), and what it cannot draw with\n"
    "the default font (Windows: the system's SimSun, else a face that draws Chinese).\n"
    "\n"
    "The session runs on a scratch copy of what the client reads: the four data files\n"
    "and the regular files below ani/. A link is followed only when it stays within the\n"
    "client folder and leads to a file; FIFOs, devices and other links are not copied,\n"
    "and each path left out is listed.\n"
    "\n"
    "Exit status:\n"
    "  0  done\n"
    "  1  the session ran, but the hub could not be made or an image could not be written\n"
    "  2  usage error, no ini/ folder, a font that cannot be used, no scratch folder, or\n"
    "     the library or one of its exports cannot be found\n";

// Copies what the client reads into the scratch folder and lists, in the
// transcript, each path left out with what the client then does.
void CopyClient(const std::string& strFolder, toolsupport::ScratchFolder& scratch)
{
    const std::vector<std::string> vecDataFiles(std::begin(checker::kClientFiles),
                                                std::end(checker::kClientFiles));
    for (const toolsupport::CopyNote& note :
         toolsupport::CopyClientFolder(strFolder, vecDataFiles, scratch)) {
        std::string strLine = toolsupport::ShownName(note.strPath) + ": " + note.strWhy;
        if (note.bDataFile)
            strLine += std::string(": ") + checker::ConsequenceOfNoFile(note.strPath.c_str());
        else
            strLine += ": not copied, not followed";
        Step(strLine);
    }
}

// The labels' default font as messages name it: the build's font file, else
// the system face the session names.
std::string DefaultFontName()
{
    const std::string strFile = VEL_DEMO_FONT;
    return strFile.empty() ? demo::Shown(kSessionFontName) : strFile;
}

// Loads the labels' default font: the build's font file, else the system's
// face that the session names (or one that draws Chinese). True with strNote
// empty or saying which face took the named one's place; false with what is
// wrong in strNote.
bool LoadDefaultFont(demo::LabelFont& font, std::string& strNote)
{
    const std::string strFile = VEL_DEMO_FONT;
    std::string strWhy;
    strNote.clear();
    if (!strFile.empty()) {
        if (font.Load(strFile, demo::kLabelPixels, strWhy))
            return true;
        strNote = "font " + strFile + " " + strWhy;
        return false;
    }
    const bool bLoaded = font.LoadSystemFace(DefaultFontName(), demo::kLabelPixels, strWhy);
    strNote = bLoaded || strWhy.empty() ? strWhy : "font " + DefaultFontName() + ": " + strWhy;
    return bLoaded;
}

// "U+XXXX" for each code point, at most 24 of them and then how many more.
std::string CodeList(const std::set<unsigned int>& setCodes)
{
    std::string strList;
    size_t nShown = 0;
    for (unsigned int nCode : setCodes) {
        if (nShown == 24) {
            strList += " and " + std::to_string(setCodes.size() - nShown) + " more";
            break;
        }
        char szCode[16];
        std::snprintf(szCode, sizeof(szCode), "%sU+%04X", nShown == 0 ? "" : " ", nCode);
        strList += szCode;
        ++nShown;
    }
    return strList;
}

// Says which characters of the labels the font could not draw and what drew
// them instead (its fallback font, else the built-in ASCII font).
void ReportMissingGlyphs(const std::string& strFont, const demo::LabelFont& font,
                         const demo::DrawNotes& notes)
{
    if (notes.setNotInFont.empty())
        return;
    const std::string strMap = font.CharMapName();
    std::cerr << "vel_demo: font " << toolsupport::ShownName(strFont) << " cannot draw " << notes.setNotInFont.size()
              << " characters of the labels"
              << (strMap.empty() ? std::string() : " (its character map: " + strMap + ")") << ": "
              << CodeList(notes.setNotInFont) << "\n";
    std::set<unsigned int> setByFallback;
    for (unsigned int nCode : notes.setNotInFont)
        if (notes.setInNoFont.count(nCode) == 0)
            setByFallback.insert(nCode);
    // A system face is named as the system names it (it may stand in for the session's).
    const demo::LabelFont* pFallback = font.Fallback();
    const std::string strFallback = std::string(VEL_DEMO_FONT).empty() && pFallback != nullptr
                                        ? pFallback->FaceName()
                                        : DefaultFontName();
    if (!setByFallback.empty())
        std::cerr << "vel_demo: " << CodeList(setByFallback) << " drawn with the default font "
                  << toolsupport::ShownName(strFallback) << "\n";
    if (!notes.setInNoFont.empty())
        std::cerr << "vel_demo: " << CodeList(notes.setInNoFont)
                  << " drawn with the built-in ASCII font (\"?\" for all but ASCII)\n";
}

int RunDemo(int argc, char** argv)
{
    CLI::App app{"Plays the game client on a client folder and draws what it was asked to draw",
                 "vel_demo"};
    // Paths like /work/client are folders, not Windows-style options.
    app.allow_windows_style_options(false);
    // The parser's messages quote the arguments: shown escaped.
    app.failure_message([](const CLI::App* pApp, const CLI::Error& e) {
        return toolsupport::ShownMessage(CLI::FailureMessage::simple(pApp, e));
    });
    app.footer(kFooter);
    app.set_version_flag("--version", "vel_demo " VELLOGIC_VERSION_STRING);
    const fs::path programFolder = toolsupport::ProgramFolder(argv[0]);
    const demo::SampleClient sample = demo::DefaultClient(programFolder);
    std::string strFolder = sample.folder.string();
    std::string strOut = ".";
    std::string strLibrary;
    std::string strFont = VEL_DEMO_FONT;
    app.add_option("folder", strFolder, "the client folder (ini/ and ani/); default: the sample client");
    CLI::Option* pOut =
        app.add_option("--out", strOut, "folder for the images demo-mode0.png .. demo-mode2.png");
    CLI::Option* pLibrary = app.add_option("--library", strLibrary,
                   "the logic library (default: next to this program, else in ../lib)");
    CLI::Option* pFont =
        app.add_option("--font", strFont, "font file (TrueType, OpenType or a collection) for the labels");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    // An empty name is no file and no folder (it would mean the working folder or nothing).
    for (const CLI::Option* pNamed : {pOut, pFont}) {
        if (pNamed->count() > 0 && pNamed->as<std::string>().empty()) {
            std::cerr << "vel_demo: " << pNamed->get_name() << " needs a name, not an empty one\n";
            return 2;
        }
    }

    std::error_code ec;
    if (!fs::is_directory(fs::path(strFolder) / "ini", ec)) {
        std::cerr << toolsupport::ShownName(strFolder) << ": no ini/ folder there\n";
        return 2;
    }
    const std::string strShownOut = strOut;
    // A file, a dangling link or a path through a file is no folder for the
    // images: refused before the session, not found out at each image.
    fs::create_directories(strOut, ec);
    if (!ec && !fs::is_directory(strOut, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (!ec)
        strOut = fs::absolute(strOut, ec).string();
    if (ec) {
        std::cerr << "vel_demo: --out " << toolsupport::ShownName(strShownOut) << ": " << ec.message() << "\n";
        return 2;
    }
    const std::string strClient = fs::absolute(strFolder, ec).string();
    if (ec) {
        std::cerr << "vel_demo: " << toolsupport::ShownName(strFolder) << ": " << ec.message() << "\n";
        return 2;
    }
    // An empty --library names no file: a usage error, not the default.
    if (pLibrary->count() > 0 && strLibrary.empty()) {
        std::cerr << "vel_demo: --library: an empty path names no library\n";
        return 2;
    }
    if (strLibrary.empty())
        strLibrary = demo::DefaultLibrary(programFolder).string();
    else
        strLibrary = fs::absolute(strLibrary, ec).string();
    demo::LabelFont font;
    demo::LabelFont defaultFont;   // what a named font lacks is drawn with it
    std::string strWhy;
    // A font named on the command line must be usable; without one the
    // default font is used when it is there.
    if (pFont->count() > 0) {
        if (!font.Load(strFont, demo::kLabelPixels, strWhy)) {
            std::cerr << "vel_demo: font " << toolsupport::ShownName(strFont) << " " << strWhy << "\n";
            return 2;
        }
        if (LoadDefaultFont(defaultFont, strWhy))
            font.SetFallback(&defaultFont);
    } else {
        if (!LoadDefaultFont(font, strWhy))
            std::cerr << "vel_demo: " << strWhy << ": labels fall back to ASCII\n";
        else if (!strWhy.empty())
            std::cerr << "vel_demo: " << strWhy << "\n";
        // Messages name the font file, or the system face that draws.
        strFont = std::string(VEL_DEMO_FONT).empty() && font.IsLoaded() ? font.FaceName()
                                                                       : DefaultFontName();
    }

    std::cout << "== client folder "
              << toolsupport::ShownName(strFolder == sample.folder.string() ? sample.strShown : strFolder)
              << "\n";
    // The session runs on a scratch copy, so the debug log never lands in the client folder.
    toolsupport::ScratchFolder scratch("vel-demo-");
    CopyClient(strClient, scratch);
    // What each file gives the client, read the way the client reads it; the
    // read may log, and the session's log starts empty.
    const checker::LoadCounts counts = checker::CountLoaded();
    fs::remove_all("debug", ec);
    demo::TakeHostJournals();

    std::cout << "== loading the logic library "
              << toolsupport::ShownName(fs::path(strLibrary).filename().string()) << "\n";
    // The loader opens what it is given and would wait on a FIFO.
    if (!fs::is_regular_file(strLibrary, ec)) {
        std::cerr << "cannot load " << toolsupport::ShownName(strLibrary) << ": not a regular file\n";
        return 2;
    }
    demo::LibraryLoader lib;
    if (!lib.Open(strLibrary)) {
        std::cerr << "cannot load " << toolsupport::ShownName(strLibrary) << ": "
                  << toolsupport::ShownName(lib.Error()) << "\n";
        return 2;
    }
    Exports exports;
    std::cout << "== exports, found by name\n";
    if (!FindExports(lib, exports)) {
        std::cerr << "the library lacks an export\n";
        return 2;
    }
    PrintLegend();
    Session session(exports, strOut, strShownOut, counts, font);
    const int nStatus = session.Run();
    ReportMissingGlyphs(strFont, font, session.Notes());
    std::cout << "\n== images: demo-mode0.png, demo-mode1.png, demo-mode2.png in "
              << toolsupport::ShownName(strShownOut) << "\n";
    return nStatus;
}

} // namespace

int main(int argc, char** argv)
{
    toolsupport::UseLfLineEnds();   // the same transcript bytes from every build
    return toolsupport::RunGuarded("vel_demo", argc, [&] { return RunDemo(argc, argv); });
}
