// The demo's loader on Linux: dlopen and dlsym, Itanium-mangled names.
#include "tools/demo/LibraryLoader.h"

#include <dlfcn.h>

namespace demo {

// The handle is null if Open was not called or failed, so there is nothing to close. Pointers
// obtained from Find must not be used after this.
LibraryLoader::~LibraryLoader()
{
    if (m_pHandle != nullptr)
        dlclose(m_pHandle);
}

bool LibraryLoader::Open(const std::string& strPath)
{
    // RTLD_NOW resolves undefined symbols here, so a missing dependency fails in Open and not at a
    // later call.
    m_pHandle = dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_pHandle == nullptr) {
        // dlerror clears its message as it returns it, so it is called once and the result kept.
        const char* pszError = dlerror();
        m_strError = pszError != nullptr ? pszError : "dlopen failed";
    }
    return m_pHandle != nullptr;
}

void* LibraryLoader::Find(const char* pszName) const
{
    // A null handle must not reach dlsym: glibc takes it as RTLD_DEFAULT and would search the
    // whole process.
    return m_pHandle != nullptr ? dlsym(m_pHandle, pszName) : nullptr;
}

const char* LibraryFileName()
{
    return VEL_DEMO_LIBRARY_FILE;
}

const ExportName* ExportNames()
{
    // The number is the length of the name after it: 13 for QueryVelLogic.
    static const ExportName s_names[] = {
        {Export::QueryVelLogic, "_Z13QueryVelLogicv"},
        {Export::DestroyVelLogic, "_Z15DestroyVelLogicv"},
        {Export::My3DEffectCreate, "_Z16My3DEffectCreatev"},
        {Export::QueryMyAniMgr, "_Z13QueryMyAniMgrv"},
        {Export::QueryMyMsgHandler, "_Z17QueryMyMsgHandlerv"},
        {Export::DestroyMyMsgHandler, "_Z19DestroyMyMsgHandlerv"},
        {Export::GetVirtualDesktopSize, "_Z21GetVirtualDesktopSizeiii"},
        {Export::MyShowStringEx, "MyShowStringEx"},
        {Export::MyShowGUIStringEx, "MyShowGUIStringEx"},
        {Export::MyShowTString, "MyShowTString"},
        {Export::MyCalcuTextExtent, "MyCalcuTextExtent"},
        {Export::AniIsValid, "_ZN6CMyAni7IsValidEv"},
        {Export::AniGetRealSize, "_ZN6CMyAni11GetRealSizeER7CMySize"},
        {Export::AniGetOffset, "_ZN6CMyAni9GetOffsetEv"},
        {Export::AniShow, "_ZNK6CMyAni4ShowEjiiim"},
        {Export::AniDestroy, "_ZN6CMyAniD1Ev"},
        {Export::Count, nullptr},
    };
    return s_names;
}

} // namespace demo
