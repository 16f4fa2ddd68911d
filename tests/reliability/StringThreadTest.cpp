// Copies of one string made and dropped on eight threads at once: the block's
// count is changed atomically, so (under ThreadSanitizer, preset native-tsan)
// no race is reported, the text stays whole, and the block is freed exactly
// once, by whichever string drops the last reference.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "base/VelString.h"
#include "platform/testing/FailingAlloc.h"

namespace {

const int kThreads = 8;
const int kRounds  = 2000;

TEST(StringThreads, CopiesOnEightThreadsShareOneBlockFreedOnce)
{
    const char kText[] = "text shared by eight threads";
    std::optional<CVelString> original(std::in_place, kText);
    const CVelString& shared = *original;
    const CVelStringHeader* pBlock = shared.GetData();
    testalloc::WatchBlock(pBlock);

    std::atomic<int> nWrong{0};
    std::atomic<bool> bGo{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            while (!bGo.load())
                std::this_thread::yield();
            for (int i = 0; i < kRounds; ++i) {
                CVelString copy(shared);
                CVelString second;
                second = copy;
                if (std::strcmp(second, kText) != 0 || second.GetData() != pBlock)
                    ++nWrong;
            }
        });
    }
    bGo.store(true);
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(nWrong.load(), 0);
    EXPECT_EQ(shared.GetData()->nRefs, 1);
    EXPECT_EQ(testalloc::WatchedFrees(), 0);

    // The last copies dropped on other threads while this one keeps it.
    {
        std::vector<std::thread> droppers;
        std::vector<CVelString> copies(kThreads, shared);
        EXPECT_EQ(shared.GetData()->nRefs, kThreads + 1);
        for (CVelString& copy : copies)
            droppers.emplace_back([&copy] { copy = CVelString(); });
        for (std::thread& thread : droppers)
            thread.join();
    }
    EXPECT_EQ(testalloc::WatchedFrees(), 0);
    original.reset();
    EXPECT_EQ(testalloc::WatchedFrees(), 1);
    testalloc::WatchBlock(nullptr);
}

} // namespace
