// The host 3D library, as the library calls it: the effect object's
// operations by position, and the function that makes one.
#pragma once

#include <vellogic/My3DEffect.h>
#include "HostExport.h"

class IHost3DEffect {
public:
    virtual int  Release() = 0;                                   // frees the object
    virtual int  Op1() = 0;
    virtual int  Op2() = 0;
    virtual int  Op3(int a, int b, int c) = 0;
    virtual int  AddEffect(const char* pszName, int nValue) = 0;  // effect index
    virtual int  Op5(int a) = 0;
    virtual void Op6(const char* pszName) = 0;
    virtual int  Op7(int a) = 0;
    virtual int  Op8(int a) = 0;
    virtual int  Op9(int a, int b) = 0;
    virtual int  Op10(int a, int b) = 0;
    virtual int  Op11(int a, int b, int c, int d, int e) = 0;
    virtual int  Op12(int a, int b, int c, int d, int e) = 0;
    virtual int  Op13(int a, int b, int c, int d, int e) = 0;
    virtual int  Op14(int a, int b) = 0;
    virtual int  Op15(int a, int b) = 0;
    virtual int  Op16() = 0;
    virtual int  SetEffectOffset(int nX, int nY, int nZ, int nIndex) = 0;
    virtual int  Op18(int a) = 0;
    virtual int  Op19(int a) = 0;
    virtual int  Op20(int a) = 0;
    virtual int  Op21(int nValue, int nIndex, int nFlag) = 0;
    virtual int  Op22(int a, int b, int c, int d) = 0;
    virtual int  Op23(int a) = 0;
    virtual int  Op24(const char* pszName) = 0;
    virtual int  FindEffectIndex(const char* pszName) = 0;        // -1 when not held
    virtual int  Op26(int a) = 0;
    virtual int  Op27(int a) = 0;
    virtual int  Op28(My3DEffectRecord rec, int a) = 0;
    virtual int  Op29(My3DEffectRecord rec, int a) = 0;
    virtual int  Op30(int a, int b, int c) = 0;
    virtual int  Op31() = 0;
    virtual int  Op32(int a, int b) = 0;
    virtual int  Unused33(int a, int b) = 0;                      // never called by the library
    virtual int  Op34(int a, int b) = 0;
    virtual int  Unused35(int a, int b) = 0;                      // never called by the library
    virtual int  AddEffectVariant(const char* pszName, int nValue) = 0; // effect index

protected:
    ~IHost3DEffect() = default;   // not virtual, so no slot: destroyed through Release only
};

extern "C" HOST_3D_API IHost3DEffect* Game3DEffectCreate(int nReserved);
