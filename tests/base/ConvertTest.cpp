#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "base/VelConvert.h"
#include "base/VelIni.h"
#include "tests/base/ConvertCases.h"
#include "tests/base/ConvertRuntime.h"

using convertcases::kFloatCases;
using convertcases::kIntCases;

namespace {

// The bits of a double.
std::uint64_t BitsOf(double d)
{
    std::uint64_t n = 0;
    std::memcpy(&n, &d, sizeof(n));
    return n;
}

// Texts past the kept digits: the halfway point between 1 and the next double,
// 1 + 2^-53, written out, then nZeros zeros and an optional last "1".
std::string HalfwayPastOne(int nZeros, bool bLastOne)
{
    std::string str = "1.00000000000000011102230246251565404236316680908203125";
    str.append(static_cast<size_t>(nZeros), '0');
    if (bLastOne)
        str += '1';
    return str;
}

struct LongCase {
    std::string   strText;
    std::uint64_t nBits;
};

// Long texts: a digit far past the 800 kept ones still breaks a tie, and
// zeros in front of the digits do not count.
std::vector<LongCase> LongCases()
{
    std::vector<LongCase> cases;
    cases.push_back({HalfwayPastOne(900, false), 0x3ff0000000000000ULL});
    cases.push_back({HalfwayPastOne(900, true), 0x3ff0000000000001ULL});
    cases.push_back({"0." + std::string(1000, '0') + "1e1001", 0x3ff0000000000000ULL});
    cases.push_back({"1" + std::string(308, '0'), 0x7fe1ccf385ebc8a0ULL});
    cases.push_back({"1" + std::string(309, '0'), 0x7ff0000000000000ULL});
    return cases;
}

TEST(Convert, IntegersGiveTheRuntimesAnswers)
{
    for (const auto& c : kIntCases) {
        SCOPED_TRACE(std::string("text \"") + c.pszText + "\"");
        EXPECT_EQ(VelAtoi(c.pszText), c.nAtoi);
        EXPECT_EQ(VelAtol(c.pszText), c.nAtoi);
        EXPECT_EQ(VelAtoi64(c.pszText), c.nAtoi64);
    }
    EXPECT_EQ(VelAtoi(nullptr), 0);
    EXPECT_EQ(VelAtoi64(nullptr), 0);
    EXPECT_EQ(BitsOf(VelAtof(nullptr)), 0u);
}

TEST(Convert, FloatingPointGivesTheRuntimesAnswers)
{
    for (const auto& c : kFloatCases) {
        SCOPED_TRACE(std::string("text \"") + c.pszText + "\"");
        EXPECT_EQ(BitsOf(VelAtof(c.pszText)), c.nBits);
    }
    for (const auto& c : LongCases()) {
        SCOPED_TRACE("text of " + std::to_string(c.strText.size()) + " bytes");
        EXPECT_EQ(BitsOf(VelAtof(c.strText.c_str())), c.nBits);
    }
}

// Where the runtime the library must match is present, the table is its own.
TEST(Convert, TableIsTheRuntimesOwn)
{
    convertruntime::Functions fns{};
    if (!convertruntime::Find(&fns))
        GTEST_SKIP() << "no Windows runtime on this build";
    for (const auto& c : kIntCases) {
        SCOPED_TRACE(std::string("text \"") + c.pszText + "\"");
        EXPECT_EQ(fns.pfnAtoi(c.pszText), c.nAtoi);
        EXPECT_EQ(static_cast<std::int32_t>(fns.pfnAtol(c.pszText)), c.nAtoi);
        EXPECT_EQ(fns.pfnAtoi64(c.pszText), c.nAtoi64);
    }
    for (const auto& c : kFloatCases) {
        SCOPED_TRACE(std::string("text \"") + c.pszText + "\"");
        EXPECT_EQ(BitsOf(fns.pfnAtof(c.pszText)), c.nBits);
    }
    for (const auto& c : LongCases()) {
        SCOPED_TRACE("text of " + std::to_string(c.strText.size()) + " bytes");
        EXPECT_EQ(BitsOf(fns.pfnAtof(c.strText.c_str())), c.nBits);
    }
}

// The reader's typed fields and GetInt convert through the same functions.
TEST(Convert, ReaderFieldsUseTheRuntimesRules)
{
    CVelIni ini;
    int n32 = 7;
    std::int64_t n64 = 7;
    std::int16_t n16 = 7;
    std::int32_t nLong = 7;
    float f = 7;
    double d = 7;
    ASSERT_TRUE(ini.ParseText("99999999999999999999 -99999999999999999999 70000 4294967297 "
                              "3.5e38 1d3",
                              &n32, CVelField(2, &n64), CVelField(4, &n16), CVelField(6, &nLong),
                              CVelField(8, &f), CVelField(9, &d)));
    EXPECT_EQ(n32, 1661992959);
    EXPECT_EQ(n64, INT64_MIN);
    EXPECT_EQ(n16, 4464);          // low 16 bits of 70000
    EXPECT_EQ(nLong, 1);
    EXPECT_TRUE(f > 3.4e38f);      // past the largest float: infinity
    EXPECT_EQ(d, 1000.0);
}

} // namespace
