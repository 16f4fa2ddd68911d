// The benchmarks' pieces without a benchmark library (see BenchData.h).
#include "bench/BenchData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bench {

namespace {
bool g_bQuick = false;
}

bool IsQuick()
{
    return g_bQuick;
}

void SetQuick(bool bQuick)
{
    g_bQuick = bQuick;
}

int Scaled(int nFull, int nQuick)
{
    return g_bQuick ? nQuick : nFull;
}

// Appends one entry section of the selection file.
static void AppendEntry(std::string& str, int n)
{
    const std::string strN = std::to_string(n);
    str += "[e" + strN + "]\n";
    str += "Ani0=Face" + strN + " 64 80 " + std::to_string(n % 7) + " 2\n";
    str += "Ani1=Face" + strN + "s 48 60 0 -2\n";
    str += "Ani2=NULL 0 0 0 0\n";
}

std::string SelectionText(int nEntries, int nPerGroup)
{
    std::string str;
    for (int n = 0; n < nEntries; ++n) {
        if (n % nPerGroup == 0)
            str += "[@group" + std::to_string(n / nPerGroup) + ".ani]\n";
        AppendEntry(str, n);
    }
    return str;
}

std::string SelectionTextOfSize(size_t nBytes)
{
    std::string str;
    str.reserve(nBytes + 256);
    for (int n = 0; str.size() < nBytes; ++n) {
        if (n % 100 == 0)
            str += "[@group" + std::to_string(n / 100) + ".ani]\n";
        AppendEntry(str, n);
    }
    return str;
}

// One entry of the client's form of the selection file: CR LF, a comment, a
// blank line, GBK bytes in the names and titles.
static void AppendClientEntry(std::string& str, int n)
{
    const std::string strN = std::to_string(n);
    str += "; \xB6\xAF\xBB\xAD " + strN + "\r\n";                       // a GBK note
    str += "[\xC3\xE6\xBE\xDF" + strN + "]\r\n";                        // a GBK section name
    str += "Ani0=\xC3\xE6\xBE\xDF" + strN + " 64 80 " + std::to_string(n % 7) + " 2\r\n";
    str += "Ani1=\xC3\xE6\xBE\xDF" + strN + "s 48 60 0 -2\r\n";
    str += "Ani2=NULL 0 0 0 0\r\n";
    str += "\r\n";
}

std::string ClientSelectionText(size_t nBytes)
{
    std::string str;
    str.reserve(nBytes + 256);
    for (int n = 0; str.size() < nBytes; ++n) {
        if (n % 100 == 0)
            str += "[@\xD7\xE9" + std::to_string(n / 100) + ".ani]\r\n";
        AppendClientEntry(str, n);
    }
    return str;
}

std::string EffectTableText(int nSections)
{
    std::string str;
    for (int n = 0; n < nSections; ++n) {
        const std::string strN = std::to_string(n);
        str += "[effect" + strN + "]\nTitle=sub" + strN + "\nOffsetX=" + std::to_string(n % 9) +
               "\nOffsetY=2\nOffsetZ=-3\n";
    }
    return str;
}

std::string ChangeListText(int nNames)
{
    std::string str;
    for (int n = 0; n < nNames; ++n)
        str += "effect" + std::to_string(n * 7) + "\n";
    return str;
}

const char* FlagValue(const char* pszArg, const char* pszName)
{
    const size_t nLen = std::strlen(pszName);
    if (std::strncmp(pszArg, pszName, nLen) != 0 || pszArg[nLen] != '=')
        return nullptr;
    return pszArg + nLen + 1;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const size_t nMid = values.size() / 2;
    return values.size() % 2 != 0 ? values[nMid] : (values[nMid - 1] + values[nMid]) / 2;
}

} // namespace bench
