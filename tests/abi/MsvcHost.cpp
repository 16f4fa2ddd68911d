// A host built as the game client is: compiled by clang in MSVC mode against
// the public headers, linked by lld-link against the MSVC import library of
// VelLogic.dll, without any C runtime. It calls every export and every slot
// of every exported interface with MSVC's conventions and checks the
// answers; it prints each mismatch and exits with the number of them.
#include <vellogic/VelLogicAll.h>

// The host's own animation and bitmap classes, as its data and graphics
// libraries build them with MSVC (defined here, not imported).
#define HOST_BUILDING_GRAPHICS
#include "host/HostData.h"
#include "host/HostGraphics.h"

#include "VelLogic.names.h"     // every MSVC export name, from the build

extern "C" {
__declspec(dllimport) void* __stdcall LoadLibraryA(const char* pszName);
__declspec(dllimport) void* __stdcall GetProcAddress(void* hModule, const char* pszName);
__declspec(dllimport) void  __stdcall ExitProcess(unsigned int uCode);
__declspec(dllimport) void* __stdcall GetStdHandle(unsigned long dwWhich);
__declspec(dllimport) int   __stdcall WriteFile(void* hFile, const void* pData, unsigned long dwSize,
                                                unsigned long* pdwWritten, void* pOverlapped);
__declspec(dllimport) void* __stdcall CreateFileA(const char* pszName, unsigned long dwAccess,
                                                  unsigned long dwShare, void* pSecurity,
                                                  unsigned long dwDisposition, unsigned long dwFlags,
                                                  void* hTemplate);
__declspec(dllimport) int   __stdcall CloseHandle(void* hObject);
__declspec(dllimport) int   __stdcall CreateDirectoryA(const char* pszName, void* pSecurity);
__declspec(dllimport) int   __stdcall GetSystemMetrics(int nIndex);

// What the compiler may call for copies and clears of records.
void* memset(void* pDest, int nValue, unsigned int uSize)
{
    unsigned char* p = static_cast<unsigned char*>(pDest);
    for (unsigned int i = 0; i < uSize; ++i)
        p[i] = static_cast<unsigned char>(nValue);
    return pDest;
}
void* memcpy(void* pDest, const void* pSrc, unsigned int uSize)
{
    unsigned char*       pTo   = static_cast<unsigned char*>(pDest);
    const unsigned char* pFrom = static_cast<const unsigned char*>(pSrc);
    for (unsigned int i = 0; i < uSize; ++i)
        pTo[i] = pFrom[i];
    return pDest;
}
int _purecall();
}

// The placement form of new, which the C runtime would otherwise supply.
void* operator new(unsigned int, void* pWhere) noexcept
{
    return pWhere;
}

// Arrays come from the C runtime the library frees them with (msvcrt.dll).
using CrtAlloc = void*(__cdecl*)(unsigned int);
CrtAlloc g_pfnMalloc = nullptr;
void* operator new[](unsigned int uSize)
{
    return g_pfnMalloc(uSize);
}

namespace {

const unsigned long kStdOutput   = static_cast<unsigned long>(-11);
const unsigned long kGenericWrite = 0x40000000;
const unsigned long kCreateAlways = 2;
void* const         kInvalidHandle = reinterpret_cast<void*>(-1);

int g_nChecks   = 0;
int g_nFailures = 0;

// Returns the length of a zero-terminated text.
unsigned int TextLength(const char* psz)
{
    unsigned int n = 0;
    while (psz[n] != 0)
        ++n;
    return n;
}

// Returns whether two texts are equal (null equals only null).
bool SameText(const char* pszA, const char* pszB)
{
    if (pszA == nullptr || pszB == nullptr)
        return pszA == pszB;
    unsigned int i = 0;
    for (; pszA[i] != 0 && pszA[i] == pszB[i]; ++i) {
    }
    return pszA[i] == pszB[i];
}

// Writes a text to standard output.
void Print(const char* psz)
{
    unsigned long dwWritten = 0;
    WriteFile(GetStdHandle(kStdOutput), psz, TextLength(psz), &dwWritten, nullptr);
}

// Writes a signed number to standard output.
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

// Counts a check; prints it when it failed.
void Check(bool bOk, const char* pszWhat, int nLine)
{
    ++g_nChecks;
    if (bOk)
        return;
    ++g_nFailures;
    Print("FAIL line ");
    PrintNumber(nLine);
    Print(": ");
    Print(pszWhat);
    Print("\n");
}

#define CHECK(cond) Check((cond), #cond, __LINE__)

// Returns whether a size holds the two extents.
bool IsSize(CMySize size, int nWidth, int nHeight)
{
    return size.iWidth == nWidth && size.iHeight == nHeight;
}

// Writes a file below the working directory; false when it cannot.
bool WriteTextFile(const char* pszName, const char* pszText)
{
    void* hFile = CreateFileA(pszName, kGenericWrite, 0, nullptr, kCreateAlways, 0, nullptr);
    if (hFile == kInvalidHandle)
        return false;
    unsigned long dwWritten = 0;
    int bOk = WriteFile(hFile, pszText, TextLength(pszText), &dwWritten, nullptr);
    CloseHandle(hFile);
    return bOk != 0 && dwWritten == TextLength(pszText);
}

// Every export resolves by its MSVC name, to the entry the import library links.
void CheckExportNames(void* hLib)
{
    for (const char* pszName : kMsvcExportNames) {
        if (GetProcAddress(hLib, pszName) == nullptr) {
            Check(false, "export missing", __LINE__);
            Print("  missing: ");
            Print(pszName);
            Print("\n");
        }
    }
    CHECK(GetProcAddress(hLib, "?QueryVelLogic@@YAPAVIVelLogic@@XZ") ==
          reinterpret_cast<void*>(&QueryVelLogic));
    CHECK(GetProcAddress(hLib, "MyCalcuTextExtent") == reinterpret_cast<void*>(&MyCalcuTextExtent));
}

// The hub's defaults and every setter and getter of IVelLogic.
void CheckHub()
{
    IVelLogic* pLogic = QueryVelLogic();
    CHECK(pLogic != nullptr);
    if (pLogic == nullptr)
        return;
    CHECK(QueryVelLogic() == pLogic);
    CHECK(pLogic->GetScreenMode() == 0);
    CHECK(pLogic->GetFontSize() == 14);
    CHECK(SameText(pLogic->GetFontName(), ""));
    CHECK(pLogic->GetTextOption() == 0);
    CHECK(SameText(pLogic->GetTag(), "Default"));
    CHECK(pLogic->GetTagValue() == 2);
    int bStyle = 7;
    unsigned long dwStyle = 0;
    pLogic->GetTextStyle(&bStyle, &dwStyle);
    CHECK(bStyle == 0 && dwStyle == 0xFF000000ul);

    CHECK(pLogic->SetChangeValue(9) == 9);
    CHECK(pLogic->SetTextOption(3) == 3);
    CHECK(pLogic->GetTextOption() == 3);
    CHECK(pLogic->SetFontSize(12) == 12);
    CHECK(pLogic->GetFontSize() == 12);
    pLogic->SetFontName("Courier");
    pLogic->SetFontName("");
    CHECK(SameText(pLogic->GetFontName(), "Courier"));
    CHECK(pLogic->SetLogAdded(0) == 0);
    pLogic->SetTextStyle(5, 0x80FFFFFFul);
    pLogic->SetTextStyle(0, 0x12345678ul);
    pLogic->GetTextStyle(&bStyle, &dwStyle);
    CHECK(bStyle == 0 && dwStyle == 0x80FFFFFFul);
    pLogic->SetTextStyle(1, 0x80FFFFFFul);
    pLogic->GetTextStyle(&bStyle, &dwStyle);
    CHECK(bStyle == 1 && dwStyle == 0x80FFFFFFul);
    pLogic->SetTag("Mark");
    pLogic->SetTag(nullptr);
    CHECK(SameText(pLogic->GetTag(), "Mark"));
    CHECK(pLogic->SetTagValue(-1) == -1);
    CHECK(pLogic->SetTagValue(0) == 0);
    CHECK(pLogic->GetTagValue() == 0);
    pLogic->SetMark(1, 2, 3);
    int nA = 0;
    int nB = 0;
    CHECK(pLogic->GetMark(&nA, &nB) == 3 && nA == 1 && nB == 2);
    pLogic->ClearMark();
    CHECK(pLogic->GetMark(&nA, &nB) == 0 && nA == 1 && nB == 2);
    pLogic->SetMark(4, 5, 6);
    pLogic->ResetMark();
    CHECK(pLogic->GetMark(&nA, &nB) == 0 && nA == 4 && nB == 5);

    // Conversion is active in mode 2 only; the bool argument takes one stack word.
    CMyPos pos = {100, 200};
    pLogic->ScalePoint(&pos, false);
    CHECK(pos.x == 100 && pos.y == 200);
    pLogic->SetScreenMode(3);
    CHECK(pLogic->GetScreenMode() == 0);
    pLogic->SetScreenMode(2);
    CHECK(pLogic->GetScreenMode() == 2);
    pLogic->ScalePoint(&pos, false);
    CHECK(pos.x == 125 && pos.y == 250);
    CMyPos posNegative = {-3, 7};
    pLogic->ScalePoint(&posNegative, false);
    CHECK(posNegative.x == -3 && posNegative.y == 8);
    pLogic->ScalePoint(&pos, true);
    CHECK(pos.x == 100 && pos.y == 200);
    RECT rect = {100, 100, 300, 150};
    pLogic->ScaleRect(&rect, false);
    CHECK(rect.left == 125 && rect.top == 125 && rect.right == 325 && rect.bottom == 175);
    RECT rectShrink = {1024, 768, 1100, 800};
    pLogic->ScaleRect(&rectShrink, true);
    CHECK(rectShrink.left == 819 && rectShrink.top == 614 && rectShrink.right == 895 &&
          rectShrink.bottom == 646);
    pLogic->ScaleRect(nullptr, true);
    pLogic->SetScreenMode(0);

    // Registry and directories: made and read back through the hub.
    CHECK(pLogic->MakeDirectory("abi-dir/inner"));
    const unsigned char abValue[4] = {1, 2, 3, 4};
    unsigned char abRead[4] = {0, 0, 0, 0};
    CHECK(pLogic->WriteRegValue("Software\\VelLogicAbiTest", "Value", abValue, 4, 3) == 1);
    CHECK(pLogic->ReadRegValue("Software\\VelLogicAbiTest", "Value", abRead, 4) == 1);
    CHECK(abRead[0] == 1 && abRead[3] == 4);

    CHECK(pLogic->Load() == 1);
    pLogic->Clear();
    CHECK(pLogic->Load() == 1);
}

// An effect add is substituted by the current table and reaches the host;
// every slot of IMy3DEffect is called; without a store names pass through.
void CheckEffect()
{
    IMy3DEffect* pEffect = My3DEffectCreate();
    CHECK(pEffect != nullptr);
    if (pEffect == nullptr)
        return;
    int nIndex = pEffect->AddEffect("AbiSpark", 5);
    CHECK(nIndex >= 0);
    CHECK(pEffect->FindEffectIndex("AbiFlame") == nIndex);     // the host holds the substitute
    CHECK(pEffect->FindEffectIndex("AbiSpark") == -1);
    int nIndexEx = pEffect->AddEffectEx("AbiSpark", 6);
    CHECK(nIndexEx >= 0 && nIndexEx != nIndex);

    // Every other slot with its own argument count. The stand-in's operation N
    // answers 1000 * N plus its first argument: a slot or an argument out of
    // place shows in the answer, a wrong stack clean-up in the checks after it.
    CHECK(pEffect->Op1() == 1000);
    CHECK(pEffect->Op2() == 2000);
    CHECK(pEffect->Op3(3, 2, 1) == 3003);
    CHECK(pEffect->Op5(5) == 5005);
    pEffect->Op6("AbiSpark");
    CHECK(pEffect->Op7(7) == 7007);
    CHECK(pEffect->Op8(8) == 8008);
    CHECK(pEffect->Op9(9, 2) == 9009);
    CHECK(pEffect->Op10(10, 2) == 10010);
    CHECK(pEffect->Op11(11, 2, 3, 4, 5) == 11011);
    CHECK(pEffect->Op12(12, 2, 3, 4, 5) == 12012);
    CHECK(pEffect->Op13(13, 2, 3, 4, 5) == 13013);
    CHECK(pEffect->Op14(14, 2) == 14014);
    CHECK(pEffect->Op15(15, 2) == 15015);
    CHECK(pEffect->Op16() == 16000);
    CHECK(pEffect->SetEffectOffset(17, 2, 3, nIndex) == 17017);
    CHECK(pEffect->Op18(18) == 18018);
    CHECK(pEffect->Op19(19) == 19019);
    CHECK(pEffect->Op20(20) == 20020);
    CHECK(pEffect->Op21(21, 2, 3) == 21021);
    CHECK(pEffect->Op22(22, 2, 3, 4) == 22022);
    CHECK(pEffect->Op23(23) == 23023);
    CHECK(pEffect->Op24("AbiSpark") == 0);
    CHECK(pEffect->Op26(26) == 26026);
    CHECK(pEffect->Op27(27) == 27027);
    My3DEffectRecord rec = {28, 8, 9};
    CHECK(pEffect->Op28(rec, 1) == 28028);
    rec.nA = 29;
    CHECK(pEffect->Op29(rec, 1) == 29029);
    CHECK(pEffect->Op30(30, 2, 3) == 30030);
    CHECK(pEffect->Op31() == 31000);
    CHECK(pEffect->Op32(32, 2) == 32032);
    CHECK(pEffect->Op34(34, 2) == 34034);
    CHECK(pEffect->FindEffectIndex("AbiFlame") == nIndex);
    CHECK(pEffect->Release() == 0);

    DestroyVelLogic();                                            // no store from here on
    IMy3DEffect* pPlain = My3DEffectCreate();
    CHECK(pPlain != nullptr);
    if (pPlain == nullptr)
        return;
    int nPlain = pPlain->AddEffect("AbiSpark", 5);
    CHECK(nPlain >= 0 && pPlain->FindEffectIndex("AbiSpark") == nPlain);
    CHECK(pPlain->FindEffectIndex("AbiFlame") == -1);
    CHECK(pPlain->Release() == 0);
}

// Returns whether an object's table is the one exported under the MSVC name.
bool HasTable(const void* pObject, const char* pszTable)
{
    void* pTable = GetProcAddress(LoadLibraryA("VelLogic.dll"), pszTable);
    return pTable != nullptr && *static_cast<void* const*>(pObject) == pTable;
}

// A handle as the host makes, copies, measures, draws and deletes it.
void CheckAniHandle()
{
    CMyAni ani;
    CHECK(HasTable(&ani, "??_7CMyAni@@6B@"));                    // MSVC's table, not GCC's
    CHECK(ani.IsValid() == 0);
    CHECK(ani.GetFrameAmount() == 0);
    CHECK(ani.GetSize() == 1ul);
    CHECK(IsSize(ani.GetSize(5u), 0, 0));
    CHECK(ani.GetFrame(0) == nullptr);
    CHECK(ani.Show(0, 1, 2, 3, 4) == 0);
    CHECK(ani.ShowEx(0, 1, 2, nullptr, 3, 4, 5, 6) == 0);
    CHECK(ani.ShowEx(0, 1, 2, 3, 4, 5) == 0);
    CHECK(ani.ShowExRotate(0, 1, 2, nullptr, 3, 4, 5, 6, 7) == 0);
    CMySize sizeReal = {40, 30};
    ani.SetRealSize(sizeReal);
    CHECK(IsSize(ani.GetSize(0u), 40, 30));                     // hidden return pointer
    CMySize sizeOut = {0, 0};
    CHECK(ani.GetRealSize(sizeOut) == 1 && IsSize(sizeOut, 40, 30));
    CMyPos posOffset = {3, -2};
    ani.SetOffset(posOffset);
    CHECK(ani.GetOffset().x == 3 && ani.GetOffset().y == -2);

    CMyAni copy(ani);                                             // MSVC copy constructor
    CHECK(HasTable(&copy, "??_7CMyAni@@6B@"));
    CHECK(IsSize(copy.GetSize(1u), 40, 30) && copy.GetOffset().x == 3);
    CMyAni assigned;
    CHECK(&(assigned = copy) == &assigned);
    CHECK(IsSize(assigned.GetSize(2u), 40, 30));

    // Deleting through the table: MSVC's deleting destructor with its flags.
    // Flag 0 destroys only (the storage is ours); flag 1 also frees storage
    // from the C runtime the library itself uses.
    alignas(CMyAni) unsigned char abStorage[sizeof(CMyAni)];
    CMyAni* pPlaced = new (abStorage) CMyAni(ani);
    using Deleter = void*(__thiscall*)(CMyAni*, unsigned int);
    Deleter pfnDelete = **reinterpret_cast<Deleter**>(pPlaced);
    CHECK(pfnDelete(pPlaced, 0) == pPlaced);
    g_pfnMalloc = reinterpret_cast<CrtAlloc>(GetProcAddress(LoadLibraryA("msvcrt.dll"), "malloc"));
    CHECK(g_pfnMalloc != nullptr);
    if (g_pfnMalloc == nullptr)
        return;
    CMyAni* pHeap = new (g_pfnMalloc(sizeof(CMyAni))) CMyAni(ani);
    CHECK(IsSize(pHeap->GetSize(0u), 40, 30));
    delete pHeap;                                                 // through the table, flag 1
    // MSVC's delete[] of a class with a virtual destructor calls the first slot
    // with flags 3 (clang destroys arrays inline, so the call is made here as
    // MSVC makes it); the count stands in the word before the elements.
    CMyAni* aHeap = new CMyAni[3];
    CHECK(aHeap[2].IsValid() == 0 && IsSize(aHeap[1].GetSize(0u), 0, 0));
    Deleter pfnArrayDelete = **reinterpret_cast<Deleter**>(aHeap);
    void* pCookie = reinterpret_cast<unsigned int*>(aHeap) - 1;
    CHECK(pfnArrayDelete(aHeap, 3) == pCookie);
}

// The manager hands out handles by value through its slots.
void CheckAniMgr()
{
    IMyAniMgr* pMgr = QueryMyAniMgr();
    CHECK(pMgr != nullptr);
    if (pMgr == nullptr)
        return;
    CMyAni ani = pMgr->GetAni("ani/Abi.ani", "Walk", 7);
    CHECK(HasTable(&ani, "??_7CMyAni@@6B@"));
    CHECK(ani.IsValid() == 1);
    CHECK(ani.GetFrameAmount() == 2);
    CHECK(IsSize(ani.GetSize(1u), 64, 80));                     // the host's frame size
    CHECK(ani.GetSize() == 2ul * 64ul * 80ul);
    CHECK(ani.Show(1, 10, 20, 0, 0) == 1);
    CHECK(ani.ShowEx(1, 10, 20, 64, 80, 0) == 1);
    RECT rect = {0, 0, 8, 8};
    CHECK(ani.ShowEx(5, 10, 20, &rect, 1, 2, 3, 4) == 0);
    CHECK(ani.GetFrame(1) != nullptr && ani.GetFrame(9) == nullptr);
    CHECK(ani.ShowExRotate(0, 1, 2, &rect, 3, 4, 5, 6, 90) == 1);
    CMyAni missing = pMgr->GetAni("ani/Abi.ani", "Run", 7);
    CHECK(missing.IsValid() == 0);
    CMyAni face = pMgr->GetPlayerFace(0, 1);
    CHECK(face.IsValid() == 0);
    CMyAni pet = pMgr->GetPetFace(0, 1);
    CHECK(pet.IsValid() == 0);
    CMyAni npc = pMgr->GetNpcFace(0, 1);
    CHECK(npc.IsValid() == 0 && HasTable(&npc, "??_7CMyAni@@6B@"));
    CHECK(pMgr->Reload() == 0);                                   // there is no selection file
}

// A frame bitmap as the host's graphics library makes it.
class HostBitmap : public CMyBitmap {
public:
    int ShowExRotate(int x, int y, RECT* pSrcRect, unsigned long dwWidth, unsigned long dwHeight,
                     int nShowWay, unsigned long dwShowFlags, int nRotate) override
    {
        m_nSum = x + y + (pSrcRect != nullptr ? pSrcRect->right : 0) + static_cast<int>(dwWidth) +
                 static_cast<int>(dwHeight) + nShowWay + static_cast<int>(dwShowFlags) + nRotate;
        return 0;
    }

    int m_nSum = 0;
};

// An animation as the host's data library makes it: MSVC's CAni table, with
// GetFrameSize handing back its record through the hidden return pointer.
class HostAni : public CAni {
public:
    int Show(unsigned int uFrame, int x, int y, int nShowWay, unsigned long dwShowFlags) override
    {
        return static_cast<int>(uFrame) * 1000 + x * 100 + y + nShowWay + static_cast<int>(dwShowFlags);
    }
    int ShowEx(unsigned int uFrame, int x, int y, RECT* pSrcRect, unsigned long dwWidth,
               unsigned long dwHeight, int nShowWay, unsigned long dwShowFlags) override
    {
        m_rect = pSrcRect != nullptr ? *pSrcRect : RECT{-1, -1, -1, -1};
        return static_cast<int>(uFrame) + x + y + static_cast<int>(dwWidth + dwHeight) + nShowWay +
               static_cast<int>(dwShowFlags);
    }
    CMyBitmap* GetFrame(unsigned int uFrame) override { return uFrame == 1 ? &m_bitmap : nullptr; }
    int        GetFrameAmount() override { return 3; }
    CMySize    GetFrameSize(unsigned int uFrame) override
    {
        return CMySize{static_cast<int>(uFrame) * 10, static_cast<int>(uFrame) * 20};
    }
    unsigned long GetSize() override { return 4242; }

    HostBitmap m_bitmap;
    RECT       m_rect = {0, 0, 0, 0};
};

// A handle over the host's own animation: the library calls the host's
// MSVC-built CAni and CMyBitmap with MSVC's conventions.
void CheckHostAni()
{
    HostAni host;
    CMyAni ani;
    ani.SetAniPointer(&host);
    CHECK(ani.IsValid() == 1);
    CHECK(ani.GetFrameAmount() == 3);
    CHECK(ani.GetSize() == 4242ul);
    CHECK(IsSize(ani.GetSize(2u), 20, 40));                      // the host's hidden return pointer
    CMyPos posOffset = {3, -2};
    ani.SetOffset(posOffset);
    CHECK(ani.Show(2, 10, 20, 4, 5) == 2000 + 1300 + 18 + 9);
    RECT rect = {1, 2, 3, 4};
    CHECK(ani.ShowEx(1, 10, 20, &rect, 6, 7, 8, 9) == 1 + 13 + 18 + 13 + 8 + 9);
    CHECK(host.m_rect.left == 1 && host.m_rect.bottom == 4);
    CHECK(ani.ShowEx(3, 10, 20, 6, 7, 8) == 3 + 13 + 18 + 13 + 8);
    CHECK(host.m_rect.left == 0 && host.m_rect.right == 30 && host.m_rect.bottom == 60);
    CHECK(ani.GetFrame(1) == &host.m_bitmap && ani.GetFrame(0) == nullptr);
    CHECK(ani.ShowExRotate(1, 10, 20, &rect, 6, 7, 8, 9, 90) == 1);
    CHECK(host.m_bitmap.m_nSum == 13 + 18 + 3 + 6 + 7 + 8 + 9 + 90);
    CHECK(ani.ShowExRotate(0, 10, 20, &rect, 6, 7, 8, 9, 90) == 0);
    ani.SetAniPointer(nullptr);
    CHECK(ani.IsValid() == 0 && IsSize(ani.GetSize(2u), 0, 0));
}

// A manager of the host's own, built on the exported IMyAniMgr.
class HostAniMgr : public IMyAniMgr {
public:
    CMyAni GetAni(const char*, const char*, int) override { return CMyAni(); }
    CMyAni GetPlayerFace(int, int) override { return CMyAni(); }
    CMyAni GetPetFace(int, int) override { return CMyAni(); }
    CMyAni GetNpcFace(int, int) override { return CMyAni(); }
    int    Reload() override { return m_nReloads; }

    int    m_nReloads = 0;
};

// IMyAniMgr's exported constructors and assignment: each hands back the
// object, and the constructors install the exported table.
void CheckAniMgrBase(void* hLib)
{
    HostAniMgr mgr;
    mgr.m_nReloads = 4;
    HostAniMgr copy(mgr);                                         // base copy constructor
    CHECK(copy.Reload() == 4);
    HostAniMgr assigned;
    assigned = mgr;                                               // base copy assignment
    CHECK(assigned.Reload() == 4);

    using Construct = void*(__thiscall*)(void* pObject);
    using Copy = void*(__thiscall*)(void* pObject, const void* pOther);
    using Assign = void*(__thiscall*)(void* pObject, const void* pOther);
    auto pfnConstruct = reinterpret_cast<Construct>(GetProcAddress(hLib, "??0IMyAniMgr@@QAE@XZ"));
    auto pfnCopy = reinterpret_cast<Copy>(GetProcAddress(hLib, "??0IMyAniMgr@@QAE@ABV0@@Z"));
    auto pfnAssign = reinterpret_cast<Assign>(GetProcAddress(hLib, "??4IMyAniMgr@@QAEAAV0@ABV0@@Z"));
    CHECK(pfnConstruct != nullptr && pfnCopy != nullptr && pfnAssign != nullptr);
    if (pfnConstruct == nullptr || pfnCopy == nullptr || pfnAssign == nullptr)
        return;
    void* apBase[2] = {nullptr, nullptr};
    void* apOther[2] = {nullptr, nullptr};
    CHECK(pfnConstruct(apBase) == apBase && HasTable(apBase, "??_7IMyAniMgr@@6B@"));
    CHECK(pfnCopy(apOther, apBase) == apOther && HasTable(apOther, "??_7IMyAniMgr@@6B@"));
    CHECK(pfnAssign(apOther, apBase) == apOther);
}

// The text functions by their plain names, with the hub's defaults (font
// size 12 from CheckHub). The stand-in measures a fixed-width font: each byte
// (size + 1) / 2 pixels wide, a line size pixels high.
void CheckText()
{
    CMyPos posStyle = {0, 0};
    CHECK(IsSize(MyCalcuTextExtent("abcd", "Courier", 10), 20, 10));
    CHECK(IsSize(MyCalcuTextExtent("abcd", nullptr, 0), 24, 12));
    CHECK(IsSize(MyShowStringEx(1, 2, 0x00FFFFFFul, "abcd", "Courier", 10, 0, RENDER_TEXT_PLAIN, 0,
                                posStyle),
                 20, 10));
    CHECK(posStyle.x == 0 && posStyle.y == 0);
    MyShowTString(1, 2, 0x00FFFFFFul, "abcd", "Courier", 10, 0, RENDER_TEXT_PLAIN, 0, posStyle);
    CHECK(IsSize(MyShowGUIStringEx(1, 2, 0xFF000000ul, "abc", "", 0, 0, RENDER_TEXT_STYLED, 0,
                                   posStyle),
                 18, 12));
    CHECK(posStyle.x == 1 && posStyle.y == 1);                  // the hub's style is on
    CMyPos posEmotion = {0, 0};
    CHECK(IsSize(MyShowEmotionStringEx(1, 2, 0xFF000000ul, "ab", nullptr, "Courier", 10, 0, 0, 0, 0,
                                       RENDER_TEXT_STYLED, 0, posEmotion),
                 10, 10));
    CHECK(posEmotion.x == 1 && posEmotion.y == 1);
}

// The desktop size with the three switches.
void CheckDesktop()
{
    long nPrimaryWidth = GetVirtualDesktopSize(1, 1, 0);
    long nPrimaryHeight = GetVirtualDesktopSize(0, 1, 0);
    CHECK(nPrimaryWidth == GetSystemMetrics(0) && nPrimaryHeight == GetSystemMetrics(1));
    CHECK(GetVirtualDesktopSize(1, 0, 0) >= nPrimaryWidth);
    CHECK(GetVirtualDesktopSize(0, 0, 1) > 0);
}

// A receiver as the host implements it.
class Receiver : public IMyMsgReceiver {
public:
    void OnMessage(unsigned int nMsgId, int nParam) override
    {
        ++m_nCalls;
        m_nLastId = nMsgId;
        m_nLastParam = nParam;
    }

    int          m_nCalls     = 0;
    unsigned int m_nLastId    = 0;
    int          m_nLastParam = 0;
};

// The registry with variadic id lists (caller-cleaned, as MSVC calls them).
void CheckMessages()
{
    IMyMsgHandler* pHandler = QueryMyMsgHandler();
    CHECK(pHandler != nullptr);
    if (pHandler == nullptr)
        return;
    CHECK(QueryMyMsgHandler() == pHandler);
    Receiver first;
    Receiver second;
    pHandler->Reserved();
    pHandler->Register(&first, 5u, 7u, 9u, 0u);
    pHandler->Register(&second, 7u, 11u, 0u);
    CHECK(pHandler->Dispatch(7, 42) == 1);
    CHECK(first.m_nCalls == 1 && first.m_nLastId == 7 && first.m_nLastParam == 42);
    CHECK(pHandler->Dispatch(11, -1) == 1 && second.m_nLastParam == -1);
    CHECK(pHandler->Dispatch(6, 0) == 0);
    pHandler->Unregister(&second, 5u, 9u, 0u);
    CHECK(pHandler->Dispatch(5, 0) == 0 && pHandler->Dispatch(9, 0) == 0);
    CHECK(pHandler->Dispatch(7, 1) == 1 && first.m_nCalls == 2);
    DestroyMyMsgHandler();
    DestroyMyMsgHandler();
    IMyMsgHandler* pFresh = QueryMyMsgHandler();
    CHECK(pFresh != nullptr && pFresh->Dispatch(7, 1) == 0);
    DestroyMyMsgHandler();
}

// The files the library reads: one substituted effect and nothing else.
bool WriteClientFiles()
{
    CreateDirectoryA("ini", nullptr);
    CreateDirectoryA("ani", nullptr);
    return WriteTextFile("ini/My3DEffect1024.ini",
                         "[AbiSpark]\r\nTitle=AbiFlame\r\nOffsetX=1\r\nOffsetY=2\r\nOffsetZ=3\r\n") &&
           WriteTextFile("ini/My3DEffect800.ini", "[AbiSpark]\r\nTitle=AbiFlame\r\n") &&
           WriteTextFile("ani/Abi.ani", "Walk 2 64 80\r\n");
}

} // namespace

int _purecall()
{
    Check(false, "pure virtual call", __LINE__);
    ExitProcess(100);
    return 0;
}

extern "C" void __stdcall HostMain()
{
    void* hLib = LoadLibraryA("VelLogic.dll");
    CHECK(hLib != nullptr);
    CHECK(WriteClientFiles());
    CheckExportNames(hLib);
    CheckAniHandle();
    CheckHostAni();
    CheckHub();
    CheckAniMgr();
    CheckAniMgrBase(hLib);
    CheckText();
    CheckDesktop();
    CheckMessages();
    CheckEffect();
    DestroyVelLogic();
    DestroyVelLogic();
    PrintNumber(g_nChecks);
    Print(" checks, ");
    PrintNumber(g_nFailures);
    Print(" failed\n");
    ExitProcess(g_nFailures == 0 ? 0u : 1u);
}
