// The stand-in data set: animations set up by tests or read from description
// files, their frame bitmaps, and the journal of the calls they receive.
#include "standin/data/StandinData.h"
#include "standin/data/HostFacingAni.h"

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/HostGraphics.h"

namespace {

const int kMaxFramesPerLine = 1000;   // bound on a description line's frame count

// Returns a rectangle as a journal shows it: {l, t, r, b}, or null.
std::string RectText(const RECT* pRect)
{
    if (pRect == nullptr)
        return "null";
    std::ostringstream out;
    out << '{' << pRect->left << ", " << pRect->top << ", " << pRect->right << ", "
        << pRect->bottom << '}';
    return out.str();
}

// Returns the journal of every call the stand-in receives.
StandinJournal& TheJournal()
{
    static StandinJournal* s_pJournal = new StandinJournal;   // lives for the process
    return *s_pJournal;
}

// One frame of an animation: the bitmap the animation hands out.
class StandinFrame final : public CMyBitmap {
public:
    StandinFrame(std::string strName, CMySize size) : m_strName(std::move(strName)), m_size(size) {}

    int ShowExRotate(int x, int y, RECT* pSrcRect, unsigned long dwWidth, unsigned long dwHeight,
                     int nShowWay, unsigned long dwShowFlags, int nRotate) override
    {
        TheJournal().Record("%s.ShowExRotate(%d, %d, %s, %lu, %lu, %d, %lu, %d) -> 0",
                            m_strName.c_str(), x, y, RectText(pSrcRect).c_str(), dwWidth,
                            dwHeight, nShowWay, dwShowFlags, nRotate);
        return 0;
    }

    CMySize Size() const { return m_size; }

private:
    std::string m_strName;
    CMySize     m_size;
};

// One animation: its frames, answering the operations the logic library uses.
class StandinAni final : public CAni {
public:
    StandinAni(std::string strName, const CMySize* pSizes, int nFrames) : m_strName(std::move(strName))
    {
        for (int i = 0; i < nFrames; ++i) {
            m_frames.push_back(std::make_unique<StandinFrame>(
                m_strName + "[" + std::to_string(i) + "]", pSizes[i]));
        }
    }

    const std::string& Name() const { return m_strName; }

    int Show(unsigned int uFrame, int x, int y, int nShowWay, unsigned long dwShowFlags) override
    {
        int nResult = HasFrame(uFrame) ? 1 : 0;
        TheJournal().Record("%s.Show(%u, %d, %d, %d, %lu) -> %d", m_strName.c_str(), uFrame, x, y,
                            nShowWay, dwShowFlags, nResult);
        return nResult;
    }

    int ShowEx(unsigned int uFrame, int x, int y, RECT* pSrcRect, unsigned long dwWidth,
               unsigned long dwHeight, int nShowWay, unsigned long dwShowFlags) override
    {
        int nResult = HasFrame(uFrame) ? 1 : 0;
        TheJournal().Record("%s.ShowEx(%u, %d, %d, %s, %lu, %lu, %d, %lu) -> %d",
                            m_strName.c_str(), uFrame, x, y, RectText(pSrcRect).c_str(), dwWidth,
                            dwHeight, nShowWay, dwShowFlags, nResult);
        return nResult;
    }

    CMyBitmap* GetFrame(unsigned int uFrame) override
    {
        CMyBitmap* pFrame = HasFrame(uFrame) ? m_frames[uFrame].get() : nullptr;
        TheJournal().Record("%s.GetFrame(%u) -> %s", m_strName.c_str(), uFrame,
                            pFrame != nullptr ? (m_strName + "[" + std::to_string(uFrame) + "]").c_str()
                                              : "null");
        return pFrame;
    }

    int GetFrameAmount() override
    {
        int nAmount = static_cast<int>(m_frames.size());
        TheJournal().Record("%s.GetFrameAmount() -> %d", m_strName.c_str(), nAmount);
        return nAmount;
    }

    CMySize GetFrameSize(unsigned int uFrame) override
    {
        CMySize size = HasFrame(uFrame) ? m_frames[uFrame]->Size() : CMySize{0, 0};
        TheJournal().Record("%s.GetFrameSize(%u) -> %dx%d", m_strName.c_str(), uFrame,
                            size.iWidth, size.iHeight);
        return size;
    }

    unsigned long GetSize() override
    {
        unsigned long dwSize = 0;
        for (const auto& pFrame : m_frames) {
            CMySize size = pFrame->Size();
            dwSize += static_cast<unsigned long>(size.iWidth) * static_cast<unsigned long>(size.iHeight);
        }
        TheJournal().Record("%s.GetSize() -> %lu", m_strName.c_str(), dwSize);
        return dwSize;
    }

private:
    bool HasFrame(unsigned int uFrame) const { return uFrame < m_frames.size(); }

    std::string                                m_strName;
    std::vector<std::unique_ptr<StandinFrame>> m_frames;
};

// Every animation ever made (none is destroyed before the process ends), the
// ones currently served by (file, title), and the description files read
// (each is read once; a missing one is looked for again at the next query).
struct AniStore {
    std::vector<std::unique_ptr<StandinAni>>             all;
    std::map<std::pair<std::string, std::string>, CAni*> served;
    std::set<std::string>                                filesRead;
};

// Returns the store of all animations.
AniStore& TheStore()
{
    static AniStore* s_pStore = new AniStore;   // lives for the process
    return *s_pStore;
}

// Returns the animation served under (file, title), or null.
CAni* FindAni(const std::string& strFile, const std::string& strTitle)
{
    AniStore& store = TheStore();
    auto it = store.served.find({strFile, strTitle});
    return it != store.served.end() ? it->second : nullptr;
}

// Returns whether a description line gave a title and valid counts.
bool ParseDescription(const std::string& strLine, std::string& strTitle, int& nFrames, CMySize& size)
{
    std::istringstream in(strLine);
    if (!(in >> strTitle >> nFrames >> size.iWidth >> size.iHeight))
        return false;
    if (strTitle[0] == '#' || strTitle[0] == ';')
        return false;
    return nFrames >= 0 && nFrames <= kMaxFramesPerLine && size.iWidth >= 0 && size.iHeight >= 0;
}

// The data set the logic library queries.
class StandinDataSet final : public IGameDataSet {
public:
    CAni* QueryAni(const char* pszFileName, const char* pszTitle, int nData, int nExpire) override
    {
        CAni* pAni = nullptr;
        if (pszFileName != nullptr && pszTitle != nullptr) {
            pAni = FindAni(pszFileName, pszTitle);
            if (pAni == nullptr && TheStore().filesRead.count(pszFileName) == 0 &&
                StandinLoadAniFile(pszFileName))
                pAni = FindAni(pszFileName, pszTitle);
        }
        TheJournal().Record("QueryAni(%s, %s, %d, %d) -> %s", JournalQuote(pszFileName).c_str(),
                            JournalQuote(pszTitle).c_str(), nData, nExpire,
                            pAni != nullptr ? static_cast<StandinAni*>(pAni)->Name().c_str() : "null");
        return HostFacingAni(pAni);
    }
};

} // namespace

void StandinAddAni(const char* pszFileName, const char* pszTitle, const CMySize* pFrameSizes,
                   int nFrames)
{
    if (pszFileName == nullptr || pszTitle == nullptr || nFrames < 0 ||
        (nFrames > 0 && pFrameSizes == nullptr))
        return;
    AniStore& store = TheStore();
    store.all.push_back(std::make_unique<StandinAni>(std::string(pszFileName) + ":" + pszTitle,
                                                     pFrameSizes, nFrames));
    store.served[{pszFileName, pszTitle}] = store.all.back().get();
}

bool StandinLoadAniFile(const char* pszFileName)
{
    if (pszFileName == nullptr)
        return false;
    std::ifstream in(pszFileName);
    if (!in)
        return false;
    TheStore().filesRead.insert(pszFileName);
    std::string strLine;
    while (std::getline(in, strLine)) {
        std::string strTitle;
        int nFrames = 0;
        CMySize size = {0, 0};
        if (!ParseDescription(strLine, strTitle, nFrames, size))
            continue;
        std::vector<CMySize> sizes(static_cast<size_t>(nFrames), size);
        StandinAddAni(pszFileName, strTitle.c_str(), sizes.data(), nFrames);
    }
    return true;
}

StandinJournal& StandinDataJournal()
{
    return TheJournal();
}

unsigned StandinDataTakeJournalText(char* pszOut, unsigned uSize)
{
    return JournalCopyText(TheJournal().Take(), pszOut, uSize);
}

IGameDataSet* GameDataSetQuery()
{
    static StandinDataSet* s_pDataSet = new StandinDataSet;   // lives for the process
    return s_pDataSet;
}
