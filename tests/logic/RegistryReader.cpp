// A second process for the registry tests: reads one value through the hub
// and writes the 64-byte buffer (zero before the read) to a file.
// Arguments: <registry> <key> <value name> <output file>. Ends with 0 when
// the key could be opened, 2 when not, 1 on bad arguments.
#include <cstdio>

#include <vellogic/VelLogic.h>

#include "tests/logic/RegistrySandbox.h"

int main(int argc, char** argv)
{
    if (argc != 5)
        return 1;
    sandbox::AdoptRegistry(argv[1]);
    IVelLogic* pLogic = QueryVelLogic();
    if (pLogic == nullptr)
        return 1;
    unsigned char buffer[64] = {};
    const int nOpened = pLogic->ReadRegValue(argv[2], argv[3], buffer, sizeof(buffer));
    DestroyVelLogic();
    FILE* fp = std::fopen(argv[4], "wb");
    if (fp == nullptr)
        return 1;
    const size_t nWritten = std::fwrite(buffer, 1, sizeof(buffer), fp);
    std::fclose(fp);
    if (nWritten != sizeof(buffer))
        return 1;
    return nOpened == 1 ? 0 : 2;
}
