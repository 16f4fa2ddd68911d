// The host data library, as the library calls it: the data set and the
// animation object.
#pragma once

#include <vellogic/VelTypes.h>
#include "HostExport.h"

// The six operations the animation handle forwards to, in this order at the
// start of the class's table of operations (the position is our reading of
// the host's class; nothing else of it is used). The host builds CAni with
// MSVC: GetFrameSize hands its record back through a hidden return pointer,
// so the library calls it only through HostFrameSize (ani/HostAniCalls.h),
// whose Windows version uses that form.
class CAni {
public:
    virtual int        Show(unsigned int uFrame, int x, int y, int nShowWay,
                            unsigned long dwShowFlags) = 0;
    virtual int        ShowEx(unsigned int uFrame, int x, int y, RECT* pSrcRect,
                              unsigned long dwWidth, unsigned long dwHeight, int nShowWay,
                              unsigned long dwShowFlags) = 0;
    virtual CMyBitmap* GetFrame(unsigned int uFrame) = 0;         // null when no such frame
    virtual int        GetFrameAmount() = 0;
    virtual CMySize    GetFrameSize(unsigned int uFrame) = 0;
    virtual unsigned long GetSize() = 0;

protected:
    ~CAni() = default;             // owned and deleted by the data library only
};

class IGameDataSet {
public:
    // File name as the caller gave it, title, pass-through value, and a
    // constant the library always passes as 30000. Null when not held.
    virtual CAni* QueryAni(const char* pszFileName, const char* pszTitle, int nData,
                           int nExpire) = 0;

protected:
    ~IGameDataSet() = default;     // owned by the data library
};

// A guess about the host library: a C++ function, so imported under its
// decorated name (?GameDataSetQuery@@YAPAVIGameDataSet@@XZ), not a C name.
HOST_DATA_API IGameDataSet* GameDataSetQuery();
