// The hub's directory and registry helpers, driven as the host drives them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <vellogic/VelLogic.h>

#include "tests/common/TestSupport.h"
#include "tests/logic/RegistrySandbox.h"

using testsupport::FileExists;

namespace {

const unsigned long kRegBinary = 3;   // REG_BINARY

// Gives each test the hub and a registry key of its own. No test deletes its keys, so the random
// part of the key path is what keeps one run from seeing the values of another.
class HelpersTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Comes before any read or write: off Windows this call moves the registry's root into the
        // test's directory, and a value touched earlier would land below another root.
        m_strKey = sandbox::BeginRegistry();
        m_pLogic = QueryVelLogic();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests use
        // m_pLogic without checking it again.
        ASSERT_NE(m_pLogic, nullptr);
    }
    void TearDown() override { DestroyVelLogic(); }

    // Writes bytes as a binary value; the helper's result.
    int Write(const std::string& strKey, const char* pszName, const std::string& strBytes)
    {
        // The length comes from size(), so zero bytes inside the value are kept and no terminator
        // is stored: "abcd" is written as four bytes.
        return m_pLogic->WriteRegValue(strKey.c_str(), pszName,
                                       reinterpret_cast<const unsigned char*>(strBytes.data()),
                                       static_cast<unsigned long>(strBytes.size()), kRegBinary);
    }

    // Reads into a buffer of nSize bytes inside a larger one filled with '#';
    // gives the helper's result, and the whole larger buffer through pstrSeen.
    int Read(const std::string& strKey, const char* pszName, unsigned long nSize, std::string* pstrSeen)
    {
        // The eight bytes behind the room the helper is told about are guards; with nSize 4 the
        // caller sees 12 bytes, of which the last 8 must still be '#'.
        std::vector<unsigned char> buffer(nSize + 8, '#');
        const int nResult = m_pLogic->ReadRegValue(strKey.c_str(), pszName, buffer.data(), nSize);
        // Copied whatever the result was, so a test can also check that a failed read left the
        // buffer alone.
        pstrSeen->assign(buffer.begin(), buffer.end());
        return nResult;
    }

    IVelLogic*  m_pLogic = nullptr;
    std::string m_strKey;
};

// One call of MakeDirectory and what the working directory must hold afterwards. FileExists
// answers for files and directories alike, so both lists go through it.
struct DirectoryCase {
    const char*              pszPath;
    bool                     bResult;
    std::vector<const char*> made;      // directories that exist afterwards
    std::vector<const char*> notMade;   // names that do not exist afterwards
};

TEST_F(HelpersTest, MakeDirectoryCreatesEveryDirectoryBeforeTheLastSlash)
{
    // The rows share one working directory and run in order; the third repeats the first to meet
    // directories that exist. Only text before the last '/' is made: "data/log/x.txt" gives data
    // and data/log, while "single" has no slash, so nothing is made and the call still succeeds. A
    // backslash does not separate, and a doubled slash counts as one.
    const DirectoryCase kCases[] = {
        {"data/log/x.txt", true, {"data", "data/log"}, {"data/log/x.txt"}},
        {"save/slot1/", true, {"save", "save/slot1"}, {}},
        {"data/log/x.txt", true, {"data/log"}, {"data/log/x.txt"}},   // all there already
        {"single", true, {}, {"single"}},
        {"back\\slash\\only", true, {}, {"back"}},
        {"twice//over/", true, {"twice", "twice/over"}, {}},
        {"Q:/vel/made/", false, {}, {"Q:", "Q:/vel"}},   // a drive's root is never made
    };
    for (const DirectoryCase& c : kCases) {
        EXPECT_EQ(m_pLogic->MakeDirectory(c.pszPath), c.bResult) << c.pszPath;
        for (const char* pszDir : c.made)
            EXPECT_TRUE(FileExists(pszDir)) << c.pszPath << ": " << pszDir;
        for (const char* pszName : c.notMade)
            EXPECT_FALSE(FileExists(pszName)) << c.pszPath << ": " << pszName;
    }
    // Unlike "single", which has nothing to make and succeeds, a null or empty path is an error.
    EXPECT_FALSE(m_pLogic->MakeDirectory(nullptr));
    EXPECT_FALSE(m_pLogic->MakeDirectory(""));
}

TEST_F(HelpersTest, MakeDirectoryStopsAtADirectoryThatCannotBeMadeAndKeepsThoseBefore)
{
    testsupport::WriteFile("old/file", "x");
    // "old/new/../file/" names the file, which counts as existing; below it
    // nothing can be made.
    EXPECT_FALSE(m_pLogic->MakeDirectory("old/new/../file/sub/deeper/"));
    // There is no rollback: old/new was made on the way and stays, although the call failed
    // further down at "sub".
    EXPECT_TRUE(FileExists("old/new"));
    EXPECT_EQ(testsupport::ReadFile("old/file"), "x");
}

TEST_F(HelpersTest, WrittenValueIsReadBack)
{
    // The explicit length of 3 is needed because the literal holds a zero byte; without it the
    // string would end after the first byte. The Sub key does not exist yet, so the write has to
    // create it.
    EXPECT_EQ(Write(m_strKey + "\\Sub", "Level", std::string("\x01\x00\x02", 3)), 1);
    std::string strSeen;
    EXPECT_EQ(Read(m_strKey + "\\Sub", "Level", 3, &strSeen), 1);
    // Three value bytes and then all eight guards: the read adds no terminator behind the value.
    EXPECT_EQ(strSeen, std::string("\x01\x00\x02", 3) + "########");

    EXPECT_EQ(Write(m_strKey + "\\Sub", "Level", "abcd"), 1);   // replaces the value
    // The room of 8 is larger than the value; only the four bytes of the value are compared, and
    // what the rest holds is left open.
    EXPECT_EQ(Read(m_strKey + "\\Sub", "Level", 8, &strSeen), 1);
    EXPECT_EQ(strSeen.substr(0, 4), "abcd");
}

TEST_F(HelpersTest, KeyAndValueNamesIgnoreLetterCase)
{
    ASSERT_EQ(Write(m_strKey + "\\MixedCase", "ValueName", "v1"), 1);
    std::string strSeen;
    EXPECT_EQ(Read(m_strKey + "\\mixedCASE", "VALUENAME", 2, &strSeen), 1);
    EXPECT_EQ(strSeen.substr(0, 2), "v1");
}

TEST_F(HelpersTest, NullAndEmptyValueNamesAddressTheDefaultValue)
{
    // Written under a null name and read under an empty one, so the test passes only if both lead
    // to the same value.
    ASSERT_EQ(Write(m_strKey, nullptr, "dflt"), 1);
    std::string strSeen;
    EXPECT_EQ(Read(m_strKey, "", 4, &strSeen), 1);
    EXPECT_EQ(strSeen.substr(0, 4), "dflt");
}

TEST_F(HelpersTest, ReadOfAMissingKeyGivesZeroAndOfAMissingValueOne_BufferUntouched)
{
    std::string strSeen;
    // The result tells whether the key could be opened, not whether a value was found.
    EXPECT_EQ(Read(m_strKey + "\\Absent", "Level", 4, &strSeen), 0);
    EXPECT_EQ(strSeen, std::string(12, '#'));
    // m_strKey itself has not been written yet. Had the read of its Absent subkey created that
    // path, this key would now exist and the result would be 1.
    EXPECT_FALSE(Read(m_strKey, "Level", 4, &strSeen)) << "reading never creates the key";

    // Writing another value creates the key, so the next read opens it and gives 1 although
    // "Level" is missing. A caller can notice the missing value only by its unchanged buffer.
    ASSERT_EQ(Write(m_strKey, "Other", "x"), 1);
    EXPECT_EQ(Read(m_strKey, "Level", 4, &strSeen), 1);
    EXPECT_EQ(strSeen, std::string(12, '#'));
}

TEST_F(HelpersTest, ReadNeverWritesBeyondTheGivenSize)
{
    ASSERT_EQ(Write(m_strKey, "Long", std::string(32, 'v')), 1);
    std::string strSeen;
    // A value of 32 bytes does not fit into 4, yet the result is still 1: it does not report the
    // cut. What the first four bytes hold is not fixed here.
    EXPECT_EQ(Read(m_strKey, "Long", 4, &strSeen), 1);
    EXPECT_EQ(strSeen.substr(4), std::string(8, '#'));
}

TEST_F(HelpersTest, NullOrEmptyKeyIsRefused)
{
    const unsigned char data[] = {1};
    // The 9 is a marker that must survive both refused reads. Data, name and size are usable in
    // all four calls, so only the key can cause the refusal.
    unsigned char buffer[1] = {9};
    EXPECT_EQ(m_pLogic->WriteRegValue(nullptr, "v", data, 1, kRegBinary), 0);
    EXPECT_EQ(m_pLogic->WriteRegValue("", "v", data, 1, kRegBinary), 0);
    EXPECT_EQ(m_pLogic->ReadRegValue(nullptr, "v", buffer, 1), 0);
    EXPECT_EQ(m_pLogic->ReadRegValue("", "v", buffer, 1), 0);
    EXPECT_EQ(buffer[0], 9);
}

TEST_F(HelpersTest, AnotherProcessReadsWhatThisOneWrote)
{
    ASSERT_EQ(Write(m_strKey + "\\Shared", "Greeting", "from the first process"), 1);
    // The four quoted or plain words become the reader's registry, key, value name and output
    // file. Inside double quotes a POSIX shell keeps a backslash that stands before a letter or
    // digit, so the key path arrives whole. The value name is in lower case on purpose: case must
    // not matter across processes either.
    const std::string strArguments = "\"" + sandbox::RegistryArgument() + "\" \"" + m_strKey +
                                     "\\Shared\" greeting child.bin";
    ASSERT_TRUE(sandbox::RunRegistryReader(strArguments));
    const std::string strSeen = testsupport::ReadFile("child.bin");
    ASSERT_EQ(strSeen.size(), 64u);
    EXPECT_EQ(strSeen.substr(0, 22), "from the first process");
    // The reader zeroes its 64 bytes before the read, so 64 - 22 = 42 zero bytes show that only
    // the text was stored.
    EXPECT_EQ(strSeen.substr(22), std::string(42, '\0'));

    // The key is absent, so the reader's ReadRegValue gives 0, the program ends with 2 and the
    // helper returns false.
    EXPECT_FALSE(sandbox::RunRegistryReader("\"" + sandbox::RegistryArgument() + "\" \"" + m_strKey +
                                            "\\Elsewhere\" greeting child.bin"));
}

} // namespace
