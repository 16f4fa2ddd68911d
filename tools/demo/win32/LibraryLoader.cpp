// The demo's loader on Windows: LoadLibraryA and GetProcAddress. The library
// exports MSVC-decorated names (derived by compiling the public headers with
// clang in MSVC mode); a library built without that export list carries only
// the compiler's own names, which are tried second.
#include "tools/demo/LibraryLoader.h"

#include <windows.h>

namespace demo {

// Unloading makes the addresses handed out by Find stale, so the loader must outlive their use.
LibraryLoader::~LibraryLoader()
{
    if (m_pHandle != nullptr)
        FreeLibrary(static_cast<HMODULE>(m_pHandle));
}

bool LibraryLoader::Open(const std::string& strPath)
{
    m_pHandle = reinterpret_cast<void*>(LoadLibraryA(strPath.c_str()));
    // GetLastError is read straight after the failed load, before another API call can replace the
    // code. A missing module, code 126, gives "LoadLibrary failed with error 126".
    if (m_pHandle == nullptr)
        m_strError = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return m_pHandle != nullptr;
}

void* LibraryLoader::Find(const char* pszName) const
{
    // The caller sees the same null for an unopened library as for a name that is not exported.
    if (m_pHandle == nullptr)
        return nullptr;
    // The cast drops the signature, so the caller must restore the exact type and calling
    // convention before calling.
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m_pHandle), pszName));
}

const char* LibraryFileName()
{
    return VEL_DEMO_LIBRARY_FILE;
}

const ExportName* ExportNames()
{
    // An Export value may fill two rows, so it is not an index into the table: QueryVelLogic has
    // rows 0 and 1. Keep the decorated name first in each pair. Both spellings encode the
    // parameters, so a changed signature needs both edited: in Show, IHHHK and jiiim each mean
    // unsigned int, three ints and unsigned long.
    static const ExportName s_names[] = {
        {Export::QueryVelLogic, "?QueryVelLogic@@YAPAVIVelLogic@@XZ"},
        {Export::QueryVelLogic, "_Z13QueryVelLogicv"},
        {Export::DestroyVelLogic, "?DestroyVelLogic@@YAXXZ"},
        {Export::DestroyVelLogic, "_Z15DestroyVelLogicv"},
        {Export::My3DEffectCreate, "?My3DEffectCreate@@YAPAVIMy3DEffect@@XZ"},
        {Export::My3DEffectCreate, "_Z16My3DEffectCreatev"},
        {Export::QueryMyAniMgr, "?QueryMyAniMgr@@YAPAVIMyAniMgr@@XZ"},
        {Export::QueryMyAniMgr, "_Z13QueryMyAniMgrv"},
        {Export::QueryMyMsgHandler, "?QueryMyMsgHandler@@YAPAVIMyMsgHandler@@XZ"},
        {Export::QueryMyMsgHandler, "_Z17QueryMyMsgHandlerv"},
        {Export::DestroyMyMsgHandler, "?DestroyMyMsgHandler@@YAXXZ"},
        {Export::DestroyMyMsgHandler, "_Z19DestroyMyMsgHandlerv"},
        {Export::GetVirtualDesktopSize, "?GetVirtualDesktopSize@@YAJHHH@Z"},
        {Export::GetVirtualDesktopSize, "_Z21GetVirtualDesktopSizeiii"},
        {Export::MyShowStringEx, "MyShowStringEx"},
        {Export::MyShowGUIStringEx, "MyShowGUIStringEx"},
        {Export::MyShowTString, "MyShowTString"},
        {Export::MyCalcuTextExtent, "MyCalcuTextExtent"},
        {Export::AniIsValid, "?IsValid@CMyAni@@QAEHXZ"},
        {Export::AniIsValid, "_ZN6CMyAni7IsValidEv"},
        {Export::AniGetRealSize, "?GetRealSize@CMyAni@@QAEHAAUCMySize@@@Z"},
        {Export::AniGetRealSize, "_ZN6CMyAni11GetRealSizeER7CMySize"},
        {Export::AniGetOffset, "?GetOffset@CMyAni@@QAEABUCMyPos@@XZ"},
        {Export::AniGetOffset, "_ZN6CMyAni9GetOffsetEv"},
        {Export::AniShow, "?Show@CMyAni@@QBEHIHHHK@Z"},
        {Export::AniShow, "_ZNK6CMyAni4ShowEjiiim"},
        {Export::AniDestroy, "??1CMyAni@@UAE@XZ"},
        {Export::AniDestroy, "_ZN6CMyAniD1Ev"},
        {Export::Count, nullptr},
    };
    // The array's length is lost in the returned pointer, so the Export::Count row with its null
    // name marks the end and must stay last.
    return s_names;
}

} // namespace demo
