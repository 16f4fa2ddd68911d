// The host behind the library in the benchmarks: a data set that finds its
// animations in one hash table, and effect objects that count their adds.
// The executable exports GameDataSetQuery and Game3DEffectCreate, which come
// first in the dynamic linker's search, so the library calls these in place
// of the stand-ins'. Nothing is journalled.
#define HOST_BUILDING_3D
#define HOST_BUILDING_DATA
#include "host/Host3D.h"
#include "host/HostData.h"

#include <deque>
#include <string>
#include <unordered_map>

#include "bench/BenchSupport.h"

namespace {

long long g_nEffectAdds = 0;

// An animation without frames.
class BenchAni final : public CAni {
public:
    int        Show(unsigned int, int, int, int, unsigned long) override { return 1; }
    int        ShowEx(unsigned int, int, int, RECT*, unsigned long, unsigned long, int,
                      unsigned long) override { return 1; }
    CMyBitmap* GetFrame(unsigned int) override { return nullptr; }
    int        GetFrameAmount() override { return 0; }
    CMySize    GetFrameSize(unsigned int) override { return CMySize{0, 0}; }
    unsigned long GetSize() override { return 0; }
};

class BenchDataSet final : public IGameDataSet {
public:
    CAni* QueryAni(const char* pszFileName, const char* pszTitle, int, int) override
    {
        if (pszFileName == nullptr || pszTitle == nullptr)
            return nullptr;
        auto it = m_mapAni.find(bench::NamePair(pszFileName, pszTitle));
        return it != m_mapAni.end() ? &it->second : nullptr;
    }

    void Add(const char* pszFileName, const char* pszTitle)
    {
        m_names.emplace_back(pszFileName);
        std::string_view file = m_names.back();
        m_names.emplace_back(pszTitle);
        m_mapAni.try_emplace(bench::NamePair(file, m_names.back()));
    }

    void Clear()
    {
        m_mapAni.clear();
        m_names.clear();
    }

private:
    std::deque<std::string> m_names;   // the texts the keys view
    std::unordered_map<bench::NamePair, BenchAni, bench::NamePairHash> m_mapAni;
};

BenchDataSet& TheDataSet()
{
    static BenchDataSet s_dataSet;
    return s_dataSet;
}

// An effect object whose adds give rising indices and whose other operations
// answer 0.
class BenchEffect final : public IHost3DEffect {
public:
    int  Release() override { delete this; return 0; }
    int  Op1() override { return 0; }
    int  Op2() override { return 0; }
    int  Op3(int, int, int) override { return 0; }
    int  AddEffect(const char* pszName, int) override { return Add(pszName); }
    int  Op5(int) override { return 0; }
    void Op6(const char*) override {}
    int  Op7(int) override { return 0; }
    int  Op8(int) override { return 0; }
    int  Op9(int, int) override { return 0; }
    int  Op10(int, int) override { return 0; }
    int  Op11(int, int, int, int, int) override { return 0; }
    int  Op12(int, int, int, int, int) override { return 0; }
    int  Op13(int, int, int, int, int) override { return 0; }
    int  Op14(int, int) override { return 0; }
    int  Op15(int, int) override { return 0; }
    int  Op16() override { return 0; }
    int  SetEffectOffset(int nX, int nY, int nZ, int nIndex) override
    {
        m_nOffsetSum += nX + nY + nZ + nIndex;
        return 0;
    }
    int  Op18(int) override { return 0; }
    int  Op19(int) override { return 0; }
    int  Op20(int) override { return 0; }
    int  Op21(int, int, int) override { return 0; }
    int  Op22(int, int, int, int) override { return 0; }
    int  Op23(int) override { return 0; }
    int  Op24(const char*) override { return 0; }
    int  FindEffectIndex(const char*) override { return -1; }
    int  Op26(int) override { return 0; }
    int  Op27(int) override { return 0; }
    int  Op28(My3DEffectRecord, int) override { return 0; }
    int  Op29(My3DEffectRecord, int) override { return 0; }
    int  Op30(int, int, int) override { return 0; }
    int  Op31() override { return 0; }
    int  Op32(int, int) override { return 0; }
    int  Unused33(int, int) override { return 0; }
    int  Op34(int, int) override { return 0; }
    int  Unused35(int, int) override { return 0; }
    int  AddEffectVariant(const char* pszName, int) override { return Add(pszName); }

private:
    // The next index; the name's first byte keeps the call honest.
    int Add(const char* pszName)
    {
        ++g_nEffectAdds;
        m_nNext = (m_nNext + 1 + static_cast<unsigned char>(pszName[0])) & 0xFFFF;
        return m_nNext;
    }

    int m_nNext      = 0;
    int m_nOffsetSum = 0;
};

} // namespace

IGameDataSet* GameDataSetQuery()
{
    return &TheDataSet();
}

extern "C" IHost3DEffect* Game3DEffectCreate(int)
{
    return new BenchEffect;
}

void BenchHostAddAni(const char* pszFileName, const char* pszTitle)
{
    TheDataSet().Add(pszFileName, pszTitle);
}

void BenchHostClearAnis()
{
    TheDataSet().Clear();
}

long long BenchHostEffectAdds()
{
    return g_nEffectAdds;
}
