// Guarded calls on Windows. A host library built by MSVC throws its C++
// exceptions as structured exceptions (code 0xE06D7363), which GCC's catch
// never sees, so the call runs under an x86 exception registration of our own,
// built by hand since GCC has no __try:
//  - VelSehCall links a record {previous, handler, saved esp, saved ebp,
//    resume address} on the stack into FS:[0] and makes the call;
//  - for an MSVC C++ exception only, VelSehHandler unwinds the frames above
//    the record (RtlUnwind: their handlers run with the unwinding flag, so
//    MSVC frames destroy their locals), destroys the thrown object with the
//    destructor named in its throw information, and resumes at the saved
//    stack and frame pointer, as MSVC's catch (...) would;
//  - every other code goes on to the next handler (ExceptionContinueSearch).
// The DLL has no SafeSEH table, so the loader accepts the handler.
// GCC's own exceptions are caught by a plain catch inside the record, so that
// they never have to unwind through the hand-written frame.
#include "platform/PlatformGuard.h"

#include <windows.h>

namespace {

// The registration record and what the handler needs to resume.
struct SehFrame {
    SehFrame* pPrev;        // FS:[0] before the call
    void*     pfnHandler;   // VelSehHandler
    void*     pSavedEsp;    // stack pointer at the call
    void*     pSavedEbp;    // frame pointer at the call
    void*     pResume;      // where VelSehCall goes on after a caught exception
};

// The throw information of an MSVC C++ exception (its third parameter).
struct MsvcThrowInfo {
    unsigned int nAttributes;
    void*        pfnDestructor;      // __thiscall, may be null
    void*        pfnForwardCompat;
    void*        pCatchableTypes;
};

// GCC warns that thiscall is meant for members and applies it all the same:
// the object goes in ECX, where MSVC's destructor expects it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
typedef void(__attribute__((thiscall)) * MsvcDestructorFn)(void*);
#pragma GCC diagnostic pop

const DWORD     kMsvcCppException = 0xE06D7363;
const ULONG_PTR kMsvcMagicFirst = 0x19930520;
const ULONG_PTR kMsvcMagicLast = 0x19930522;
const DWORD     kUnwindFlags = 0x2 | 0x4;   // EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND

// The guarded call and what became of a GCC exception inside it.
struct GuardedCallState {
    void (*pfnCall)(void*);
    void* pContext;
    bool  bCppCaught;
};

} // namespace

extern "C" {
// Links the record, calls pfnCall(pContext), unlinks; 1 when the call
// returned, 0 when the handler caught an exception and resumed here.
int VelSehCall(void (*pfnCall)(void*), void* pContext, SehFrame* pFrame);
// RtlUnwind to the record, all callee-saved registers kept.
void VelSehUnwind(SehFrame* pFrame, EXCEPTION_RECORD* pRecord);
EXCEPTION_DISPOSITION __cdecl VelSehHandler(EXCEPTION_RECORD* pRecord, void* pEstablisher,
                                            CONTEXT* pContext, void* pDispatcher);
}

asm(".text\n"
    ".globl _VelSehCall\n"
    "_VelSehCall:\n"
    "    pushl %ebp\n"
    "    movl  %esp, %ebp\n"
    "    pushl %ebx\n"
    "    pushl %esi\n"
    "    pushl %edi\n"
    "    movl  16(%ebp), %eax\n"           // the record
    "    movl  %fs:0, %ecx\n"
    "    movl  %ecx, 0(%eax)\n"
    "    movl  $_VelSehHandler, 4(%eax)\n"
    "    movl  %esp, 8(%eax)\n"
    "    movl  %ebp, 12(%eax)\n"
    "    movl  $1f, 16(%eax)\n"
    "    movl  %eax, %fs:0\n"
    "    pushl 12(%ebp)\n"
    "    call  *8(%ebp)\n"
    "    addl  $4, %esp\n"
    "    movl  16(%ebp), %eax\n"
    "    movl  0(%eax), %ecx\n"
    "    movl  %ecx, %fs:0\n"
    "    movl  $1, %eax\n"
    "    jmp   2f\n"
    "1:\n"                                 // resumed by the handler: esp and ebp restored
    "    movl  16(%ebp), %eax\n"
    "    movl  0(%eax), %ecx\n"
    "    movl  %ecx, %fs:0\n"
    "    xorl  %eax, %eax\n"
    "2:\n"
    "    popl  %edi\n"
    "    popl  %esi\n"
    "    popl  %ebx\n"
    "    popl  %ebp\n"
    "    ret\n"
    ".globl _VelSehUnwind\n"
    "_VelSehUnwind:\n"
    "    pushl %ebp\n"
    "    movl  %esp, %ebp\n"
    "    pushl %ebx\n"
    "    pushl %esi\n"
    "    pushl %edi\n"
    "    pushl $0\n"                       // return value
    "    pushl 12(%ebp)\n"                 // exception record
    "    pushl $3f\n"                      // target address
    "    pushl 8(%ebp)\n"                  // target frame
    "    call  _RtlUnwind@16\n"
    "3:\n"
    "    leal  -12(%ebp), %esp\n"
    "    popl  %edi\n"
    "    popl  %esi\n"
    "    popl  %ebx\n"
    "    popl  %ebp\n"
    "    ret\n");

namespace {

// Whether the record is an MSVC C++ exception (its code and magic number).
bool IsMsvcCppException(const EXCEPTION_RECORD* pRecord)
{
    return pRecord->ExceptionCode == kMsvcCppException && pRecord->NumberParameters >= 3 &&
           pRecord->ExceptionInformation[0] >= kMsvcMagicFirst &&
           pRecord->ExceptionInformation[0] <= kMsvcMagicLast;
}

// Destroys the thrown object as MSVC's catch (...) does when it ends.
void DestroyThrownObject(const EXCEPTION_RECORD* pRecord)
{
    void* pObject = reinterpret_cast<void*>(pRecord->ExceptionInformation[1]);
    const MsvcThrowInfo* pInfo =
        reinterpret_cast<const MsvcThrowInfo*>(pRecord->ExceptionInformation[2]);
    if (pObject == nullptr || pInfo == nullptr || pInfo->pfnDestructor == nullptr)
        return;
    reinterpret_cast<MsvcDestructorFn>(pInfo->pfnDestructor)(pObject);
}

// Runs the guarded call; a GCC exception ends inside, before the record.
void CallCatchingCpp(void* pState)
{
    GuardedCallState* p = static_cast<GuardedCallState*>(pState);
    try {
        p->pfnCall(p->pContext);
    } catch (...) {
        p->bCppCaught = true;
    }
}

} // namespace

extern "C" EXCEPTION_DISPOSITION __cdecl VelSehHandler(EXCEPTION_RECORD* pRecord,
                                                       void* pEstablisher, CONTEXT* pContext,
                                                       void* pDispatcher)
{
    (void)pContext;
    (void)pDispatcher;
    if ((pRecord->ExceptionFlags & kUnwindFlags) != 0 || !IsMsvcCppException(pRecord))
        return ExceptionContinueSearch;
    SehFrame* pFrame = static_cast<SehFrame*>(pEstablisher);
    VelSehUnwind(pFrame, pRecord);
    DestroyThrownObject(pRecord);
    asm volatile("movl %0, %%ebp\n\t"
                 "movl %1, %%esp\n\t"
                 "jmp  *%2"
                 :
                 : "a"(pFrame->pSavedEbp), "c"(pFrame->pSavedEsp), "d"(pFrame->pResume)
                 : "memory");
    __builtin_unreachable();
}

namespace platform {

bool GuardedCall(void (*pfnCall)(void*), void* pContext)
{
    GuardedCallState state = {pfnCall, pContext, false};
    SehFrame frame = {};
    int nReturned = VelSehCall(CallCatchingCpp, &state, &frame);
    return nReturned != 0 && !state.bCppCaught;
}

} // namespace platform
