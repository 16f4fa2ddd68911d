#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/VelIni.h"
#include "base/VelIniScan.h"
#include "tests/common/TestSupport.h"

using testsupport::WriteFile;

namespace {

using namespace std::string_literals;

// One line of the scanner as "<line>:<kind>[...]": H[name], D (data), D{key|value},
// C (comment), B (blank); "!" marks the final line, "~" a lost byte after a lone CR.
std::string Describe(const iniscan::ScannedLine& line)
{
    std::string str = std::to_string(line.nLine) + ":";
    switch (line.kind) {
    case iniscan::LineKind::Blank:   str += "B"; break;
    case iniscan::LineKind::Comment: str += "C"; break;
    case iniscan::LineKind::Header:
        str += "H[" + std::string(line.pName, line.nName) + "]";
        // The full length is added only when the name was cut: 70 bytes of name give 63 in the
        // brackets and "70" after them.
        if (line.nNameFull != line.nName)
            str += std::to_string(line.nNameFull);
        break;
    case iniscan::LineKind::Data:
        str += "D";
        // A null pKey means the line has no key part and gives a plain "D"; a line that starts
        // with "=" has a key of length 0 and gives "D{|v}".
        if (line.pKey != nullptr)
            str += "{" + std::string(line.pKey, line.nKey) + "|" + std::string(line.pValue, line.nValue) + "}";
        break;
    }
    if (line.end == iniscan::LineEnd::Final)
        str += "!";
    if (line.end == iniscan::LineEnd::CrEats)
        str += "~";
    return str;
}

// Every line of the text as Describe gives it.
std::vector<std::string> ScanAll(const std::string& strText)
{
    // The scanned lines point into this vector, so it has to outlive their use. The length given
    // to the scanner is that of the text, not of the vector.
    std::vector<char> vecText = iniscan::CopyForScan(strText.data(), strText.size());
    iniscan::Scanner scanner(vecText.data(), strText.size());
    std::vector<std::string> lines;
    iniscan::ScannedLine line;
    while (scanner.Next(&line))
        lines.push_back(Describe(line));
    return lines;
}

// A text of pieces and line ends the line rules care about, from a small
// generator: every piece and every join is a case of its own.
std::string RandomText(std::uint32_t& nState, int nPieces)
{
    static const char* const kPieces[] = {
        "[a]", "[]", " [b] \t", "[a] ;n", "[[c]]", "k=v", "\tk= v ", "k=", "a=b=c", "a=x",
        "k =v", "=v", "; c", "//x", "/x", " \t", "", "x", "k=\tv", "[",
    };
    // The last three entries end no line: they glue two pieces together, which gives lines such as
    // "[a]=k=v" that no single piece holds.
    static const char* const kEnds[] = { "\n", "\r\n", "\r", "\r\r", "", "=", " " };
    auto next = [&nState](size_t nCount) {
        // The state wraps at 32 bits. The upper half is used because the low bits of such a
        // generator repeat after few steps. From state 7 the upper half is 52332, and 52332 % 20
        // picks piece 12, "; c".
        nState = nState * 1103515245u + 12345u;
        return (nState >> 16) % nCount;
    };
    std::string str;
    for (int i = 0; i < nPieces; ++i) {
        str += kPieces[next(sizeof(kPieces) / sizeof(kPieces[0]))];
        // The zero byte is added as a char, about once in 16 joins; as an entry of kEnds it would
        // be an empty C string and add nothing.
        if (next(16) == 0)
            str += '\0';
        else
            str += kEnds[next(sizeof(kEnds) / sizeof(kEnds[0]))];
    }
    return str;
}

} // namespace

TEST(IniScan, ClassifiesLinesAsTheReaderDoes)
{
    struct Case { const char* pszName; std::string strText; std::vector<std::string> lines; };
    const Case cases[] = {
        { "kinds and spans, CR LF", "[A] \t\r\n; note\r\n\r\n  Title= x y \r\n//c\r\n/x\r\nplain\r\n=v\r\nk=",
          { "1:H[A]", "2:C", "3:B", "4:D{Title|x y }", "5:C", "6:D", "7:D", "8:D{|v}", "9:D{k|}!" } },
        { "header with a note is data", "[A] ;n\n[]\n[\n", { "1:D", "2:H[]", "3:D" } },
        { "final line keeps the spaces after =", "[S]\nk=  v", { "1:H[S]", "2:D{k|  v}!" } },
        { "a value with a tab keeps it", "k=\tv\n", { "1:D{k|\tv}" } },
        { "lone CR eats the next byte", "a\rbc\rd", { "1:D~", "2:D~" } },
        { "CR CR LF is two editor lines", "a\r\r\nb\n", { "1:D~", "2:B", "3:D" } },
        { "CR CR x is three", "a\r\rx\r\ry", { "1:D~", "3:D~", "5:D!" } },
        { "zero byte ends a line, no editor break", "a\0b\n"s, { "1:D", "1:D" } },
        { "CR as the last byte is no line end, and stays in the value", "a=b\r", { "1:D{a|b\r}!" } },
        { "long name is cut", "[" + std::string(70, 'n') + "]\n",
          { "1:H[" + std::string(63, 'n') + "]70" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScanAll(c.strText), c.lines) << c.pszName;
}

// The sections, line counts and key values CVelIni gives agree with what the
// scanner reports, over texts dense in the bytes the rules look at.
TEST(IniScan, AgreesWithTheReaderOnSectionsAndValues)
{
    // RandomText moves this state on, so every text continues the sequence of the one before.
    std::uint32_t nState = 7;
    int nSections = 0;
    int nValues   = 0;
    for (int nText = 0; nText < 500; ++nText) {
        std::string strText = RandomText(nState, nText % 16 + 1);
        WriteFile("t.ini", strText);
        CVelIni ini;
        ASSERT_TRUE(ini.Open("t.ini"));

        std::vector<char> vecText = iniscan::CopyForScan(strText.data(), strText.size());
        iniscan::Scanner scanner(vecText.data(), strText.size());
        std::vector<iniscan::ScannedLine> lines;
        iniscan::ScannedLine line;
        while (scanner.Next(&line))
            lines.push_back(line);

        // Lines in front of the first header belong to no section, and NextSection passes over
        // them as well.
        size_t i = 0;
        while (i < lines.size() && lines[i].kind != iniscan::LineKind::Header)
            ++i;
        while (i < lines.size()) {
            // The reference stays valid because lines no longer grows; the name it points to lies
            // in vecText.
            const iniscan::ScannedLine& header = lines[i++];
            std::vector<const iniscan::ScannedLine*> data;
            // Blank and comment lines are dropped, because GetLineCount counts data lines only.
            for (; i < lines.size() && lines[i].kind != iniscan::LineKind::Header; ++i) {
                if (lines[i].kind == iniscan::LineKind::Data)
                    data.push_back(&lines[i]);
            }
            ASSERT_TRUE(ini.NextSection()) << testing::PrintToString(strText);
            ++nSections;
            std::string strTitle;
            // For an empty name GetTitle gives false and the fresh string stays empty, so the
            // comparison after it holds in both cases.
            EXPECT_EQ(ini.GetTitle(strTitle), header.nName > 0);
            EXPECT_EQ(strTitle, std::string(header.pName, header.nName));
            ASSERT_EQ(ini.GetLineCount(), static_cast<int>(data.size())) << testing::PrintToString(strText);

            for (const iniscan::ScannedLine* pLine : data) {
                // Without a key there is nothing to ask for, and the reader refuses an empty one.
                if (pLine->pKey == nullptr || pLine->nKey == 0)
                    continue;
                const std::string strKey(pLine->pKey, pLine->nKey);
                // The reader answers with the first line that starts with "key=".
                const iniscan::ScannedLine* pFirst = nullptr;
                for (const iniscan::ScannedLine* pOther : data) {
                    if (std::string(pOther->raw.pFirst, pOther->raw.pEnd).rfind(strKey + "=", 0) == 0) {
                        pFirst = pOther;
                        break;
                    }
                }
                ASSERT_NE(pFirst, nullptr);
                // A later line with the same key cannot be reached through GetString, so only the
                // first one is compared.
                if (pFirst != pLine)
                    continue;
                CVelString strValue("unchanged");
                bool bFinal = pLine->end == iniscan::LineEnd::Final;
                // An empty value counts as missing on a terminated line but as found on the final
                // one: "k=\n" gives false, "k=" at the end of the text gives true with "".
                bool bExpected = pLine->nValue > 0 || bFinal;
                ++nValues;
                ASSERT_EQ(ini.GetString(CVelString(strKey.c_str()), &strValue), bExpected)
                    << testing::PrintToString(strText) << " key " << strKey;
                if (bExpected) {
                    // Built with its length, so that bytes behind a zero byte would show.
                    EXPECT_EQ(std::string(strValue.GetBuffer(), static_cast<size_t>(strValue.GetLength())),
                              std::string(pLine->pValue, pLine->nValue));
                }
            }
        }
        // The reader may not find a section that the scanner did not report.
        EXPECT_FALSE(ini.NextSection());
    }
    // The texts are dense enough to reach sections and keys at all.
    EXPECT_GT(nSections, 100);
    EXPECT_GT(nValues, 100);
}

// Each line-end scan (the word-at-a-time one, the SSE2 one where the
// processor has it, and the one the reader takes) finds the first LF, CR or
// zero byte from every start in texts that hold every other byte value
// (high bytes, tabs, the control bytes below 14 that are no line ends) at
// every distance from the start, up to the terminator; texts laid out as
// CopyForScan does, so that reads past the terminator stay in the padding.
TEST(IniScan, EveryLineEndScanFindsTheFirstLineEnd)
{
    std::string strFill;
    for (int b = 1; b < 256; ++b) {
        if (b != '\n' && b != '\r')
            strFill += static_cast<char>(b);
    }
    std::vector<const char* (*)(const char*)> scans = {iniscan::FindLineEndWords, iniscan::FindLineEnd};
#if VEL_SCAN_SSE2
    if (iniscan::CpuHasSse2())
        scans.push_back(iniscan::FindLineEndSse2);
#endif
    for (char chEnd : {'\n', '\r', '\0'}) {
        for (size_t nAt = 0; nAt < 70; ++nAt) {
            // The end after nAt bytes of the filler, rotated so that each
            // distance meets other bytes.
            std::string strText = strFill.substr(nAt % 200, nAt) + chEnd + "tail";
            if (chEnd == '\0')
                strText.resize(nAt);   // the terminator itself ends the line
            const std::vector<char> vecText = iniscan::CopyForScan(strText.data(), strText.size());
            for (size_t nStart = 0; nStart <= nAt; ++nStart) {
                for (size_t i = 0; i < scans.size(); ++i) {
                    EXPECT_EQ(scans[i](vecText.data() + nStart) - vecText.data(), static_cast<std::ptrdiff_t>(nAt))
                        << "scan " << i << ", end " << int(chEnd) << " after " << nAt << ", from " << nStart;
                }
            }
        }
    }
}
