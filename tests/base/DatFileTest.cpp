/*
 * Checks the key table, the scrambling and the loading of ".dat" files, each building on the one
 * before. The expected key comes from WindowsRand, a generator written out here, while Scrambled
 * runs the library's own scrambling over a copy of the bytes. The loader tests write what
 * Scrambled returns to disk and compare what CVelDatFile reads back with the plain bytes, so they
 * show only that the two directions agree; the key and rotation tests tie the bytes to the format
 * itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/VelDatFile.h"
#include "tests/common/TestSupport.h"

using testsupport::WriteFile;

namespace {

typedef std::vector<unsigned char> Bytes;

// Results of the Windows C runtime's rand() after srand(uSeed), worked out
// here independently of the library.
std::vector<int> WindowsRand(unsigned int uSeed, int nCount)
{
    std::vector<int> results;
    // 64 bits wide, so that the product below does not wrap before the remainder modulo 2^32 is
    // taken.
    unsigned long long ullState = uSeed;
    for (int i = 0; i < nCount; ++i) {
        ullState = (ullState * 214013ull + 2531011ull) % 4294967296ull;
        // For seed 1 the state becomes 214013 + 2531011 = 2745024, and 2745024 / 65536 gives 41,
        // the first result expected below.
        results.push_back(static_cast<int>((ullState / 65536ull) % 32768ull));
    }
    return results;
}

// The byte rotated left by nBits.
unsigned char RotateLeft(unsigned char by, int nBits)
{
    // The shift works on an int, so bits pushed past the eighth stay until the mask: 0x81 by 1 is
    // 0x102 | 0x01, masked to 0x03. With nBits 0 the right shift by 8 gives 0 and the byte is
    // unchanged.
    return static_cast<unsigned char>(((by << nBits) | (by >> (8 - nBits))) & 0xFF);
}

// nLen bytes that run through every value, starting at nStart.
Bytes Pattern(int nLen, int nStart = 0)
{
    Bytes bytes;
    // 7 is odd, so 256 steps in a row meet each byte value once; shorter patterns hold only part
    // of them.
    for (int i = 0; i < nLen; ++i)
        bytes.push_back(static_cast<unsigned char>((nStart + i * 7) & 0xFF));
    return bytes;
}

std::string AsString(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The bytes scrambled with the library's key table.
Bytes Scrambled(Bytes bytes)
{
    CVelDatFile dat;
    dat.Scramble(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

} // namespace

TEST(DatKeyTable, IsTheWindowsGeneratorSequenceOfTheFormatSeed)
{
    // The generator itself, against the well-known first results for seed 1.
    EXPECT_EQ(WindowsRand(1, 5), (std::vector<int>{ 41, 18467, 6334, 26500, 19169 }));

    // Scrambling zero bytes leaves the key bytes themselves (no rotation of 0),
    // and position 128 starts the table again.
    Bytes key = Scrambled(Bytes(256, 0));
    std::vector<int> expected = WindowsRand(static_cast<unsigned int>(VEL_DAT_SEED), 128);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(key[i], expected[i % 128] & 0xFF) << "position " << i;
}

TEST(DatScramble, RotatesByThePositionModEightThenXorsTheKeyByte)
{
    Bytes key = Scrambled(Bytes(256, 0));
    struct Case { int nPos; int nRotation; };
    // The positions lie around the two periods, 8 for the rotation and 128 for the key: 135
    // rotates by 135 % 8 = 7 and takes key byte 135 % 128 = 7.
    const Case cases[] = {
        { 0, 0 }, { 1, 1 }, { 2, 2 }, { 7, 7 }, { 8, 0 }, { 9, 1 }, { 16, 0 },
        { 127, 7 }, { 128, 0 }, { 135, 7 }, { 255, 7 },
    };
    // 0xFF looks the same after any rotation and so tests the key step alone; the other values
    // show the rotation as well.
    for (int nPlain : { 0x01, 0x81, 0xA5, 0xFF }) {
        unsigned char byPlain = static_cast<unsigned char>(nPlain);
        Bytes plain(256, byPlain);
        Bytes scrambled = Scrambled(plain);
        for (const Case& c : cases) {
            unsigned char byExpected =
                static_cast<unsigned char>(RotateLeft(byPlain, c.nRotation) ^ key[c.nPos % 128]);
            EXPECT_EQ(scrambled[c.nPos], byExpected) << "position " << c.nPos << " byte " << +byPlain;
        }
    }
    // The key is no shorter cycle: position 128 reuses byte 0, not byte 64.
    EXPECT_NE(Bytes(key.begin(), key.begin() + 64), Bytes(key.begin() + 64, key.begin() + 128));
}

TEST(DatScramble, UnscrambleUndoesScrambleAndIgnoresBadArguments)
{
    CVelDatFile dat;
    Bytes plain = Pattern(1000, 3);
    Bytes bytes = plain;
    dat.Scramble(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_NE(bytes, plain);
    dat.Unscramble(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(bytes, plain);

    Bytes untouched = plain;
    dat.Scramble(untouched.data(), 0);
    dat.Unscramble(untouched.data(), -5);
    dat.Scramble(nullptr, 10);
    dat.Unscramble(nullptr, 10);
    EXPECT_EQ(untouched, plain);
}

TEST(DatFile, OpensScrambledFilesOfEveryLengthBackToTheirText)
{
    // The lengths pass 128 and 256, so files end at every remainder of 8 and on both sides of the
    // key's restart.
    for (int nLen = 1; nLen <= 300; ++nLen) {
        Bytes plain = Pattern(nLen, nLen);
        WriteFile("f.dat", AsString(Scrambled(plain)));
        CVelDatFile dat;
        ASSERT_TRUE(dat.Open("f.dat")) << "length " << nLen;
        ASSERT_EQ(dat.GetSize(), nLen);
        // Eight bytes more than the file holds are asked for, so Read has to stop at the end by
        // itself.
        Bytes read(static_cast<size_t>(nLen) + 8, 0xEE);
        ASSERT_EQ(dat.Read(read.data(), nLen + 8), nLen);
        read.resize(static_cast<size_t>(nLen));
        ASSERT_EQ(read, plain) << "length " << nLen;
    }
}

TEST(DatFile, ReadCopiesFromThePositionAndStopsAtTheEnd)
{
    Bytes plain = Pattern(10);
    WriteFile("f.dat", AsString(Scrambled(plain)));
    CVelDatFile dat;
    ASSERT_TRUE(dat.Open("f.dat"));

    struct Step { int nAsk; int nGot; int nFrom; };
    // The steps share one reader, so nFrom is the position the earlier ones left: 4 after the
    // first, still 4 after asking for 0 and -3, then 10, the end.
    const Step steps[] = { { 4, 4, 0 }, { 0, 0, 4 }, { -3, 0, 4 }, { 100, 6, 4 }, { 1, 0, 10 }, { 5, 0, 10 } };
    for (const Step& s : steps) {
        unsigned char buf[128] = {};
        ASSERT_EQ(dat.Read(buf, s.nAsk), s.nGot) << "asked " << s.nAsk;
        EXPECT_EQ(Bytes(buf, buf + s.nGot), Bytes(plain.begin() + s.nFrom, plain.begin() + s.nFrom + s.nGot));
    }
    EXPECT_EQ(dat.Read(nullptr, 4), 0);

    dat.Close();
    unsigned char buf[4] = {};
    EXPECT_EQ(dat.GetSize(), 0);
    EXPECT_EQ(dat.Read(buf, 4), 0);
}

TEST(DatFile, RefusesNullMissingEmptyAndUnreadableFiles)
{
    WriteFile("empty.dat", "");
    std::filesystem::create_directory("folder.dat");
    WriteFile("good.dat", AsString(Scrambled(Pattern(20))));

    // The cast gives the null the same type as the names; a bare nullptr would leave the list
    // without a common element type.
    for (const char* pszName : { static_cast<const char*>(nullptr), "", "missing.dat", "empty.dat", "folder.dat" }) {
        CVelDatFile dat;
        EXPECT_FALSE(dat.Open(pszName)) << (pszName ? pszName : "(null)");
        unsigned char buf[4] = {};
        EXPECT_EQ(dat.Read(buf, 4), 0);
        EXPECT_EQ(dat.GetSize(), 0);
    }

    // A failed open drops what an earlier one loaded.
    CVelDatFile dat;
    ASSERT_TRUE(dat.Open("good.dat"));
    EXPECT_FALSE(dat.Open("missing.dat"));
    unsigned char buf[4] = {};
    EXPECT_EQ(dat.Read(buf, 4), 0);
}
