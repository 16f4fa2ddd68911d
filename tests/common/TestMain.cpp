// Every test runs in a fresh temporary working directory of its own: the
// library reads "ini/..." and writes "./debug/..." relative to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "tests/common/TestSupport.h"

namespace {

// googletest calls OnTestStart before it builds the fixture and OnTestEnd after it destroys it, so
// fixture code also runs in the new directory.
class FreshDirectoryListener : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        namespace fs = std::filesystem;
        m_previous = fs::current_path();
        std::random_device rd;
        // create_directory gives false for a name already taken, so the loop draws another and no
        // test meets old files.
        for (;;) {
            fs::path dir = fs::temp_directory_path() /
                           ("vellogic-test-" + std::to_string(rd()) + std::to_string(rd()));
            std::error_code ec;
            if (fs::create_directory(dir, ec)) {
                m_dir = dir;
                break;
            }
        }
        fs::current_path(m_dir);
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        namespace fs = std::filesystem;
        // Goes back first: the directory must not be the current one when it is removed.
        fs::current_path(m_previous);
        std::error_code ec;
        if (!testsupport::KeepTestDirectories())
            fs::remove_all(m_dir, ec);
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_dir;
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The listener list takes ownership and deletes the object at the end.
    testing::UnitTest::GetInstance()->listeners().Append(new FreshDirectoryListener);
    return RUN_ALL_TESTS();
}
