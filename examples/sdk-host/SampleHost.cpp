// A host that tries the library outside the game: it links VelLogic.lib,
// asks QueryVelLogic for the hub, makes a few calls (a setting or two, the
// client's data files, a point scaled, a text drawn, a 3D effect object made
// and given an effect) and prints what the host's three libraries were asked
// on the way. Beside it lie VelLogic.dll and the SDK's stand-ins for the
// host's libraries (samples/standins/), which record every call; the game's
// own libraries record nothing and the sample says so.
//
// It needs no C runtime, only kernel32 (CMakeLists.txt builds it so, with
// MSVC or clang-cl), so that what it prints comes from the library alone.
#include <vellogic/VelLogicAll.h>
#include <vellogic/Version.h>

#include <windows.h>

namespace {

// A stand-in's journal as text: lines, each ended by a newline (at most
// uSize - 1 bytes and a zero); the journal is emptied. Returns the whole length.
using TakeJournalText = unsigned(__cdecl*)(char* pszOut, unsigned uSize);

// Returns the length of a zero-terminated text.
unsigned TextLength(const char* psz)
{
    unsigned n = 0;
    while (psz[n] != 0)
        ++n;
    return n;
}

// Writes a text to standard output.
void Print(const char* psz)
{
    DWORD dwWritten = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), psz, TextLength(psz), &dwWritten, nullptr);
}

// Writes a number to standard output.
void PrintNumber(long nValue)
{
    char sz[16];
    int  i = 15;
    sz[i] = 0;
    unsigned long uValue = nValue < 0 ? 0ul - static_cast<unsigned long>(nValue)
                                      : static_cast<unsigned long>(nValue);
    do {
        sz[--i] = static_cast<char>('0' + uValue % 10);
        uValue /= 10;
    } while (uValue != 0);
    if (nValue < 0)
        sz[--i] = '-';
    Print(sz + i);
}

// Prints what one of the host's libraries was asked since the last time,
// each line indented; says so when the library keeps no journal.
void PrintJournal(const char* pszLibrary, const char* pszTake)
{
    Print(pszLibrary);
    Print(" was asked:\n");
    HMODULE hLib = GetModuleHandleA(pszLibrary);
    TakeJournalText pfnTake =
        hLib ? reinterpret_cast<TakeJournalText>(GetProcAddress(hLib, pszTake)) : nullptr;
    if (pfnTake == nullptr) {
        Print("  (not the SDK's stand-in: no journal)\n");
        return;
    }
    char szText[2048];   // below a page: no stack probe, which needs the C runtime
    const unsigned uWhole = pfnTake(szText, sizeof(szText));
    const char* pszLine = szText;
    for (char* p = szText; *p != 0; ++p) {
        if (*p == '\n') {
            *p = 0;
            Print("  ");
            Print(pszLine);
            Print("\n");
            pszLine = p + 1;
        }
    }
    if (uWhole >= sizeof(szText))
        Print("  (more lines than shown)\n");
}

// Prints the three libraries' journals.
void PrintJournals()
{
    PrintJournal("Host3D.dll", "Standin3DTakeJournalText");
    PrintJournal("HostData.dll", "StandinDataTakeJournalText");
    PrintJournal("HostGraphics.dll", "StandinGraphicsTakeJournalText");
}

} // namespace

// The entry point (no C runtime: CMakeLists.txt names it).
extern "C" void __cdecl SampleMain()
{
    IVelLogic* pLogic = QueryVelLogic();
    if (pLogic == nullptr) {
        Print("QueryVelLogic gave no hub\n");
        ExitProcess(1);
    }
    Print("VelLogic ");
    Print(VELLOGIC_VERSION_STRING);
    Print(": font ");
    PrintNumber(pLogic->GetFontSize());
    Print(", screen mode ");
    PrintNumber(pLogic->GetScreenMode());
    Print("\n");

    // The client's data files, from the working folder (none is fine).
    pLogic->Load();
    // Screen mode 2 scales points by 5/4.
    pLogic->SetScreenMode(2);
    CMyPos pos = {100, 200};
    pLogic->ScalePoint(&pos, false);
    Print("(100, 200) in screen mode 2: (");
    PrintNumber(pos.x);
    Print(", ");
    PrintNumber(pos.y);
    Print(")\n");
    // Text goes to the graphics library with the hub's font.
    CMyPos posStyle = {0, 0};
    CMySize size = MyShowStringEx(10, 20, 0x00FFFFFFul, "Hello", nullptr, 0, 0, RENDER_TEXT_PLAIN, 0,
                                  posStyle);
    Print("\"Hello\" drawn ");
    PrintNumber(size.iWidth);
    Print(" x ");
    PrintNumber(size.iHeight);
    Print("\n");
    // A 3D effect object: the library passes it on to the 3D library's own.
    IMy3DEffect* pEffect = My3DEffectCreate();
    if (pEffect != nullptr) {
        Print("effect \"fire\" added as ");
        PrintNumber(pEffect->AddEffect("fire", 3));
        Print("\n");
        pEffect->Release();
    }
    PrintJournals();

    pLogic->Release();
    Print("done\n");
    ExitProcess(0);
}
