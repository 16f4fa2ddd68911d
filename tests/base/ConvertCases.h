// Texts and the Windows runtime's (msvcrt.dll's) answers for atoi, atol,
// _atoi64 and atof, as the runtime gave them under Wine. ConvertTest checks
// the library's conversions against them on every build, and on Windows the
// runtime itself too, so that the table stays the runtime's.
#pragma once

#include <cstdint>

namespace convertcases {

struct IntCase {
    const char*  pszText;
    std::int32_t nAtoi;     // atoi and atol
    std::int64_t nAtoi64;
};

inline constexpr IntCase kIntCases[] = {
    {"0", 0, 0},
    {"123", 123, 123},
    {"-123", -123, -123},
    {"+123", 123, 123},
    {" \t\n\v\f\r42", 42, 42},           // every white-space byte is skipped
    {"\xA0" "5", 0, 0},                   // a byte above 0x7F is no blank
    {"- 5", 0, 0},
    {"--5", 0, 0},
    {"+-5", 0, 0},
    {"+", 0, 0},
    {"", 0, 0},
    {"12abc", 12, 12},
    {"1e3", 1, 1},
    {"0x1A", 0, 0},                       // no hexadecimal
    {"2147483647", 2147483647, 2147483647},
    {"2147483648", INT32_MIN, 2147483648LL},
    {"-2147483648", INT32_MIN, -2147483648LL},
    {"-2147483649", INT32_MAX, -2147483649LL},
    {"4294967295", -1, 4294967295LL},
    {"4294967296", 0, 4294967296LL},
    {"4294967297", 1, 4294967297LL},
    {"99999999999999999999", 1661992959, INT64_MAX},
    {"-99999999999999999999", -1661992959, INT64_MIN},
    {"9223372036854775807", -1, INT64_MAX},
    {"9223372036854775808", 0, INT64_MAX},
    {"-9223372036854775808", 0, INT64_MIN},
    {"-9223372036854775809", -1, INT64_MIN},
    {"18446744073709551617", 1, INT64_MAX},
    {"123456789012345678901234567890", 1312754386, INT64_MAX},
    {"00000000000000000000000000123", 123, 123},
    {"-00000000000000000000000000000000000000000000000000001", -1, -1},
};

struct FloatCase {
    const char*   pszText;
    std::uint64_t nBits;    // the double atof gives, as its bits
};

inline constexpr FloatCase kFloatCases[] = {
    {"0", 0x0000000000000000ULL},
    {"-0", 0x8000000000000000ULL},
    {"-0.0", 0x8000000000000000ULL},
    {"1.5", 0x3ff8000000000000ULL},
    {"  42", 0x4045000000000000ULL},
    {"\v42", 0x4045000000000000ULL},
    {"-1.5e-3", 0xbf589374bc6a7efaULL},
    {"1.5D-3", 0x3f589374bc6a7efaULL},    // "d" and "D" mark an exponent too
    {"1d3", 0x408f400000000000ULL},
    {"1e+3", 0x408f400000000000ULL},
    {"1.e3", 0x408f400000000000ULL},
    {"1e0003", 0x408f400000000000ULL},
    {"1e", 0x3ff0000000000000ULL},        // an exponent without digits is not read
    {"1e+", 0x3ff0000000000000ULL},
    {"1q3", 0x3ff0000000000000ULL},
    {"1,5", 0x3ff0000000000000ULL},       // no locale: "," ends the number
    {".5", 0x3fe0000000000000ULL},
    {"+.5", 0x3fe0000000000000ULL},
    {"-.5", 0xbfe0000000000000ULL},
    {"5.", 0x4014000000000000ULL},
    {".", 0x0000000000000000ULL},
    {".e3", 0x0000000000000000ULL},
    {"+ 1", 0x0000000000000000ULL},
    {"0.1", 0x3fb999999999999aULL},
    {"2147483647", 0x41dfffffffc00000ULL},
    {"-2147483649", 0xc1e0000000200000ULL},
    {"99999999999999999999", 0x4415af1d78b58c40ULL},
    {"18446744073709551615", 0x43f0000000000000ULL},
    {"123456789012345678901234567890", 0x45f8ee90ff6c373eULL},
    {"3.4028235e38", 0x47efffffe54daff8ULL},
    {"1e-46", 0x366244ce242c5561ULL},
    {"1.7976931348623157e308", 0x7fefffffffffffffULL},
    {"1.7976931348623159e308", 0x7ff0000000000000ULL},   // rounds past the largest
    {"1e400", 0x7ff0000000000000ULL},
    {"-1e400", 0xfff0000000000000ULL},
    {"1e99999999999", 0x7ff0000000000000ULL},
    {"1e-400", 0x0000000000000000ULL},
    {"1e-99999999999", 0x0000000000000000ULL},
    {"0e999999999", 0x0000000000000000ULL},
    {"1.0000000000000000000000000000001e-5000", 0x0000000000000000ULL},
    {"2.2250738585072011e-308", 0x000fffffffffffffULL},  // largest subnormal
    {"2.2250738585072014e-308", 0x0010000000000000ULL},  // smallest normal
    {"4.9406564584124654e-324", 0x0000000000000001ULL},
    {"5e-324", 0x0000000000000001ULL},
    {"1e-324", 0x0000000000000000ULL},
    {"2.4703282292062327e-324", 0x0000000000000000ULL},  // below half the smallest
    {"2.4703282292062328e-324", 0x0000000000000001ULL},
    // exactly halfway between 1 and the next double: ties to even
    {"1.00000000000000011102230246251565404236316680908203125", 0x3ff0000000000000ULL},
    {"1.000000000000000111022302462515654042363166809082031251", 0x3ff0000000000001ULL},
    {"9007199254740993", 0x4340000000000000ULL},          // 2^53 + 1: halfway, to even
    {"9007199254740995", 0x4340000000000002ULL},          // 2^53 + 3: halfway, to even
    {"inf", 0x0000000000000000ULL},                       // no "inf" or "nan"
    {"-INF", 0x0000000000000000ULL},
    {"infinity", 0x0000000000000000ULL},
    {"nan", 0x0000000000000000ULL},
    {"nan(123)", 0x0000000000000000ULL},
    {"0x1p3", 0x0000000000000000ULL},                     // no hexadecimal
    {"abc", 0x0000000000000000ULL},
    {"", 0x0000000000000000ULL},
};

} // namespace convertcases
