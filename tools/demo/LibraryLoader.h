// Loads the logic library the way the game does: at run time, by file name,
// with every export found by its exported name. The operating system's part
// lives in posix/ and win32/, picked by the build.
#pragma once

#include <filesystem>
#include <string>

namespace demo {

// Every export the demo calls, in the order of ExportNames().
enum class Export {
    QueryVelLogic, DestroyVelLogic, My3DEffectCreate, QueryMyAniMgr, QueryMyMsgHandler,
    DestroyMyMsgHandler, GetVirtualDesktopSize, MyShowStringEx, MyShowGUIStringEx,
    MyShowTString, MyCalcuTextExtent, AniIsValid, AniGetRealSize, AniGetOffset, AniShow,
    AniDestroy, Count
};

// The names an export may carry in this build's library, tried in order.
struct ExportName {
    Export      what;
    const char* pszName;
};

class LibraryLoader {
public:
                LibraryLoader() = default;
                ~LibraryLoader();                           // unloads
                LibraryLoader(const LibraryLoader&) = delete;
    LibraryLoader& operator=(const LibraryLoader&) = delete;

    bool        Open(const std::string& strPath);           // false: see Error()
    void*       Find(const char* pszName) const;            // null when not exported
    std::string Error() const { return m_strError; }

private:
    void*       m_pHandle = nullptr;
    std::string m_strError;
};

// The library's file name in this build: the name the library is loaded by
// at run time ("libvellogic.so.0", "VelLogic.dll").
const char*       LibraryFileName();
// The candidate export names, ended by an entry with a null name.
const ExportName* ExportNames();

} // namespace demo
