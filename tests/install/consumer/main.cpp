// Uses the library as a host would: queries the hub, sets a screen mode,
// reads it back, and releases the hub. Exit status 0 when all answered right.
#include <vellogic/VelLogic.h>

#include <cstdio>

int main()
{
    IVelLogic* pLogic = QueryVelLogic();
    if (pLogic == nullptr) {
        std::puts("QueryVelLogic gave no hub");
        return 1;
    }
    pLogic->SetScreenMode(1);
    const int nMode = pLogic->GetScreenMode();
    pLogic->SetScreenMode(5);   // out of range: ignored
    const int nKept = pLogic->GetScreenMode();
    const int nReleased = pLogic->Release();
    DestroyVelLogic();
    std::printf("screen mode %d, kept %d, release %d\n", nMode, nKept, nReleased);
    return nMode == 1 && nKept == 1 && nReleased == 0 ? 0 : 1;
}
