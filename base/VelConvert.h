// Text-to-number conversions of the data files: the same answers on every
// build, those of the Windows runtime the library links (msvcrt.dll), whatever
// C runtime the build has. One pass over the text, no locale, no allocation.
// docs/data-files.md ("Numbers") lists the rules.
#pragma once

#include <cstdint>

// Each skips leading white space (bytes 0x09 to 0x0D and space), takes one
// optional sign and then decimal digits; it stops at the first byte that does
// not fit. No digits give 0. A null text gives 0.

// atoi and atol: the low 32 bits of the number, the sign applied to them.
std::int32_t    VelAtoi(const char* psz);
std::int32_t    VelAtol(const char* psz);
// _atoi64: the number, held at INT64_MAX or INT64_MIN when it does not fit.
std::int64_t    VelAtoi64(const char* psz);
// atof: decimal digits with an optional "." and an optional exponent ("e",
// "E", "d" or "D", a sign, digits), rounded to the nearest double (ties to
// even); too large gives infinity, too small zero (both signed). No "inf",
// "nan" or hexadecimal forms: they give 0.
double          VelAtof(const char* psz);
