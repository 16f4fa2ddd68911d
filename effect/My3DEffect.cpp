// The 3D effect wrapper. Without a store (no logic hub) every operation goes
// to the host unchanged; without a host object (Game3DEffectCreate gave
// none) every operation does nothing and gives 0, or -1 for an effect index.
#include "effect/My3DEffectImpl.h"

#include <new>

#include "base/VelLog.h"
#include "effect/My3DEffectConfig.h"
#include "platform/PlatformGuard.h"

namespace {

// FindEffectIndex gives the same value when there is no host, and RunChangePass skips it. Any
// other index, 0 included, counts as an effect.
const int kNoEffect = -1;

// Whether an effect entry names a substitute.
bool HasTitle(const CMy3DEffectInfo* pInfo)
{
    // A null entry is accepted, so a lookup's result can be passed in untested, as Op24 does.
    return pInfo != nullptr && !pInfo->strTitle.IsEmpty();
}

} // namespace

IMy3DEffect* My3DEffectCreate()
{
    // The wrapper's memory comes first: without it the host is not asked.
    void* pMemory = ::operator new(sizeof(CMy3DEffect), std::nothrow);
    if (pMemory == nullptr)
        return nullptr;
    IHost3DEffect* pHost = nullptr;
    // On failure no wrapper has been constructed yet, so only the raw memory is given back and no
    // destructor runs.
    if (!platform::Guarded([&pHost] { pHost = Game3DEffectCreate(0); })) {
        ::operator delete(pMemory);
        return nullptr;
    }
    // A null pHost that came without a failure still yields a wrapper, so the caller gets an
    // object whose operations test for the missing host.
    return new (pMemory) CMy3DEffect(pHost);
}

CMy3DEffect::CMy3DEffect(IHost3DEffect* pHost)
    : m_pHost(pHost)
{
}

CMy3DEffect::~CMy3DEffect()
{
    if (m_pHost != nullptr) {
        // The host's failure to release, whichever compiler built it, does not
        // keep the wrapper alive.
        IHost3DEffect* pHost = m_pHost;
        // The result is ignored on purpose: destruction carries on whether or not the host's
        // Release succeeded.
        platform::Guarded([pHost] { pHost->Release(); });
    }
    m_pHost = nullptr;
}

int CMy3DEffect::Release()
{
    // The object must have come from My3DEffectCreate, whose global operator new matches this
    // delete. No member may be touched afterwards, and the caller's pointer is dead.
    delete this;
    return 0;
}

int CMy3DEffect::CallHostAdd(HostAdd add, const char* pszName, int nValue)
{
    if (m_pHost == nullptr)
        return kNoEffect;
    return add == HostAdd::Plain ? m_pHost->AddEffect(pszName, nValue)
                                 : m_pHost->AddEffectVariant(pszName, nValue);
}

// Both adds come through here and differ only in the host operation chosen by add. For example, if
// the current mode's table maps "Fire" to title "Fire2" with offsets 0, 0, 10, the host adds
// "Fire2"; if it answers 7, SetEffectOffset(0, 0, 10, 7) follows and the caller gets 7.
int CMy3DEffect::AddSubstituted(const char* pszName, int nValue, HostAdd add)
{
    if (pszName == nullptr)
        return kNoEffect;
    // The store is looked up on each call and not kept, because its destructor resets the pointer
    // and a wrapper may outlive it.
    const CMy3DEffectConfig* pConfig = g_pEffectConfig;
    // Past this test m_pHost is not null, which the direct SetEffectOffset call below relies on.
    if (pConfig == nullptr || m_pHost == nullptr)
        return CallHostAdd(add, pszName, nValue);

    const CMy3DEffectInfo* pInfo = pConfig->FindEffect(pszName);
    int nIndex = kNoEffect;
    if (pInfo != nullptr) {
        // An entry with an empty title keeps the requested name but still has its offsets applied.
        nIndex = CallHostAdd(add, HasTitle(pInfo) ? pInfo->strTitle.GetBuffer() : pszName, nValue);
        m_pHost->SetEffectOffset(pInfo->nOffsetX, pInfo->nOffsetY, pInfo->nOffsetZ, nIndex);
    } else {
        nIndex = CallHostAdd(add, pszName, nValue);
    }
    // The log shows the name asked for, not the substitute the host received.
    if (pConfig->IsLogAdded())
        LogMsg("**** Effect [%s] added. ****", pszName);
    return nIndex;
}

int CMy3DEffect::AddEffect(const char* pszName, int nValue)
{
    return AddSubstituted(pszName, nValue, HostAdd::Plain);
}

int CMy3DEffect::AddEffectEx(const char* pszName, int nValue)
{
    return AddSubstituted(pszName, nValue, HostAdd::Variant);
}

void CMy3DEffect::Op6(const char* pszName)
{
    if (pszName == nullptr || m_pHost == nullptr)
        return;
    bool bFound = false;
    if (const CMy3DEffectConfig* pConfig = g_pEffectConfig) {
        // An add uses only the current mode's table, and the mode may have changed since, so the
        // substitutes of all the tables are passed on.
        for (int nTable = 0; nTable < CMy3DEffectConfig::kTableCount; ++nTable) {
            const CMy3DEffectInfo* pInfo = pConfig->FindEffectIn(nTable, pszName);
            if (pInfo == nullptr)
                continue;
            bFound = true;
            if (HasTitle(pInfo))
                m_pHost->Op6(pInfo->strTitle.GetBuffer());
        }
    }
    if (!bFound)
        m_pHost->Op6(pszName);
}

// Tries the substitutes in table order and stops at the first one for which the host gives
// non-zero. That answer is reduced to 1, while the final call with the name itself returns the
// host's value as it is.
int CMy3DEffect::Op24(const char* pszName)
{
    if (pszName == nullptr || pszName[0] == '\0' || m_pHost == nullptr)
        return 0;
    if (const CMy3DEffectConfig* pConfig = g_pEffectConfig) {
        for (int nTable = 0; nTable < CMy3DEffectConfig::kTableCount; ++nTable) {
            const CMy3DEffectInfo* pInfo = pConfig->FindEffectIn(nTable, pszName);
            if (HasTitle(pInfo) && m_pHost->Op24(pInfo->strTitle.GetBuffer()) != 0)
                return 1;
        }
    }
    return m_pHost->Op24(pszName);
}

// Applies the store's change value to each listed effect the host knows. It uses m_pHost untested,
// so the caller must have checked it, as Op3 does.
void CMy3DEffect::RunChangePass()
{
    const CMy3DEffectConfig* pConfig = g_pEffectConfig;
    if (pConfig == nullptr)
        return;
    const int nCount = pConfig->GetChangeCount();
    for (int i = 0; i < nCount; ++i) {
        const char* pszName = pConfig->GetChangeName(i);
        if (pszName == nullptr)
            continue;
        // The index is asked for afresh in every pass, so a listed name takes effect as soon as
        // the host can find it and is skipped until then.
        const int nIndex = m_pHost->FindEffectIndex(pszName);
        if (nIndex != kNoEffect)
            m_pHost->Op21(pConfig->GetChangeValue(), nIndex, 1);
    }
}

int CMy3DEffect::Op3(int a, int b, int c)
{
    if (m_pHost == nullptr)
        return 0;
    // The pass runs before the host's Op3, so the host already has the changed values when that
    // call starts.
    RunChangePass();
    return m_pHost->Op3(a, b, c);
}

// Every other operation goes to the host's operation in the same position.
int CMy3DEffect::Op1() { return m_pHost != nullptr ? m_pHost->Op1() : 0; }
int CMy3DEffect::Op2() { return m_pHost != nullptr ? m_pHost->Op2() : 0; }
int CMy3DEffect::Op5(int a) { return m_pHost != nullptr ? m_pHost->Op5(a) : 0; }
int CMy3DEffect::Op7(int a) { return m_pHost != nullptr ? m_pHost->Op7(a) : 0; }
int CMy3DEffect::Op8(int a) { return m_pHost != nullptr ? m_pHost->Op8(a) : 0; }
int CMy3DEffect::Op9(int a, int b) { return m_pHost != nullptr ? m_pHost->Op9(a, b) : 0; }
int CMy3DEffect::Op10(int a, int b) { return m_pHost != nullptr ? m_pHost->Op10(a, b) : 0; }
int CMy3DEffect::Op11(int a, int b, int c, int d, int e)
{
    return m_pHost != nullptr ? m_pHost->Op11(a, b, c, d, e) : 0;
}
int CMy3DEffect::Op12(int a, int b, int c, int d, int e)
{
    return m_pHost != nullptr ? m_pHost->Op12(a, b, c, d, e) : 0;
}
int CMy3DEffect::Op13(int a, int b, int c, int d, int e)
{
    return m_pHost != nullptr ? m_pHost->Op13(a, b, c, d, e) : 0;
}
int CMy3DEffect::Op14(int a, int b) { return m_pHost != nullptr ? m_pHost->Op14(a, b) : 0; }
int CMy3DEffect::Op15(int a, int b) { return m_pHost != nullptr ? m_pHost->Op15(a, b) : 0; }
int CMy3DEffect::Op16() { return m_pHost != nullptr ? m_pHost->Op16() : 0; }
int CMy3DEffect::SetEffectOffset(int nX, int nY, int nZ, int nIndex)
{
    // The caller's offsets go through as given; those in the store are applied only when an effect
    // is added.
    return m_pHost != nullptr ? m_pHost->SetEffectOffset(nX, nY, nZ, nIndex) : 0;
}
int CMy3DEffect::Op18(int a) { return m_pHost != nullptr ? m_pHost->Op18(a) : 0; }
int CMy3DEffect::Op19(int a) { return m_pHost != nullptr ? m_pHost->Op19(a) : 0; }
int CMy3DEffect::Op20(int a) { return m_pHost != nullptr ? m_pHost->Op20(a) : 0; }
int CMy3DEffect::Op21(int a, int b, int c) { return m_pHost != nullptr ? m_pHost->Op21(a, b, c) : 0; }
int CMy3DEffect::Op22(int a, int b, int c, int d)
{
    return m_pHost != nullptr ? m_pHost->Op22(a, b, c, d) : 0;
}
int CMy3DEffect::Op23(int a) { return m_pHost != nullptr ? m_pHost->Op23(a) : 0; }
int CMy3DEffect::FindEffectIndex(const char* pszName)
{
    // Gives -1 and not 0 without a host, since 0 would be taken for an index. The name is not
    // substituted here: an effect added under a title has to be looked up by that title.
    return m_pHost != nullptr ? m_pHost->FindEffectIndex(pszName) : kNoEffect;
}
int CMy3DEffect::Op26(int a) { return m_pHost != nullptr ? m_pHost->Op26(a) : 0; }
int CMy3DEffect::Op27(int a) { return m_pHost != nullptr ? m_pHost->Op27(a) : 0; }
int CMy3DEffect::Op28(My3DEffectRecord rec, int a) { return m_pHost != nullptr ? m_pHost->Op28(rec, a) : 0; }
int CMy3DEffect::Op29(My3DEffectRecord rec, int a) { return m_pHost != nullptr ? m_pHost->Op29(rec, a) : 0; }
int CMy3DEffect::Op30(int a, int b, int c) { return m_pHost != nullptr ? m_pHost->Op30(a, b, c) : 0; }
int CMy3DEffect::Op31() { return m_pHost != nullptr ? m_pHost->Op31() : 0; }
int CMy3DEffect::Op32(int a, int b) { return m_pHost != nullptr ? m_pHost->Op32(a, b) : 0; }
int CMy3DEffect::Op34(int a, int b) { return m_pHost != nullptr ? m_pHost->Op34(a, b) : 0; }
