// CMy3DEffect: the library's 3D effect object in front of the host's. Adds,
// Op6 and Op24 substitute names from the effect configuration store, Op3
// runs the change pass; every other operation goes to the host unchanged.
#pragma once

#include <vellogic/My3DEffect.h>

#include "host/Host3D.h"

class CMy3DEffect : public IMy3DEffect {
public:
    explicit     CMy3DEffect(IHost3DEffect* pHost);   // owns the host object
    virtual      ~CMy3DEffect();                      // releases the host object

    int          Release() override;
    int          Op1() override;
    int          Op2() override;
    int          Op3(int a, int b, int c) override;
    int          AddEffect(const char* pszName, int nValue) override;
    int          Op5(int a) override;
    void         Op6(const char* pszName) override;
    int          Op7(int a) override;
    int          Op8(int a) override;
    int          Op9(int a, int b) override;
    int          Op10(int a, int b) override;
    int          Op11(int a, int b, int c, int d, int e) override;
    int          Op12(int a, int b, int c, int d, int e) override;
    int          Op13(int a, int b, int c, int d, int e) override;
    int          Op14(int a, int b) override;
    int          Op15(int a, int b) override;
    int          Op16() override;
    int          SetEffectOffset(int nX, int nY, int nZ, int nIndex) override;
    int          Op18(int a) override;
    int          Op19(int a) override;
    int          Op20(int a) override;
    int          Op21(int a, int b, int c) override;
    int          Op22(int a, int b, int c, int d) override;
    int          Op23(int a) override;
    int          Op24(const char* pszName) override;
    int          FindEffectIndex(const char* pszName) override;
    int          Op26(int a) override;
    int          Op27(int a) override;
    int          Op28(My3DEffectRecord rec, int a) override;
    int          Op29(My3DEffectRecord rec, int a) override;
    int          Op30(int a, int b, int c) override;
    int          Op31() override;
    int          Op32(int a, int b) override;
    int          AddEffectEx(const char* pszName, int nValue) override;
    int          Op34(int a, int b) override;

                 CMy3DEffect(const CMy3DEffect&) = delete;
    CMy3DEffect& operator=(const CMy3DEffect&) = delete;

private:
    // Which of the host's two add operations an add goes to.
    enum class HostAdd { Plain, Variant };

    int          AddSubstituted(const char* pszName, int nValue, HostAdd add);
    int          CallHostAdd(HostAdd add, const char* pszName, int nValue);
    void         RunChangePass();

    IHost3DEffect* m_pHost;
};
