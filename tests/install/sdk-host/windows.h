// What the SDK's sample host and the public headers take from <windows.h>,
// declared as the Windows SDK declares it, for a build without one
// (tests/install/windows.sh builds the sample with clang-cl on Linux).
#pragma once

typedef unsigned long DWORD;
typedef int           BOOL;
typedef void*         HANDLE;
typedef const char*   LPCSTR;
typedef struct HINSTANCE__* HMODULE;
typedef int(__stdcall* FARPROC)();

typedef struct tagRECT {
    long left;
    long top;
    long right;
    long bottom;
} RECT;

#define STD_OUTPUT_HANDLE ((DWORD)-11)

extern "C" {
__declspec(dllimport) HMODULE __stdcall GetModuleHandleA(LPCSTR lpModuleName);
__declspec(dllimport) FARPROC __stdcall GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
__declspec(dllimport) HANDLE  __stdcall GetStdHandle(DWORD nStdHandle);
__declspec(dllimport) BOOL    __stdcall WriteFile(HANDLE hFile, const void* lpBuffer,
                                                  DWORD nNumberOfBytesToWrite,
                                                  DWORD* lpNumberOfBytesWritten, void* lpOverlapped);
__declspec(dllimport) void    __stdcall ExitProcess(unsigned int uExitCode);
}
