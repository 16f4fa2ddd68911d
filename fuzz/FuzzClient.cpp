// The whole client on arbitrary data files: one input cut into the four data
// files and a list of calls; the hub created in the process's own folder, the
// calls made through the exports, the hub destroyed. Nothing may crash, write
// out of bounds or leak, whatever the files hold.
//
// Input: effect table 1024 | effect table 800 | change list | selection |
// calls, separated by "\n=====\n". Each line of the calls part is one call:
//   m<n>        SetScreenMode(n)          a<file>|<title>   GetAni
//   e<name>     AddEffect on a new effect x<name>           Op6 (all substitutes)
//   f<name>     FindEffectIndex           p<n> w<n> n<n>    player, pet, NPC face
//   l c r       Load, Clear, Reload       g<n>              SetLogAdded(n)
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <vellogic/My3DEffect.h>
#include <vellogic/MyAni.h>
#include <vellogic/VelLogic.h>

#include "fuzz/FuzzSupport.h"
#include "standin/3d/Standin3D.h"
#include "standin/data/StandinData.h"
#include "standin/graphics/StandinGraphics.h"

namespace {

const char* const kFiles[] = {
    "ini/My3DEffect1024.ini", "ini/My3DEffect800.ini", "ini/EffectChange.ini",
    "ini/AniSelection.ini",
};
const size_t kMaxCalls = 48;

// Animations the stand-in data library serves, set up once per process.
void SetUpAnimations()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    const CMySize aSizes[] = { { 64, 80 }, { 48, 60 } };
    const char* const kFaceFiles[] = { "ani/PlayerFace.Ani", "ani/WardkinFace.ani",
                                       "ani/NpcFace.Ani" };
    for (const char* pszFile : kFaceFiles) {
        for (const char* pszTitle : { "Face1", "Face1s", "Face2", "Face2s", "Face3" })
            StandinAddAni(pszFile, pszTitle, aSizes, 2);
    }
    StandinAddAni("ani/Walk.ani", "Walk", aSizes, 1);
}

// Draws through a handle and reads it back.
void UseHandle(CMyAni ani)
{
    CMySize size = {};
    ani.GetRealSize(size);
    (void)ani.GetOffset();
    (void)ani.IsValid();
    ani.Show(0, 10, 20, 0, 0);
    (void)ani.GetSize(0u);
    (void)ani.GetFrameAmount();
}

// A number after a call's letter (0 when there is none).
int NumberOf(const std::string& strLine)
{
    return std::atoi(strLine.c_str() + 1);
}

// Makes one call as its line says.
void Call(IVelLogic* pLogic, const std::string& strLine)
{
    if (strLine.empty())
        return;
    std::string strArg = strLine.substr(1);
    IMyAniMgr* pMgr = QueryMyAniMgr();
    switch (strLine[0]) {
    case 'm': pLogic->SetScreenMode(NumberOf(strLine)); break;
    case 'g': pLogic->SetLogAdded(NumberOf(strLine)); break;
    case 'l': pLogic->Load(); break;
    case 'c': pLogic->Clear(); break;
    case 'r': if (pMgr != nullptr) pMgr->Reload(); break;
    case 'a':
        if (pMgr != nullptr) {
            size_t nBar = strArg.find('|');
            std::string strFile = "ani/" + strArg.substr(0, nBar);
            std::string strTitle = nBar == std::string::npos ? "" : strArg.substr(nBar + 1);
            UseHandle(pMgr->GetAni(strFile.c_str(), strTitle.c_str(), 0));
        }
        break;
    case 'p': if (pMgr != nullptr) UseHandle(pMgr->GetPlayerFace(NumberOf(strLine), 0)); break;
    case 'w': if (pMgr != nullptr) UseHandle(pMgr->GetPetFace(NumberOf(strLine), 0)); break;
    case 'n': if (pMgr != nullptr) UseHandle(pMgr->GetNpcFace(NumberOf(strLine), 0)); break;
    case 'e':
    case 'x':
    case 'f': {
        IMy3DEffect* pEffect = My3DEffectCreate();
        if (pEffect == nullptr)
            break;
        if (strLine[0] == 'e') {
            pEffect->AddEffect(strArg.c_str(), 0);
            pEffect->Op3(1, 2, 3);
        } else if (strLine[0] == 'x') {
            pEffect->AddEffect(strArg.c_str(), 0);
            pEffect->Op6(strArg.c_str());
        } else {
            pEffect->AddEffectEx(strArg.c_str(), 1);
            pEffect->FindEffectIndex(strArg.c_str());
        }
        pEffect->Release();
        break;
    }
    default: break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    fuzzsupport::FreshFolder folder;
    fuzzsupport::UseMemoryFiles();
    SetUpAnimations();
    std::vector<std::string> parts = fuzzsupport::SplitInput(pData, nSize, "\n=====\n", 5);
    for (size_t i = 0; i < 4; ++i) {
        if (i < parts.size())
            fuzzsupport::PutFile(kFiles[i], reinterpret_cast<const std::uint8_t*>(parts[i].data()),
                                 parts[i].size());
        else
            fuzzsupport::DropFile(kFiles[i]);
    }

    IVelLogic* pLogic = QueryVelLogic();
    if (pLogic != nullptr) {
        // A few calls every time, then those the input lists.
        Call(pLogic, "pl");
        Call(pLogic, "a" + std::string("PlayerFace.Ani|Face1"));
        Call(pLogic, "eFace1");
        std::vector<std::string> calls =
            parts.size() == 5 ? fuzzsupport::SplitInput(
                                    reinterpret_cast<const std::uint8_t*>(parts[4].data()),
                                    parts[4].size(), "\n", kMaxCalls + 1)
                              : std::vector<std::string>();
        for (size_t i = 0; i < calls.size() && i < kMaxCalls; ++i)
            Call(pLogic, calls[i]);
        Call(pLogic, "m1");
        Call(pLogic, "w2");
        Call(pLogic, "n3");
    }
    DestroyVelLogic();

    // The stand-ins journal every call: keep them from growing over the run.
    StandinDataJournal().Clear();
    Standin3DJournal().Clear();
    StandinGraphicsClear();
    return 0;
}
