/*
 * Drives LogMsg and the ASSERT macro, then reads the day's log back through the test helpers to
 * check what was written. The tests compare absolute message counts or the file's absence, so each
 * needs to start without a log left by another.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/VelLog.h"
#include "tests/common/TestSupport.h"

using testsupport::LogLines;
using testsupport::LogMessages;

TEST(LogMsg, CreatesTheDayFileAndAppendsOneLinePerCall)
{
    ASSERT_FALSE(testsupport::FileExists("debug"));
    LogMsg("first %d", 1);
    LogMsg("second %s", "two");
    std::vector<std::string> messages = LogMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "first 1");
    EXPECT_EQ(messages[1], "second two");
    // "<message> -- Www Mmm dd hh:mm:ss yyyy"
    std::string line = LogLines()[0];
    // The prefix "first 1 -- " is 7 + 4 = 11 bytes, so the 24-byte time starts at index 11 and the
    // offsets added to 11 below count within it.
    ASSERT_EQ(line.size(), std::string("first 1 -- ").size() + 24);
    EXPECT_EQ(line.substr(7, 4), " -- ");
    EXPECT_EQ(line[11 + 3], ' ');
    EXPECT_EQ(line[11 + 7], ' ');
    EXPECT_EQ(line[11 + 13], ':');
    EXPECT_EQ(line[11 + 16], ':');
}

TEST(LogMsg, NullFormatWritesNothing)
{
    LogMsg(nullptr);
    EXPECT_FALSE(testsupport::FileExists(testsupport::TodayLogName()));
}

TEST(LogMsg, MessageOf1023BytesIsWrittenWholeAndLongerOnesAreCut)
{
    std::string exact(1023, 'x');
    LogMsg("%s", exact.c_str());
    std::string longer(3000, 'y');
    LogMsg("%s", longer.c_str());
    std::vector<std::string> messages = LogMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], exact);
    EXPECT_EQ(messages[1], std::string(1023, 'y'));
}

// The file is named relative to the source root, wherever the tree was built.
TEST(Assert, FalseConditionLogsTheMarkedLineWithTextLineAndFile)
{
    int nValue = 3;
    ASSERT(nValue % 2 == 0);
    // Must stay directly below the ASSERT, since the expected line number is this line's minus
    // one.
    int nLine = __LINE__ - 1;
    std::vector<std::string> messages = LogMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::string("\xA1\xEF") + "ASSERT(nValue % 2 == 0) in " +
                               std::to_string(nLine) + " line of tests/base/LogTest.cpp\xA1\xEF");
    // A true condition logs nothing, so the count stays at 1.
    ASSERT(nValue == 3);
    EXPECT_EQ(LogMessages().size(), 1u);
}
