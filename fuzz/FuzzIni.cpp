// Arbitrary bytes as a plain data file, read in every pattern the library uses:
// sections with titles and keys (effect tables, selection groups), lines (the
// change list), typed fields, key values into small buffers; and ParseString /
// ParseText on arbitrary texts.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "base/VelIni.h"
#include "base/VelString.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The file name to open for the first input byte: plain ".ini", ".ani", or a
// bare name that only the alternate forms find.
struct FileForm {
    const char* pszWritten;
    const char* pszOpened;
    bool        bTryAltForms;
};
const FileForm kForms[] = {
    { "f.ini", "f.ini", false },
    { "f.ani", "f.ani", false },
    { "g.ini", "g", true },
};

// Effect tables: titled sections, a text key and three number keys.
void ReadLikeEffectTable(const FileForm& form)
{
    CVelIni ini;
    if (!ini.Open(form.pszOpened, form.bTryAltForms) || ini.IsEnd())
        return;
    const CVelString strTitleKey("Title");
    do {
        if (!ini.NextSection())
            return;
        CVelString strName;
        if (!ini.GetTitle(strName))
            return;
        CVelString strTitle;
        int nX = 0, nY = 0, nZ = 0;
        ini.GetString(strTitleKey, &strTitle);
        ini.GetInt("OffsetX", &nX);
        ini.GetInt("OffsetY", &nY);
        ini.GetInt("OffsetZ", &nZ);
    } while (!ini.IsEnd());
}

// Selection file: group sections, entry sections with three keys whose values
// are split into a title and four numbers.
void ReadLikeSelection(const FileForm& form)
{
    CVelIni ini;
    if (!ini.Open(form.pszOpened, form.bTryAltForms) || ini.IsEnd() || !ini.NextSection())
        return;
    for (;;) {
        std::string strSection;
        if (!ini.GetTitle(strSection) || strSection[0] != '@')
            return;
        for (;;) {
            if (!ini.NextSection())
                return;
            if (ini.GetLineCount() == 0)
                break;
            if (!ini.GetTitle(strSection))
                return;
            if (strSection[0] == '@')
                break;
            for (int nMode = 0; nMode < 3; ++nMode) {
                CVelString strKey, strValue, strTitle;
                int anValues[4] = {};
                strKey.Format("Ani%d", nMode);
                ini.GetString(strKey, &strValue);
                ini.ParseString(strValue, &strTitle, &anValues[0], &anValues[1], &anValues[2],
                                &anValues[3]);
            }
        }
        if (ini.IsEnd())
            return;
    }
}

// Every data line, as the change list reads them.
void ReadLines(const FileForm& form)
{
    CVelIni ini;
    if (!ini.Open(form.pszOpened, form.bTryAltForms))
        return;
    std::string strLine;
    while (ini.ReadLine(strLine)) {
    }
}

// Every field type on every line; the char array is exactly 256 bytes on the
// heap, so a longer copy is caught.
void ReadTypedFields(const FileForm& form)
{
    CVelIni ini;
    if (!ini.Open(form.pszOpened, form.bTryAltForms))
        return;
    auto pszArray = std::make_unique<char[]>(256);
    for (;;) {
        int          n = 0;
        std::int64_t n64 = 0;
        std::int16_t n16 = 0;
        std::int32_t n32 = 0;
        float        f = 0;
        double       d = 0;
        std::string  str;
        CVelString   strVel;
        if (!ini.ReadFields(&n, CVelField(2, &n64), CVelField(4, &n16), CVelField(6, &n32),
                            CVelField(8, &f), CVelField(9, &d), CVelField(10, pszArray.get()),
                            &str, &strVel, CVelField(99, &n)))
            break;
    }
}

// Section by section, key values into heap buffers of exact small sizes.
void ReadValuesIntoSmallBuffers(const FileForm& form)
{
    CVelIni ini;
    if (!ini.Open(form.pszOpened, form.bTryAltForms))
        return;
    const int anSizes[] = { 1, 2, 8, 64 };
    int nSections = 0;
    while (!ini.IsEnd() && ini.NextSection() && nSections++ < 64) {
        for (int nSize : anSizes) {
            auto pBuf = std::make_unique<char[]>(static_cast<size_t>(nSize));
            ini.GetValue("Title", pBuf.get(), nSize);
            ini.GetValue("", pBuf.get(), nSize);
            int nValue = 0;
            ini.GetInt("OffsetX", &nValue);
        }
        std::string strTitle;
        ini.GetTitle(strTitle);
        (void)ini.GetLineCount();
    }
}

// The input as a text of ParseString and ParseText.
void ParseArbitraryText(const std::uint8_t* pData, std::size_t nSize)
{
    std::string strText(reinterpret_cast<const char*>(pData), nSize);
    CVelIni ini;
    CVelString strVel(strText);
    CVelString strTitle;
    std::string str;
    int n1 = 0, n2 = 0, n3 = 0;
    float f = 0;
    std::int64_t n64 = 0;
    auto pszArray = std::make_unique<char[]>(256);
    ini.ParseString(strVel, &strTitle, &n1, &n2, &n3, CVelField(10, pszArray.get()), &str);
    ini.ParseText(strText.c_str(), &str, CVelField(8, &f), CVelField(2, &n64), &strTitle);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    fuzzsupport::FreshFolder folder;
    fuzzsupport::UseMemoryFiles();
    if (nSize == 0)
        return 0;
    const FileForm& form = kForms[pData[0] % (sizeof(kForms) / sizeof(kForms[0]))];
    fuzzsupport::PutFile(form.pszWritten, pData + 1, nSize - 1);
    ReadLikeEffectTable(form);
    ReadLikeSelection(form);
    ReadLines(form);
    ReadTypedFields(form);
    ReadValuesIntoSmallBuffers(form);
    ParseArbitraryText(pData + 1, nSize - 1);
    fuzzsupport::DropFile(form.pszWritten);
    return 0;
}
