// The length estimate of CVelString::Format must find the same conversions
// as the formatter: a byte of the double-byte range right before a "%" is a
// character of its own (no trail byte is a "%"), so the "%" still starts a
// conversion and its argument is passed over with the right type.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "base/VelString.h"

namespace {

// CVelString::EstimateFormatLength of a format and its arguments.
int Estimate(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    int nLen = CVelString::EstimateFormatLength(pszFormat, args);
    va_end(args);
    return nLen;
}

TEST(FormatLeadByte, PercentAfterLeadByteStartsAConversion)
{
    // One byte, then the text of ten.
    EXPECT_EQ(Estimate("\xCD%s", "abcdefghij"), 11);
    // One byte, then an integer conversion (at least 32), then the text.
    EXPECT_EQ(Estimate("\xB1%d%s", 7, "abcdefghij"), 1 + 32 + 10);
    // A real double-byte character still counts 2.
    EXPECT_EQ(Estimate("\xD6\xD0%s", "ab"), 4);
}

TEST(FormatLeadByte, FormatReadsEveryArgumentWithItsType)
{
    CVelString str;
    str.Format("\xCD%d|%s", 7, "text");
    EXPECT_EQ(std::string(str), "\xCD" "7|text");
}

} // namespace
