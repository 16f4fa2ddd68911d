// The MSVC-form entries of the Windows library: what an MSVC-built host calls
// where MSVC's calling convention differs from GCC's. tools/abi/MsvcForms.txt
// names the exports each one serves; the linker's .def maps them.
//
// MSVC's member convention (__thiscall): the object in ECX, the arguments on
// the stack, removed by the callee. A member that returns a record by value
// gets the caller's return buffer as a hidden first stack argument and hands
// it back in EAX, and a constructor hands back the object in EAX. GCC's
// __attribute__((thiscall)) on a free function taking (object, buffer, args)
// is exactly that form. GCC-built code in the library keeps using the plain
// GCC entries and tables; only objects handed to the host get MSVC tables.
#include <cstring>
#include <new>

#include <vellogic/MyAni.h>

// GCC warns that thiscall is meant for members, and applies it all the same:
// these free functions take the object first, exactly where MSVC passes it.
#pragma GCC diagnostic ignored "-Wattributes"
#define VEL_MSVC_THISCALL __attribute__((thiscall))

extern "C" void __cxa_pure_virtual();       // the pure-call handler GCC's tables name

using AniDestructor = void* (VEL_MSVC_THISCALL*)(CMyAni* pAni, unsigned int uFlags);
using PureSlot      = void (*)();

// An MSVC table of operations: the RTTI locator word (none: the host gets no
// run-time type information of our classes), then the slots.
template <typename Slot, int N>
struct MsvcTable {
    const void* pLocator;
    Slot        aSlots[N];
};

namespace {

const unsigned int kDeleteStorage = 1;       // MSVC destructor flag: free the memory
const unsigned int kDeleteArray   = 2;       // MSVC destructor flag: the object starts an array

// Returns the MSVC table's first slot, the address an object's table pointer holds.
template <typename Slot, int N>
const void* TableStart(const MsvcTable<Slot, N>& table)
{
    return &table.aSlots[0];
}

// Returns the storage that an MSVC delete frees: the array cookie for arrays.
void* DestroyAni(CMyAni* pAni, unsigned int uFlags)
{
    if ((uFlags & kDeleteArray) == 0) {
        pAni->CMyAni::~CMyAni();             // by name: the object's table is the MSVC one
        return pAni;
    }
    unsigned int* pCookie = reinterpret_cast<unsigned int*>(pAni) - 1;   // element count
    for (unsigned int i = *pCookie; i > 0; --i)
        pAni[i - 1].CMyAni::~CMyAni();
    return pCookie;
}

// MSVC's deleting destructor of CMyAni, with the vector deleting destructor's
// flags: bit 1 destroys the array that starts here (its element count stored
// just before it, as MSVC's new[] does), bit 0 then frees the storage. Returns
// the storage, as MSVC's does.
void* VEL_MSVC_THISCALL AniDeletingDestructor(CMyAni* pAni, unsigned int uFlags)
{
    void* pStorage = DestroyAni(pAni, uFlags);
    if ((uFlags & kDeleteStorage) != 0) {
        if ((uFlags & kDeleteArray) != 0)
            ::operator delete[](pStorage);
        else
            ::operator delete(pStorage);
    }
    return pStorage;
}

} // namespace

extern "C" {
// CMyAni's only virtual operation is its destructor.
extern const MsvcTable<AniDestructor, 1> VelMsvcAniTable;
const MsvcTable<AniDestructor, 1> VelMsvcAniTable = {nullptr, {&AniDeletingDestructor}};

// IMyAniMgr's table as its own constructors install it: five pure operations.
extern const MsvcTable<PureSlot, 5> VelMsvcAniMgrTable;
const MsvcTable<PureSlot, 5> VelMsvcAniMgrTable = {
    nullptr,
    {&__cxa_pure_virtual, &__cxa_pure_virtual, &__cxa_pure_virtual, &__cxa_pure_virtual,
     &__cxa_pure_virtual}};
}

// The tables under the names MSVC gives them point past the locator word, at
// the first slot: the address an object's table pointer holds.
asm(".globl _VelMsvcAniVftable\n\t.set _VelMsvcAniVftable, _VelMsvcAniTable + 4\n\t"
    ".globl _VelMsvcAniMgrVftable\n\t.set _VelMsvcAniMgrVftable, _VelMsvcAniMgrTable + 4");

namespace {

// Makes the object's table pointer point to an MSVC table.
void SetTable(void* pObject, const void* pTableStart)
{
    std::memcpy(pObject, &pTableStart, sizeof pTableStart);
}

// The manager as QueryMyAniMgr hands it to the host: an object whose table
// holds the MSVC forms of IMyAniMgr's five slots, forwarding to the manager.
class AniMgrMsvcFace final {
public:
    virtual CMyAni* GetAni(CMyAni* pRet, const char* pszFileName, const char* pszTitle,
                           int nData);
    virtual CMyAni* GetPlayerFace(CMyAni* pRet, int nFace, int nData);
    virtual CMyAni* GetPetFace(CMyAni* pRet, int nFace, int nData);
    virtual CMyAni* GetNpcFace(CMyAni* pRet, int nFace, int nData);
    virtual int     Reload();

    IMyAniMgr*      m_pMgr = nullptr;        // the manager behind this face
};

// Returns the handle in the caller's buffer, with the table the host expects.
CMyAni* HandToHost(CMyAni* pRet)
{
    SetTable(pRet, TableStart(VelMsvcAniTable));
    return pRet;
}

CMyAni* AniMgrMsvcFace::GetAni(CMyAni* pRet, const char* pszFileName, const char* pszTitle,
                               int nData)
{
    return HandToHost(new (pRet) CMyAni(m_pMgr->GetAni(pszFileName, pszTitle, nData)));
}

CMyAni* AniMgrMsvcFace::GetPlayerFace(CMyAni* pRet, int nFace, int nData)
{
    return HandToHost(new (pRet) CMyAni(m_pMgr->GetPlayerFace(nFace, nData)));
}

CMyAni* AniMgrMsvcFace::GetPetFace(CMyAni* pRet, int nFace, int nData)
{
    return HandToHost(new (pRet) CMyAni(m_pMgr->GetPetFace(nFace, nData)));
}

CMyAni* AniMgrMsvcFace::GetNpcFace(CMyAni* pRet, int nFace, int nData)
{
    return HandToHost(new (pRet) CMyAni(m_pMgr->GetNpcFace(nFace, nData)));
}

int AniMgrMsvcFace::Reload()
{
    return m_pMgr->Reload();
}

AniMgrMsvcFace g_aniMgrFace;                 // the one face of the one manager

} // namespace

extern "C" {

CMyAni* VEL_MSVC_THISCALL VelMsvcAniConstruct(CMyAni* pAni)
{
    return HandToHost(new (pAni) CMyAni());
}

CMyAni* VEL_MSVC_THISCALL VelMsvcAniCopy(CMyAni* pAni, const CMyAni* pOther)
{
    return HandToHost(new (pAni) CMyAni(*pOther));
}

CMySize* VEL_MSVC_THISCALL VelMsvcAniFrameSize(CMyAni* pAni, CMySize* pRet, unsigned int uFrame)
{
    *pRet = pAni->GetSize(uFrame);
    return pRet;
}

IMyAniMgr* VEL_MSVC_THISCALL VelMsvcAniMgrConstruct(IMyAniMgr* pMgr)
{
    SetTable(pMgr, TableStart(VelMsvcAniMgrTable));   // all IMyAniMgr's constructor does
    return pMgr;
}

IMyAniMgr* VEL_MSVC_THISCALL VelMsvcAniMgrCopy(IMyAniMgr* pMgr, const IMyAniMgr*)
{
    return VelMsvcAniMgrConstruct(pMgr);        // copies nothing, as the GCC one
}

void* VelMsvcQueryMyAniMgr()
{
    IMyAniMgr* pMgr = QueryMyAniMgr();
    if (pMgr == nullptr)
        return nullptr;
    g_aniMgrFace.m_pMgr = pMgr;
    return &g_aniMgrFace;
}

} // extern "C"
