// The stand-in host 3D library: effect objects that hold added effects with
// increasing indices (0, 1, ...), answer FindEffectIndex for what they hold
// (-1 otherwise) and journal every call they receive.
#include "standin/3d/Standin3D.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Shared by the exported functions and all effect objects. The setters write the settings and the
// calls read them at the moment they run, so a change also reaches objects made earlier.
struct Standin3DState {
    StandinJournal             journal;
    std::map<std::string, int> op24Results;
    bool                       bCreateFails = false;
    bool                       bReleaseThrows = false;
    // Raised by the constructor and lowered by the destructor of the effect class, so it follows
    // real deletions and not just calls of Release.
    int                        nLiveObjects = 0;
};

// The library's one state.
Standin3DState& State()
{
    // Built at the first call, so code that runs during static initialization elsewhere can
    // already use it.
    static Standin3DState s_state;
    return s_state;
}

// The text of a call, made printf-style: "Op9(1, 2)".
std::string Call(const char* pszFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

std::string Call(const char* pszFormat, ...)
{
    char szCall[1024];
    va_list args;
    va_start(args, pszFormat);
    // Cuts the text at 1023 characters and still ends it with a zero, so a very long effect name
    // shortens the journal line instead of overrunning the buffer.
    std::vsnprintf(szCall, sizeof(szCall), pszFormat, args);
    va_end(args);
    return szCall;
}

// Journals a call with its result, and gives the result.
int Answer(int nResult, const std::string& strCall)
{
    // The call text is passed as an argument and not as the format, so a percent sign inside an
    // effect name is journaled as it stands.
    State().journal.Record("%s -> %d", strCall.c_str(), nResult);
    return nResult;
}

// The answer of the passed operation OpN to its first argument: 1000 * N plus
// the argument, wrapping at 32 bits (a data file's offset may be INT_MAX).
int OpResult(int nOp, int nFirst = 0)
{
    // Adds in unsigned arithmetic because overflow of a signed int is undefined. Op9(1, 2) gives
    // 9000 + 1 = 9001; Op5(2147483647) passes the top of the range and gives -2147478649.
    return static_cast<int>(1000u * static_cast<unsigned>(nOp) + static_cast<unsigned>(nFirst));
}

// Must be made with new, since Release deletes the object. The numbered operations change nothing
// but the journal; only AddEffect and AddEffectVariant alter the list of names that
// FindEffectIndex searches.
class CStandin3DEffect : public IHost3DEffect {
public:
    CStandin3DEffect() { ++State().nLiveObjects; }
    virtual ~CStandin3DEffect() { --State().nLiveObjects; }

    int Release() override
    {
        State().journal.Record("Release()");
        const bool bThrows = State().bReleaseThrows;
        // Nothing after this line may touch a member; the flag was copied to a local. The object
        // is gone before the throw, so the live count has dropped and the caller must not use the
        // pointer again even when Release fails.
        delete this;
        if (bThrows)
            throw std::runtime_error("stand-in release failure");
        return 0;
    }
    int Op1() override { return Answer(OpResult(1), Call("Op1()")); }
    int Op2() override { return Answer(OpResult(2), Call("Op2()")); }
    int Op3(int a, int b, int c) override { return Answer(OpResult(3, a), Call("Op3(%d, %d, %d)", a, b, c)); }
    int AddEffect(const char* pszName, int nValue) override
    {
        // The value is journaled but not kept. The answer is the new effect's index, or -1 for a
        // null or empty name, which holds nothing but still leaves a journal line.
        return Answer(Hold(pszName), Call("AddEffect(%s, %d)", JournalQuote(pszName).c_str(), nValue));
    }
    int Op5(int a) override { return Answer(OpResult(5, a), Call("Op5(%d)", a)); }
    void Op6(const char* pszName) override
    {
        // Has no result to give, so it records directly instead of going through Answer, and its
        // line carries no arrow.
        State().journal.Record("Op6(%s)", JournalQuote(pszName).c_str());
    }
    int Op7(int a) override { return Answer(OpResult(7, a), Call("Op7(%d)", a)); }
    int Op8(int a) override { return Answer(OpResult(8, a), Call("Op8(%d)", a)); }
    int Op9(int a, int b) override { return Answer(OpResult(9, a), Call("Op9(%d, %d)", a, b)); }
    int Op10(int a, int b) override { return Answer(OpResult(10, a), Call("Op10(%d, %d)", a, b)); }
    int Op11(int a, int b, int c, int d, int e) override
    {
        return Answer(OpResult(11, a), Call("Op11(%d, %d, %d, %d, %d)", a, b, c, d, e));
    }
    int Op12(int a, int b, int c, int d, int e) override
    {
        return Answer(OpResult(12, a), Call("Op12(%d, %d, %d, %d, %d)", a, b, c, d, e));
    }
    int Op13(int a, int b, int c, int d, int e) override
    {
        return Answer(OpResult(13, a), Call("Op13(%d, %d, %d, %d, %d)", a, b, c, d, e));
    }
    int Op14(int a, int b) override { return Answer(OpResult(14, a), Call("Op14(%d, %d)", a, b)); }
    int Op15(int a, int b) override { return Answer(OpResult(15, a), Call("Op15(%d, %d)", a, b)); }
    int Op16() override { return Answer(OpResult(16), Call("Op16()")); }
    int SetEffectOffset(int nX, int nY, int nZ, int nIndex) override
    {
        // Takes the place of operation 17 in the answer rule: an nX of 5 gives 17005. The index is
        // not checked against the effects held.
        return Answer(OpResult(17, nX), Call("SetEffectOffset(%d, %d, %d, %d)", nX, nY, nZ, nIndex));
    }
    int Op18(int a) override { return Answer(OpResult(18, a), Call("Op18(%d)", a)); }
    int Op19(int a) override { return Answer(OpResult(19, a), Call("Op19(%d)", a)); }
    int Op20(int a) override { return Answer(OpResult(20, a), Call("Op20(%d)", a)); }
    int Op21(int nValue, int nIndex, int nFlag) override
    {
        return Answer(OpResult(21, nValue), Call("Op21(%d, %d, %d)", nValue, nIndex, nFlag));
    }
    int Op22(int a, int b, int c, int d) override
    {
        return Answer(OpResult(22, a), Call("Op22(%d, %d, %d, %d)", a, b, c, d));
    }
    int Op23(int a) override { return Answer(OpResult(23, a), Call("Op23(%d)", a)); }
    int Op24(const char* pszName) override
    {
        // A name without a setting answers 0. The lookup uses find and not the index operator, so
        // that asking adds no entry, and null is kept away from it because a std::string key
        // cannot be made from null.
        int nResult = 0;
        if (pszName != nullptr) {
            auto it = State().op24Results.find(pszName);
            if (it != State().op24Results.end())
                nResult = it->second;
        }
        return Answer(nResult, Call("Op24(%s)", JournalQuote(pszName).c_str()));
    }
    int FindEffectIndex(const char* pszName) override
    {
        return Answer(Find(pszName), Call("FindEffectIndex(%s)", JournalQuote(pszName).c_str()));
    }
    int Op26(int a) override { return Answer(OpResult(26, a), Call("Op26(%d)", a)); }
    int Op27(int a) override { return Answer(OpResult(27, a), Call("Op27(%d)", a)); }
    int Op28(My3DEffectRecord rec, int a) override
    {
        // Of the record only nA enters the answer; nB and nC show up in the journal alone.
        return Answer(OpResult(28, rec.nA), Call("Op28({%d, %d, %d}, %d)", rec.nA, rec.nB, rec.nC, a));
    }
    int Op29(My3DEffectRecord rec, int a) override
    {
        return Answer(OpResult(29, rec.nA), Call("Op29({%d, %d, %d}, %d)", rec.nA, rec.nB, rec.nC, a));
    }
    int Op30(int a, int b, int c) override { return Answer(OpResult(30, a), Call("Op30(%d, %d, %d)", a, b, c)); }
    int Op31() override { return Answer(OpResult(31), Call("Op31()")); }
    int Op32(int a, int b) override { return Answer(OpResult(32, a), Call("Op32(%d, %d)", a, b)); }
    int Unused33(int a, int b) override { return Answer(OpResult(33, a), Call("Unused33(%d, %d)", a, b)); }
    int Op34(int a, int b) override { return Answer(OpResult(34, a), Call("Op34(%d, %d)", a, b)); }
    int Unused35(int a, int b) override { return Answer(OpResult(35, a), Call("Unused35(%d, %d)", a, b)); }
    int AddEffectVariant(const char* pszName, int nValue) override
    {
        // Shares one list with AddEffect, so the indices run on across both: after one AddEffect
        // on a new object, the first variant gets index 1.
        return Answer(Hold(pszName), Call("AddEffectVariant(%s, %d)", JournalQuote(pszName).c_str(),
                      nValue));
    }

private:
    // Holds a new effect of that name; its index, or -1 for a null or empty name.
    int Hold(const char* pszName)
    {
        if (pszName == nullptr || pszName[0] == '\0')
            return -1;
        // Duplicates are not merged. Adding "fire" twice to a new object answers 0 and then 1,
        // while FindEffectIndex keeps answering 0 for it.
        m_effects.emplace_back(pszName);
        return static_cast<int>(m_effects.size()) - 1;
    }

    // The index of the first effect held under that name, or -1.
    int Find(const char* pszName) const
    {
        // Comparing a std::string with a null pointer is undefined, so null is answered first. An
        // empty name needs no such test: Hold never stores one, so the search ends at -1.
        if (pszName == nullptr)
            return -1;
        for (size_t i = 0; i < m_effects.size(); ++i) {
            if (m_effects[i] == pszName)
                return static_cast<int>(i);
        }
        return -1;
    }

    // Entries are only appended, so an index once given stays valid as long as the object lives.
    std::vector<std::string> m_effects;
};

} // namespace

extern "C" HOST_3D_API IHost3DEffect* Game3DEffectCreate(int nReserved)
{
    // Recorded before the failure switch is looked at, so a refused creation shows in the journal
    // too. On success the caller owns the object and gives it back through Release.
    State().journal.Record("Game3DEffectCreate(%d)", nReserved);
    if (State().bCreateFails)
        return nullptr;
    return new CStandin3DEffect;
}

HOST_3D_API StandinJournal& Standin3DJournal()
{
    return State().journal;
}

extern "C" HOST_3D_API unsigned Standin3DTakeJournalText(char* pszOut, unsigned uSize)
{
    // Take empties the journal before the copy is made, so lines that do not fit in the buffer are
    // lost. A returned length of uSize or more means the text was cut.
    return JournalCopyText(State().journal.Take(), pszOut, uSize);
}

HOST_3D_API void Standin3DReset()
{
    Standin3DState& state = State();
    // The live object count is left out on purpose of the reset: objects still held lower it
    // later, and starting again from 0 would take it below zero.
    state.journal.Clear();
    state.op24Results.clear();
    state.bCreateFails = false;
    state.bReleaseThrows = false;
}

HOST_3D_API void Standin3DSetOp24Result(const char* pszName, int nResult)
{
    // A null name is ignored; setting the same name again replaces the earlier result.
    if (pszName != nullptr)
        State().op24Results[pszName] = nResult;
}

HOST_3D_API void Standin3DSetCreateFails(bool bFails)
{
    State().bCreateFails = bFails;
}

HOST_3D_API void Standin3DSetReleaseThrows(bool bThrows)
{
    State().bReleaseThrows = bThrows;
}

HOST_3D_API int Standin3DLiveObjects()
{
    return State().nLiveObjects;
}
