// Text-to-number conversions with the Windows runtime's answers on every build.
#include "VelConvert.h"

#include <cfloat>
#include <cstring>

namespace {

// True for the bytes the runtime's isspace takes in the "C" locale.
inline bool IsBlank(unsigned char ch)
{
    return ch == ' ' || (ch >= 0x09 && ch <= 0x0D);
}

// The digit's value, or 10 or more when the byte is not a decimal digit.
inline unsigned DigitOf(char ch)
{
    return static_cast<unsigned>(static_cast<unsigned char>(ch)) - '0';
}

// The text after leading white space and one sign; *pbNeg tells the sign.
const char* SkipBlanksAndSign(const char* p, bool* pbNeg)
{
    while (IsBlank(static_cast<unsigned char>(*p)))
        ++p;
    *pbNeg = (*p == '-');
    if (*p == '-' || *p == '+')
        ++p;
    return p;
}

// The low 32 bits of the signed number at psz.
std::int32_t LowBits32(const char* psz)
{
    if (psz == nullptr)
        return 0;
    bool bNeg = false;
    const char* p = SkipBlanksAndSign(psz, &bNeg);
    std::uint32_t nAcc = 0;
    for (unsigned d = DigitOf(*p); d < 10; d = DigitOf(*++p))
        nAcc = nAcc * 10u + d;     // wraps, as the runtime's 32-bit accumulator does
    if (bNeg)
        nAcc = 0u - nAcc;
    return static_cast<std::int32_t>(nAcc);
}

// ---- decimal to double --------------------------------------------------

// A text's significant digits beyond this many only tell whether the number
// lies above the kept ones: 800 is past the 767 that a double's halfway
// points can need.
constexpr int kMaxDigits = 800;
// 32-bit limbs of the exact comparisons: the largest product is below 2^3900.
constexpr int kLimbs = 128;

// A non-negative integer of kLimbs 32-bit limbs, least significant first.
struct BigNum {
    std::uint32_t aLimb[kLimbs];
    int           nUsed;
};

// Sets big to the small value n.
void BigSet(BigNum* pBig, std::uint64_t n)
{
    pBig->aLimb[0] = static_cast<std::uint32_t>(n);
    pBig->aLimb[1] = static_cast<std::uint32_t>(n >> 32);
    pBig->nUsed = pBig->aLimb[1] != 0 ? 2 : (pBig->aLimb[0] != 0 ? 1 : 0);
}

// big = big * nMul + nAdd.
void BigMulAdd(BigNum* pBig, std::uint32_t nMul, std::uint32_t nAdd)
{
    std::uint64_t nCarry = nAdd;
    for (int i = 0; i < pBig->nUsed; ++i) {
        std::uint64_t n = static_cast<std::uint64_t>(pBig->aLimb[i]) * nMul + nCarry;
        pBig->aLimb[i] = static_cast<std::uint32_t>(n);
        nCarry = n >> 32;
    }
    if (nCarry != 0 && pBig->nUsed < kLimbs)
        pBig->aLimb[pBig->nUsed++] = static_cast<std::uint32_t>(nCarry);
}

// big = big * 10^n.
void BigMulPow10(BigNum* pBig, int n)
{
    static const std::uint32_t s_aPow10[] = {1,      10,      100,      1000,      10000,
                                             100000, 1000000, 10000000, 100000000, 1000000000};
    for (; n >= 9; n -= 9)
        BigMulAdd(pBig, s_aPow10[9], 0);
    if (n > 0)
        BigMulAdd(pBig, s_aPow10[n], 0);
}

// big = big * 2^n.
void BigShiftLeft(BigNum* pBig, int n)
{
    if (pBig->nUsed == 0 || n <= 0)
        return;
    int nWords = n / 32;
    int nBits = n % 32;
    int nNew = pBig->nUsed + nWords + 1;
    if (nNew > kLimbs)
        nNew = kLimbs;   // cannot happen for the ranges VelAtof admits
    for (int i = nNew - 1; i >= 0; --i) {
        int nSrc = i - nWords;
        std::uint32_t nHi = (nSrc >= 0 && nSrc < pBig->nUsed) ? pBig->aLimb[nSrc] : 0;
        std::uint32_t nLo = (nSrc - 1 >= 0 && nSrc - 1 < pBig->nUsed) ? pBig->aLimb[nSrc - 1] : 0;
        pBig->aLimb[i] = nBits == 0 ? nHi : ((nHi << nBits) | (nLo >> (32 - nBits)));
    }
    pBig->nUsed = nNew;
    while (pBig->nUsed > 0 && pBig->aLimb[pBig->nUsed - 1] == 0)
        --pBig->nUsed;
}

// Below 0, 0 or above 0 as a is below, equal to or above b.
int BigCompare(const BigNum& a, const BigNum& b)
{
    if (a.nUsed != b.nUsed)
        return a.nUsed < b.nUsed ? -1 : 1;
    for (int i = a.nUsed - 1; i >= 0; --i) {
        if (a.aLimb[i] != b.aLimb[i])
            return a.aLimb[i] < b.aLimb[i] ? -1 : 1;
    }
    return 0;
}

// The significant digits of a decimal text: value = digits * 10^nExp10.
struct Decimal {
    char        aDigit[kMaxDigits + 1];   // digit values 0..9, no leading zero
    int         nDigits;
    int         nExp10;
};

// Compares the decimal dec with nOdd * 2^nExp2 exactly (nOdd below 2^55).
int CompareDecimal(const Decimal& dec, std::uint64_t nOdd, int nExp2)
{
    BigNum lhs;
    BigNum rhs;
    BigSet(&lhs, 0);
    int i = 0;
    for (; i + 9 <= dec.nDigits; i += 9) {
        std::uint32_t nChunk = 0;
        for (int j = 0; j < 9; ++j)
            nChunk = nChunk * 10u + static_cast<std::uint32_t>(dec.aDigit[i + j]);
        BigMulAdd(&lhs, 1000000000u, nChunk);
    }
    for (; i < dec.nDigits; ++i) {
        BigMulAdd(&lhs, 10u, static_cast<std::uint32_t>(dec.aDigit[i]));
    }
    BigSet(&rhs, nOdd);
    if (dec.nExp10 >= 0)
        BigMulPow10(&lhs, dec.nExp10);
    else
        BigMulPow10(&rhs, -dec.nExp10);
    if (nExp2 >= 0)
        BigShiftLeft(&rhs, nExp2);
    else
        BigShiftLeft(&lhs, -nExp2);
    return BigCompare(lhs, rhs);
}

// A finite double as nMant * 2^nExp2: nMant below 2^53, nExp2 at least -1074.
struct Binary {
    std::uint64_t nMant;
    int           nExp2;
};

constexpr std::uint64_t kHidden = std::uint64_t(1) << 52;
constexpr int           kMinExp2 = -1074;
constexpr int           kMaxExp2 = 971;

// The binary form of a finite, non-negative double.
Binary BinaryOf(double d)
{
    std::uint64_t nBits = 0;
    std::memcpy(&nBits, &d, sizeof(nBits));
    int nField = static_cast<int>(nBits >> 52) & 0x7FF;
    Binary b;
    b.nMant = nBits & (kHidden - 1);
    b.nExp2 = kMinExp2;
    if (nField != 0) {
        b.nMant |= kHidden;
        b.nExp2 = nField - 1075;
    }
    return b;
}

// The double of a binary form; nExp2 above the largest gives infinity.
double DoubleOf(Binary b, bool bNeg)
{
    std::uint64_t nBits = 0;
    if (b.nExp2 > kMaxExp2)
        nBits = std::uint64_t(0x7FF) << 52;
    else if (b.nMant >= kHidden)
        nBits = (static_cast<std::uint64_t>(b.nExp2 + 1075) << 52) | (b.nMant & (kHidden - 1));
    else
        nBits = b.nMant;   // subnormal or zero
    if (bNeg)
        nBits |= std::uint64_t(1) << 63;
    double d = 0;
    std::memcpy(&d, &nBits, sizeof(d));
    return d;
}

// An approximation of the decimal, close enough that the exact steps below
// need to move it by a unit or two at most.
double Approximate(const Decimal& dec)
{
    long double ldMant = 0;
    int nUsed = dec.nDigits < 19 ? dec.nDigits : 19;
    for (int i = 0; i < nUsed; ++i)
        ldMant = ldMant * 10 + dec.aDigit[i];
    int nExp = dec.nExp10 + (dec.nDigits - nUsed);
    long double ldScale = 1;
    long double ldBase = 10;
    for (int n = nExp < 0 ? -nExp : nExp; n != 0; n >>= 1) {
        if (n & 1)
            ldScale *= ldBase;
        ldBase *= ldBase;
    }
    long double ldValue = nExp < 0 ? ldMant / ldScale : ldMant * ldScale;
    const long double ldMax = 1.7976931348623157e308L;
    if (ldValue > ldMax)
        ldValue = ldMax;
    return static_cast<double>(ldValue);
}

// The double nearest to the decimal (ties to even), found from an
// approximation by exact comparisons with the halfway points beside it.
double RoundDecimal(const Decimal& dec, bool bNeg)
{
    Binary b = BinaryOf(Approximate(dec));
    for (int nStep = 0; nStep < 64; ++nStep) {
        // Halfway up: (2m + 1) * 2^(e - 1).
        int nUp = CompareDecimal(dec, 2 * b.nMant + 1, b.nExp2 - 1);
        if (nUp > 0 || (nUp == 0 && (b.nMant & 1) != 0)) {
            ++b.nMant;
            if (b.nMant == 2 * kHidden) {   // into the next binade
                b.nMant = kHidden;
                ++b.nExp2;
            }
            if (b.nExp2 > kMaxExp2)
                break;
            continue;
        }
        if (b.nMant == 0)
            break;
        // Halfway down: below the lowest mantissa of a binade the step is half as large.
        bool bEdge = (b.nMant == kHidden && b.nExp2 > kMinExp2);
        int nDown = bEdge ? CompareDecimal(dec, 4 * b.nMant - 1, b.nExp2 - 2)
                          : CompareDecimal(dec, 2 * b.nMant - 1, b.nExp2 - 1);
        if (nDown < 0 || (nDown == 0 && (b.nMant & 1) != 0)) {
            if (bEdge) {
                b.nMant = 2 * kHidden - 1;
                --b.nExp2;
            } else {
                --b.nMant;
            }
            continue;
        }
        break;
    }
    return DoubleOf(b, bNeg);
}

// The decimal as one product or quotient of two doubles that hold their
// values exactly (at most 15 digits, a power of ten up to 10^22): IEEE
// arithmetic rounds that one operation correctly, so the result is the
// nearest double. Only where doubles are computed as doubles (no wider x87
// intermediate, which would round twice); false elsewhere or out of range.
bool ExactQuotient(const Decimal& dec, double* pd)
{
    static const double s_adPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if constexpr (FLT_EVAL_METHOD != 0) {
        (void)dec;
        (void)pd;
        return false;
    } else {
        if (dec.nDigits > 15 || dec.nExp10 < -22 || dec.nExp10 > 22)
            return false;
        std::uint64_t n = 0;
        for (int i = 0; i < dec.nDigits; ++i)
            n = n * 10 + static_cast<std::uint64_t>(dec.aDigit[i]);
        double d = static_cast<double>(n);
        *pd = dec.nExp10 < 0 ? d / s_adPow10[-dec.nExp10] : d * s_adPow10[dec.nExp10];
        return true;
    }
}

// Reads the decimal exponent after an exponent letter; p is left where the
// exponent ends, or unmoved when no digit follows the letter and sign.
const char* ReadExponent(const char* p, int* pnExp)
{
    const char* q = p + 1;
    bool bNeg = (*q == '-');
    if (*q == '-' || *q == '+')
        ++q;
    if (DigitOf(*q) >= 10)
        return p;
    int nExp = 0;
    for (unsigned d = DigitOf(*q); d < 10; d = DigitOf(*++q)) {
        if (nExp < 100000)   // far past any double's range
            nExp = nExp * 10 + static_cast<int>(d);
    }
    *pnExp = bNeg ? -nExp : nExp;
    return q;
}

} // namespace

std::int32_t VelAtoi(const char* psz)
{
    return LowBits32(psz);
}

std::int32_t VelAtol(const char* psz)
{
    return LowBits32(psz);
}

std::int64_t VelAtoi64(const char* psz)
{
    if (psz == nullptr)
        return 0;
    bool bNeg = false;
    const char* p = SkipBlanksAndSign(psz, &bNeg);
    const std::uint64_t nLimit = bNeg ? (std::uint64_t(1) << 63) : (std::uint64_t(1) << 63) - 1;
    std::uint64_t nAcc = 0;
    for (unsigned d = DigitOf(*p); d < 10; d = DigitOf(*++p)) {
        if (nAcc > (nLimit - d) / 10) {
            nAcc = nLimit;
            break;
        }
        nAcc = nAcc * 10 + d;
    }
    if (!bNeg)
        return static_cast<std::int64_t>(nAcc);
    return static_cast<std::int64_t>(0u - nAcc);
}

double VelAtof(const char* psz)
{
    if (psz == nullptr)
        return 0;
    bool bNeg = false;
    const char* p = SkipBlanksAndSign(psz, &bNeg);
    Decimal dec;
    dec.nDigits = 0;
    int nPoint = 0;          // significant digits before the decimal point
    bool bAnyDigit = false;  // the mantissa has a digit (zeros count)
    bool bMore = false;      // a non-zero digit was past kMaxDigits
    bool bFraction = false;
    for (;; ++p) {
        if (*p == '.' && !bFraction) {
            bFraction = true;
            continue;
        }
        unsigned d = DigitOf(*p);
        if (d >= 10)
            break;
        bAnyDigit = true;
        if (d == 0 && dec.nDigits == 0) {
            if (bFraction)
                --nPoint;   // a leading zero of the fraction
            continue;
        }
        if (dec.nDigits < kMaxDigits)
            dec.aDigit[dec.nDigits++] = static_cast<char>(d);
        else if (d != 0)
            bMore = true;
        if (!bFraction)
            ++nPoint;
    }
    if (!bAnyDigit)
        return 0;
    int nExp = 0;
    if (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D')
        ReadExponent(p, &nExp);
    const double dZero = bNeg ? -0.0 : 0.0;
    if (dec.nDigits == 0)
        return dZero;
    // The value lies in [10^(nMag - 1), 10^nMag).
    long long nMag = static_cast<long long>(nPoint) + nExp;
    if (nMag > 310)
        return DoubleOf(Binary{0, kMaxExp2 + 1}, bNeg);
    if (nMag < -324)
        return dZero;
    if (bMore)
        dec.aDigit[dec.nDigits++] = 1;   // stands for the digits past the kept ones
    dec.nExp10 = static_cast<int>(nMag) - dec.nDigits;
    // Whole numbers up to 2^53 convert exactly.
    if (dec.nDigits <= 16 && dec.nExp10 >= 0 && dec.nExp10 + dec.nDigits <= 16) {
        std::uint64_t n = 0;
        for (int i = 0; i < dec.nDigits; ++i)
            n = n * 10 + static_cast<std::uint64_t>(dec.aDigit[i]);
        for (int i = 0; i < dec.nExp10; ++i)
            n *= 10;
        if (n <= (std::uint64_t(1) << 53)) {
            double d = static_cast<double>(n);
            return bNeg ? -d : d;
        }
    }
    if (!bMore) {
        double d = 0;
        if (ExactQuotient(dec, &d))
            return bNeg ? -d : d;
    }
    return RoundDecimal(dec, bNeg);
}
