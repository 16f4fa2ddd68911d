// CVelString::Format on formats drawn from the whole conversion language
// (flags, widths and precisions as digits or "*", the size prefixes I64, h, l,
// F, L and N, every conversion character, "%%", text with double-byte
// characters, a lone "%" or an unknown conversion at the end), each call made
// with arguments of exactly the types its conversions read, so every call is
// defined. The string must hold what the formatter itself gives for the same
// format, up to the first zero byte, and a copy that shared its block must
// keep its text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/VelString.h"
#include "fuzz/FuzzSupport.h"
#include "platform/PlatformFormat.h"

namespace {

// What one conversion reads (after its "*" arguments).
enum Kind { kInt, kLong, kLongLong, kDouble, kText, kWide, kPointer, kCount, kNone, kKinds };

struct Conv {
    std::string strText;   // the conversion with the literal text before it
    int         nStars;    // "*" arguments it reads first (0..2)
    Kind        kind;
};

// Argument values shared by every conversion of one call.
struct Values {
    int          n;
    long         l;
    long long    ll;
    double       d;
    const char*  psz;
    const wchar_t* pwsz;
    void*        p;
    int*         pnCount;
    int          anStars[2];
};

// A size prefix and a conversion character with the kind of argument that
// pair reads.
struct Pair {
    const char* pszPrefix;
    char        chConv;
    Kind        kind;
};

const Pair kPairs[] = {
    { "", 'c', kInt }, { "h", 'c', kInt }, { "l", 'c', kInt }, { "F", 'c', kInt },
    { "", 'C', kInt }, { "h", 'C', kInt }, { "l", 'C', kInt }, { "N", 'C', kInt },
    { "", 's', kText }, { "h", 's', kText }, { "F", 's', kText }, { "L", 's', kText },
    { "N", 's', kText }, { "l", 's', kWide },
    { "", 'S', kWide }, { "l", 'S', kWide }, { "F", 'S', kWide }, { "h", 'S', kText },
    { "", 'd', kInt }, { "h", 'd', kInt }, { "l", 'd', kLong }, { "I64", 'd', kLongLong },
    { "", 'i', kInt }, { "N", 'i', kInt }, { "l", 'i', kLong }, { "I64", 'i', kLongLong },
    { "", 'u', kInt }, { "h", 'u', kInt }, { "l", 'u', kLong }, { "I64", 'u', kLongLong },
    { "", 'o', kInt }, { "L", 'o', kInt }, { "l", 'o', kLong }, { "I64", 'o', kLongLong },
    { "", 'x', kInt }, { "h", 'x', kInt }, { "l", 'x', kLong }, { "I64", 'x', kLongLong },
    { "", 'X', kInt }, { "F", 'X', kInt }, { "l", 'X', kLong }, { "I64", 'X', kLongLong },
    { "", 'e', kDouble }, { "L", 'e', kDouble }, { "I64", 'e', kDouble },
    { "", 'g', kDouble }, { "l", 'g', kDouble }, { "", 'G', kDouble }, { "h", 'G', kDouble },
    { "", 'f', kDouble }, { "L", 'f', kDouble }, { "l", 'f', kDouble }, { "I64", 'f', kDouble },
    { "", 'p', kPointer }, { "F", 'p', kPointer }, { "N", 'p', kPointer },
    { "", 'n', kCount }, { "h", 'n', kCount }, { "l", 'n', kCount },
};

// Conversions the length estimate passes over without an argument, while the
// formatter reads one: only ever the last conversion of a call, with that one
// argument at the very end.
const Pair kTails[] = {
    { "", '\0', kNone },         // a lone "%" at the end
    { "", 'E', kDouble }, { "I64", 'c', kInt }, { "I64", 'C', kInt },
    { "I64", 's', kText }, { "I64", 'S', kWide },
};

// Literal text: any bytes but zero, "%" doubled.
std::string TakeLiteral(FuzzedDataProvider& fdp)
{
    std::string strRaw = fdp.ConsumeRandomLengthString(12);
    std::string str;
    for (char ch : strRaw) {
        if (ch == '\0')
            continue;
        str += ch;
        if (ch == '%')
            str += '%';
    }
    return str;
}

// A decimal number of up to four digits, as text.
std::string TakeNumber(FuzzedDataProvider& fdp)
{
    return std::to_string(fdp.ConsumeIntegralInRange<int>(0, 9999));
}

// Flags, width and precision; counts the "*" it writes unless bNoStars.
std::string TakeHead(FuzzedDataProvider& fdp, bool bNoStars, int& nStars)
{
    static const char kFlags[] = "-+0 #";
    std::string str = "%";
    int nFlags = fdp.ConsumeIntegralInRange<int>(0, 3);
    for (int i = 0; i < nFlags; ++i)
        str += kFlags[fdp.ConsumeIntegralInRange<int>(0, 4)];
    nStars = 0;
    switch (fdp.ConsumeIntegralInRange<int>(0, 2)) {
    case 1: str += TakeNumber(fdp); break;
    case 2:
        if (!bNoStars) {
            str += '*';
            ++nStars;
        }
        break;
    default: break;
    }
    switch (fdp.ConsumeIntegralInRange<int>(0, 3)) {
    case 1: str += '.'; break;
    case 2: str += '.' + TakeNumber(fdp); break;
    case 3:
        if (!bNoStars) {
            str += ".*";
            ++nStars;
        }
        break;
    default: break;
    }
    return str;
}

// One conversion (or, with bTail, one of the conversions that may only end
// a call) with the literal text before it.
Conv TakeConv(FuzzedDataProvider& fdp, bool bTail)
{
    Conv conv;
    conv.strText = TakeLiteral(fdp);
    if (bTail) {
        const Pair& pair = fdp.PickValueInArray(kTails);
        int nStars = 0;
        if (pair.chConv != '\0')
            conv.strText += TakeHead(fdp, true, nStars);
        else
            conv.strText += '%';
        conv.strText += pair.pszPrefix;
        if (pair.chConv != '\0')
            conv.strText += pair.chConv;
        conv.nStars = 0;
        conv.kind = pair.kind;
        return conv;
    }
    const Pair& pair = fdp.PickValueInArray(kPairs);
    conv.strText += TakeHead(fdp, false, conv.nStars);
    conv.strText += pair.pszPrefix;
    conv.strText += pair.chConv;
    conv.kind = pair.kind;
    return conv;
}

// The formatter's own result for the format and arguments, up to its first
// zero byte.
std::string Expected(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    va_list measure;
    va_copy(measure, args);
    int nLen = platform::FormatLength(pszFormat, measure);
    va_end(measure);
    std::string str;
    if (nLen >= 0) {
        std::vector<char> buf(static_cast<size_t>(nLen) + 1);
        platform::FormatV(buf.data(), buf.size(), pszFormat, args);
        str = buf.data();
    }
    va_end(args);
    return str;
}

// Reports a wrong result and stops the run.
[[noreturn]] void Fail(const char* pszFormat, const std::string& strExpected, const char* pszGot)
{
    std::fprintf(stderr, "format \"%s\": expected \"%s\" (%zu bytes), got \"%s\" (%zu bytes)\n",
                 pszFormat, strExpected.c_str(), strExpected.size(), pszGot, std::strlen(pszGot));
    std::abort();
}

// Formats into a fresh string and into one that shares its block with a
// copy; both must hold the formatter's result, the copy its old text.
template <typename... Args>
void Check(const std::string& strFormat, Args... args)
{
    const char* pszFormat = strFormat.c_str();
    std::string strExpected = Expected(pszFormat, args...);

    CVelString str;
    str.Format(pszFormat, args...);
    if (strExpected != str.GetBuffer() || str.GetLength() > str.GetCapacity() ||
        static_cast<size_t>(str.GetLength()) != std::strlen(str.GetBuffer()))
        Fail(pszFormat, strExpected, str.GetBuffer());

    CVelString strShared("shared text");
    CVelString strCopy(strShared);
    strShared.Format(pszFormat, args...);
    if (strExpected != strShared.GetBuffer() || std::strcmp(strCopy, "shared text") != 0)
        Fail(pszFormat, strExpected, strShared.GetBuffer());
}

// The argument of a kind.
template <Kind K>
auto ArgOf(const Values& v)
{
    if constexpr (K == kInt) return v.n;
    else if constexpr (K == kLong) return v.l;
    else if constexpr (K == kLongLong) return v.ll;
    else if constexpr (K == kDouble) return v.d;
    else if constexpr (K == kText) return v.psz;
    else if constexpr (K == kWide) return v.pwsz;
    else if constexpr (K == kPointer) return v.p;
    else return v.pnCount;
}

template <int Depth, typename... Args>
void Run(const std::string& strFormat, const Conv* pConvs, size_t nLeft, const Values& v,
         Args... args);

// Appends the "*" arguments and the argument of one conversion, then goes on.
template <int Depth, Kind K, typename... Args>
void RunWith(const std::string& strFormat, const Conv* pConvs, size_t nLeft, const Values& v,
             Args... args)
{
    switch (pConvs->nStars) {
    case 0:
        Run<Depth - 1>(strFormat, pConvs + 1, nLeft - 1, v, args..., ArgOf<K>(v));
        break;
    case 1:
        Run<Depth - 1>(strFormat, pConvs + 1, nLeft - 1, v, args..., v.anStars[0], ArgOf<K>(v));
        break;
    default:
        Run<Depth - 1>(strFormat, pConvs + 1, nLeft - 1, v, args..., v.anStars[0], v.anStars[1],
                       ArgOf<K>(v));
        break;
    }
}

// Builds the argument list conversion by conversion (at most Depth of them),
// then checks the call.
template <int Depth, typename... Args>
void Run(const std::string& strFormat, const Conv* pConvs, size_t nLeft, const Values& v,
         Args... args)
{
    if constexpr (Depth == 0) {
        Check(strFormat, args...);
    } else {
        if (nLeft == 0) {
            Check(strFormat, args...);
            return;
        }
        switch (pConvs->kind) {
        case kInt:      RunWith<Depth, kInt>(strFormat, pConvs, nLeft, v, args...); break;
        case kLong:     RunWith<Depth, kLong>(strFormat, pConvs, nLeft, v, args...); break;
        case kLongLong: RunWith<Depth, kLongLong>(strFormat, pConvs, nLeft, v, args...); break;
        case kDouble:   RunWith<Depth, kDouble>(strFormat, pConvs, nLeft, v, args...); break;
        case kText:     RunWith<Depth, kText>(strFormat, pConvs, nLeft, v, args...); break;
        case kWide:     RunWith<Depth, kWide>(strFormat, pConvs, nLeft, v, args...); break;
        case kPointer:  RunWith<Depth, kPointer>(strFormat, pConvs, nLeft, v, args...); break;
        case kCount:    RunWith<Depth, kCount>(strFormat, pConvs, nLeft, v, args...); break;
        default:        Run<Depth - 1>(strFormat, pConvs + 1, nLeft - 1, v, args...); break;
        }
    }
}

// A long format of conversions that all read int arguments; sixteen are
// passed, those the format does not read stay at the end. "*" arguments are
// kept small (the result's room follows them), values are any int.
void RunIntegers(FuzzedDataProvider& fdp)
{
    static const char kConvs[] = "cCdiuoxX";
    static const char* const kPrefixes[] = { "", "h", "F", "L", "N" };
    std::string strFormat;
    int a[16] = {};
    size_t nArgs = 0;
    while (nArgs < 13 && fdp.remaining_bytes() > 0 && fdp.ConsumeBool()) {
        int nStars = 0;
        strFormat += TakeLiteral(fdp) + TakeHead(fdp, false, nStars);
        strFormat += fdp.PickValueInArray(kPrefixes);
        strFormat += kConvs[fdp.ConsumeIntegralInRange<int>(0, 7)];
        for (int i = 0; i < nStars; ++i)
            a[nArgs++] = fdp.ConsumeIntegralInRange<int>(-9999, 9999);
        a[nArgs++] = fdp.ConsumeIntegral<int>();
    }
    strFormat += TakeLiteral(fdp);
    Check(strFormat, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11],
          a[12], a[13], a[14], a[15]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    fuzzsupport::FreshFolder folder;
    FuzzedDataProvider fdp(pData, nSize);

    std::string strText = fdp.ConsumeRandomLengthString(64);
    std::wstring strWide;
    for (unsigned char ch : fdp.ConsumeRandomLengthString(16))
        strWide += static_cast<wchar_t>(ch < 0x80 ? ch : 0x100 + ch);   // some without a byte
    int nCount = 0;
    Values v;
    v.n = fdp.ConsumeIntegral<int>();
    v.l = fdp.ConsumeIntegral<long>();
    v.ll = fdp.ConsumeIntegral<long long>();
    v.d = fdp.ConsumeBool() ? fdp.ConsumeFloatingPoint<double>()
                            : fdp.ConsumeFloatingPointInRange<double>(-1e6, 1e6);
    v.psz = fdp.ConsumeBool() ? strText.c_str() : nullptr;
    v.pwsz = fdp.ConsumeBool() ? strWide.c_str() : nullptr;
    v.p = fdp.ConsumeBool() ? &v : nullptr;
    v.pnCount = &nCount;
    v.anStars[0] = fdp.ConsumeIntegralInRange<int>(-9999, 9999);
    v.anStars[1] = fdp.ConsumeIntegralInRange<int>(-9999, 9999);

    // Up to two conversions, the last maybe one that only ends a call (two
    // levels of argument types keep the instantiations few).
    Conv aConvs[2];
    size_t nConvs = fdp.ConsumeIntegralInRange<size_t>(0, 2);
    for (size_t i = 0; i < nConvs; ++i)
        aConvs[i] = TakeConv(fdp, i + 1 == nConvs && fdp.ConsumeBool());
    std::string strFormat;
    for (size_t i = 0; i < nConvs; ++i) {
        strFormat += aConvs[i].strText;
        if (std::getenv("VEL_FUZZ_TRACE") != nullptr)
            std::fprintf(stderr, "conversion %zu: kind %d, stars %d, \"%s\"\n", i, aConvs[i].kind,
                         aConvs[i].nStars, aConvs[i].strText.c_str());
    }
    if (nConvs == 0 || aConvs[nConvs - 1].kind != kNone)   // a lone "%" stays last
        strFormat += TakeLiteral(fdp);
    Run<2>(strFormat, aConvs, nConvs, v);

    RunIntegers(fdp);
    fuzzsupport::RemovePath("debug");
    return 0;
}
