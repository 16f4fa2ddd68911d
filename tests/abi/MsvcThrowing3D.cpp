// A host 3D library that fails as an MSVC-built one does: compiled by clang in
// MSVC mode with C++ exceptions (/EHsc), linked by lld-link without a C
// runtime of its own; msvcrt.dll throws and unwinds for it. Its effect object
// throws from Release, and Game3DEffectCreate throws, when the test asks.
// Every function that throws holds a local whose destructor counts, and the
// thrown object counts its own construction and destruction, so the test sees
// that the host's frames were unwound and the exception object destroyed.
#define HOST_BUILDING_3D
#include "host/Host3D.h"

extern "C" {
__declspec(dllimport) void* __stdcall GetProcessHeap();
__declspec(dllimport) void* __stdcall HeapAlloc(void* hHeap, unsigned long dwFlags, unsigned long uSize);
__declspec(dllimport) int   __stdcall HeapFree(void* hHeap, unsigned long dwFlags, void* p);
int _purecall()
{
    return 0;
}
}

// The table of type_info, which the type descriptors of thrown types point to;
// the C runtime's static part would supply it. Nothing reads it here.
extern "C" const void* const g_aTypeInfoTable[2] = {nullptr, nullptr};
#pragma comment(linker, "/alternatename:??_7type_info@@6B@=_g_aTypeInfoTable")

void* operator new(unsigned int, void* pWhere) noexcept
{
    return pWhere;
}

namespace {

// What the test reads through ThrowingCount.
enum Counter {
    kLocalsMade, kLocalsGone, kThrownMade, kThrownGone, kObjectsMade, kObjectsGone, kCounters
};
int g_anCount[kCounters];
int g_nFailures;   // bit 0: Game3DEffectCreate throws; bit 1: Release throws; bit 2: Release faults

// A local of a function that throws: its destructor runs only if the host's
// frame is unwound.
struct CountedLocal {
    CountedLocal() { ++g_anCount[kLocalsMade]; }
    ~CountedLocal() { ++g_anCount[kLocalsGone]; }
};

// The thrown object: destroyed by whoever catches it.
struct HostFailure {
    int nCode;
    explicit HostFailure(int n) : nCode(n) { ++g_anCount[kThrownMade]; }
    HostFailure(const HostFailure& other) : nCode(other.nCode) { ++g_anCount[kThrownMade]; }
    ~HostFailure() { ++g_anCount[kThrownGone]; }
};

// Throws a HostFailure; out of line, so that the throw has a frame of its own.
__declspec(noinline) void Fail(int nCode)
{
    CountedLocal local;
    throw HostFailure(nCode);
}

class ThrowingEffect : public IHost3DEffect {
public:
    int Release() override
    {
        CountedLocal local;
        ++g_anCount[kObjectsGone];
        HeapFree(GetProcessHeap(), 0, this);
        if (g_nFailures & 4)
            *static_cast<volatile int*>(nullptr) = 1;
        if (g_nFailures & 2)
            Fail(2);
        return 0;
    }
    int  Op1() override { return 0; }
    int  Op2() override { return 0; }
    int  Op3(int, int, int) override { return 0; }
    int  AddEffect(const char*, int) override { return 0; }
    int  Op5(int) override { return 0; }
    void Op6(const char*) override {}
    int  Op7(int) override { return 0; }
    int  Op8(int) override { return 0; }
    int  Op9(int, int) override { return 0; }
    int  Op10(int, int) override { return 0; }
    int  Op11(int, int, int, int, int) override { return 0; }
    int  Op12(int, int, int, int, int) override { return 0; }
    int  Op13(int, int, int, int, int) override { return 0; }
    int  Op14(int, int) override { return 0; }
    int  Op15(int, int) override { return 0; }
    int  Op16() override { return 0; }
    int  SetEffectOffset(int, int, int, int) override { return 0; }
    int  Op18(int) override { return 0; }
    int  Op19(int) override { return 0; }
    int  Op20(int) override { return 0; }
    int  Op21(int, int, int) override { return 0; }
    int  Op22(int, int, int, int) override { return 0; }
    int  Op23(int) override { return 0; }
    int  Op24(const char*) override { return 0; }
    int  FindEffectIndex(const char*) override { return -1; }
    int  Op26(int) override { return 0; }
    int  Op27(int) override { return 0; }
    int  Op28(My3DEffectRecord, int) override { return 0; }
    int  Op29(My3DEffectRecord, int) override { return 0; }
    int  Op30(int, int, int) override { return 0; }
    int  Op31() override { return 0; }
    int  Op32(int, int) override { return 0; }
    int  Unused33(int, int) override { return 0; }
    int  Op34(int, int) override { return 0; }
    int  Unused35(int, int) override { return 0; }
    int  AddEffectVariant(const char*, int) override { return 0; }
};

} // namespace

extern "C" IHost3DEffect* Game3DEffectCreate(int)
{
    CountedLocal local;
    if (g_nFailures & 1)
        Fail(1);
    void* pMemory = HeapAlloc(GetProcessHeap(), 0, sizeof(ThrowingEffect));
    if (pMemory == nullptr)
        return nullptr;
    ++g_anCount[kObjectsMade];
    return new (pMemory) ThrowingEffect;
}

// Which calls fail from now on (bits as g_nFailures).
extern "C" __declspec(dllexport) void ThrowingSetFailures(int nFailures)
{
    g_nFailures = nFailures;
}

// A counter: locals made, locals gone, thrown made, thrown gone, objects made, objects gone.
extern "C" __declspec(dllexport) int ThrowingCount(int nCounter)
{
    return nCounter >= 0 && nCounter < kCounters ? g_anCount[nCounter] : -1;
}

// Runs pfn(pArg) under an MSVC exception filter for access violations: 1 when
// one reached it (the library let it pass), 0 when the call returned.
extern "C" __declspec(dllexport) int ThrowingCatchFault(void (*pfn)(void*), void* pArg)
{
    __try {
        pfn(pArg);
    } __except (_exception_code() == 0xC0000005u ? 1 : 0) {
        return 1;
    }
    return 0;
}

