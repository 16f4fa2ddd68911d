// A real pure virtual call inside the library, for the pure-call handler's
// tests. Built into the library's test build only, never into what ships.
#include <vellogic/VelLogic.h>

#include "tests/base/PureCallProbe.h"

namespace {

// The hub interface's GetScreenMode through a pointer, so that the call goes
// through the table the object holds at that moment.
[[gnu::noinline]] int CallScreenMode(IVelLogic* pLogic)
{
    return pLogic->GetScreenMode();
}

// While this constructor runs the object's table is this class's own, whose
// slots are all still pure.
class CPureProbeBase : public IVelLogic {
protected:
    CPureProbeBase() : m_nPureResult(CallScreenMode(this)) {}
    ~CPureProbeBase() = default;

public:
    int m_nPureResult;
};

// The finished object: every operation answers, GetScreenMode with 7.
class CPureProbe final : public CPureProbeBase {
public:
    int         Release() override { return 0; }
    int         Load() override { return 0; }
    int         Clear() override { return 0; }
    void        SetScreenMode(int) override {}
    int         SetChangeValue(int) override { return 0; }
    int         GetScreenMode() override { return 7; }
    int         SetTextOption(int) override { return 0; }
    int         SetFontSize(int) override { return 0; }
    void        SetFontName(const char*) override {}
    int         GetTextOption() override { return 0; }
    int         GetFontSize() override { return 0; }
    const char* GetFontName() override { return ""; }
    int         SetLogAdded(int) override { return 0; }
    void        ScalePoint(CMyPos*, bool) override {}
    void        ScaleRect(RECT*, bool) override {}
    bool        MakeDirectory(const char*) override { return false; }
    int         WriteRegValue(const char*, const char*, const unsigned char*, unsigned long,
                              unsigned long) override { return 0; }
    int         ReadRegValue(const char*, const char*, unsigned char*,
                             unsigned long) override { return 0; }
    void        SetTextStyle(int, unsigned long) override {}
    void        GetTextStyle(int*, unsigned long*) override {}
    const char* GetTag() override { return ""; }
    void        SetTag(const char*) override {}
    int         GetTagValue() override { return 0; }
    int         SetTagValue(int) override { return 0; }
    void        ClearMark() override {}
    void        SetMark(int, int, int) override {}
    void        ResetMark() override {}
    int         GetMark(int*, int*) override { return 0; }
};

} // namespace

int RunPureCallProbe()
{
    CPureProbe probe;
    return probe.m_nPureResult;
}
