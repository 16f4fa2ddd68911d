#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/base/PureCallProbe.h"
#include "tests/common/TestSupport.h"

namespace {

// A pure virtual call inside the library goes to the library's own handler:
// one log line with a trace that starts in the library, and the call gives 0.
TEST(PureCall, LogsOneTraceLineNamingTheLibraryAndReturnsZero)
{
    EXPECT_EQ(RunPureCallProbe(), 0);
    std::vector<std::string> messages = testsupport::LogMessages();
    ASSERT_EQ(messages.size(), 1u);
    const std::string digits = "[0-9A-F]{" + std::to_string(sizeof(void*) * 2) + "}";
    // Index 0 is the handler, index 1 the code that made the call: both the library's.
    std::string strLibrary = std::regex_replace(std::string(VEL_LIBRARY_FILE), std::regex("\\."), "\\.");
    std::regex expected("Error:_purecall \\[\\(" + strLibrary + " " + digits + ":0\\) \\(" +
                        digits + ":1\\) .*\\]");
    EXPECT_TRUE(std::regex_match(messages[0], expected)) << messages[0];
}

} // namespace
