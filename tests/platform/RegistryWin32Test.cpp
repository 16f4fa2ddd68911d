// The registry layer on Windows: the real machine-wide hive, passed through.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/PlatformRegistry.h"

using platform::RegAccess;
using platform::RegKey;

namespace {

// The tests share no key: each gets a name with a random number, so values from an earlier run do
// not answer for this one. SetUp only forms the name, and a test makes the key itself, which lets
// one test count on its absence.
class RegistryWin32Test : public testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        m_strKey = "Software\\VelLogicTests\\layer" + std::to_string(rd());
    }

    std::string m_strKey;
};

TEST_F(RegistryWin32Test, ValueRoundTripsWithItsTypeAndNamesIgnoreCase)
{
    RegKey hKey = nullptr;
    ASSERT_TRUE(platform::CreateRegKey((m_strKey + "\\Sub").c_str(), &hKey));
    const unsigned char data[] = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(platform::SetRegValue(hKey, "Text", 3, data, 5), platform::kRegSuccess);
    platform::CloseRegKey(hKey);

    // A new handle, opened by another spelling and for reading only, so the value must come from
    // the registry, and the write further down must be refused.
    ASSERT_TRUE(platform::OpenRegKey((m_strKey + "\\SUB").c_str(), RegAccess::Read, &hKey));
    unsigned char buffer[8] = {};
    unsigned long dwSize = sizeof(buffer);
    unsigned long dwType = 0;
    EXPECT_EQ(platform::QueryRegValue(hKey, "TEXT", &dwType, buffer, &dwSize), platform::kRegSuccess);
    EXPECT_EQ(dwType, 3u);
    EXPECT_EQ(dwSize, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), "hello");

    dwSize = 2;
    EXPECT_EQ(platform::QueryRegValue(hKey, "Text", nullptr, buffer, &dwSize), platform::kRegMoreData);
    // The size goes in as 2 and comes out as the full 5, from which a caller learns how much room
    // to bring.
    EXPECT_EQ(dwSize, 5u);
    // The size must be set again before each query, because the call before has overwritten it.
    dwSize = sizeof(buffer);
    EXPECT_EQ(platform::QueryRegValue(hKey, "Absent", nullptr, buffer, &dwSize), platform::kRegNotFound);
    EXPECT_EQ(platform::SetRegValue(hKey, "Text", 3, data, 1), platform::kRegAccessDenied)
        << "a key opened for reading refuses writes";
    platform::CloseRegKey(hKey);
}

TEST_F(RegistryWin32Test, ValueNamesOverWindowsLengthAreRefused)
{
    // What the stand-in copies: 16,383 characters are taken, one more is not.
    RegKey hKey = nullptr;
    ASSERT_TRUE(platform::CreateRegKey(m_strKey.c_str(), &hKey));
    const unsigned char data[] = {'d'};
    const std::string strLongest(16383, 'a');
    const std::string strOver(16384, 'b');
    EXPECT_EQ(platform::SetRegValue(hKey, strLongest.c_str(), 3, data, 1), platform::kRegSuccess);
    EXPECT_EQ(platform::SetRegValue(hKey, strOver.c_str(), 3, data, 1), platform::kRegInvalid);
    platform::CloseRegKey(hKey);
    ASSERT_TRUE(platform::OpenRegKey(m_strKey.c_str(), RegAccess::Read, &hKey));
    unsigned char buffer[4] = {};
    unsigned long dwSize = sizeof(buffer);
    EXPECT_EQ(platform::QueryRegValue(hKey, strLongest.c_str(), nullptr, buffer, &dwSize),
              platform::kRegSuccess);
    dwSize = sizeof(buffer);
    // The same long name that a write refuses as invalid is simply not found by a query.
    EXPECT_EQ(platform::QueryRegValue(hKey, strOver.c_str(), nullptr, buffer, &dwSize),
              platform::kRegNotFound);
    platform::CloseRegKey(hKey);
}

TEST_F(RegistryWin32Test, OpenNeverCreatesAKey)
{
    RegKey hKey = nullptr;
    EXPECT_FALSE(platform::OpenRegKey((m_strKey + "\\Absent").c_str(), RegAccess::Read, &hKey));
    EXPECT_FALSE(platform::OpenRegKey((m_strKey + "\\Absent").c_str(), RegAccess::Write, &hKey));
    // Asked once more after the open for writing: had that attempt made the key, this one would
    // succeed.
    EXPECT_FALSE(platform::OpenRegKey((m_strKey + "\\Absent").c_str(), RegAccess::Read, &hKey));
}

} // namespace
