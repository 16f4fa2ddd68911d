// The 3D effect object: stands in front of the host's own effect object and
// substitutes effect names and offsets per screen mode. Every argument is one
// 32-bit word; the library hands words on unchanged.
#pragma once

#include "VelExport.h"

// A record of three 32-bit words passed by value (Op28, Op29).
struct My3DEffectRecord {
    int nA;
    int nB;
    int nC;
};

class IMy3DEffect {
public:
    virtual int  Release() = 0;                                   // destroys the object; 0
    virtual int  Op1() = 0;
    virtual int  Op2() = 0;
    virtual int  Op3(int a, int b, int c) = 0;                    // runs the change pass first
    virtual int  AddEffect(const char* pszName, int nValue) = 0;  // effect index or -1
    virtual int  Op5(int a) = 0;
    virtual void Op6(const char* pszName) = 0;                    // applied to all substitutes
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
    virtual int  Op21(int a, int b, int c) = 0;
    virtual int  Op22(int a, int b, int c, int d) = 0;
    virtual int  Op23(int a) = 0;
    virtual int  Op24(const char* pszName) = 0;                   // 0, 1 or the host's
    virtual int  FindEffectIndex(const char* pszName) = 0;        // -1 when not held
    virtual int  Op26(int a) = 0;
    virtual int  Op27(int a) = 0;
    virtual int  Op28(My3DEffectRecord rec, int a) = 0;
    virtual int  Op29(My3DEffectRecord rec, int a) = 0;
    virtual int  Op30(int a, int b, int c) = 0;
    virtual int  Op31() = 0;
    virtual int  Op32(int a, int b) = 0;
    virtual int  AddEffectEx(const char* pszName, int nValue) = 0; // via the host's add variant
    virtual int  Op34(int a, int b) = 0;

protected:
    ~IMy3DEffect() = default;   // not virtual, so no slot: destroyed through Release only
};

VELLOGIC_API IMy3DEffect* My3DEffectCreate();   // a new object each call; null without memory
