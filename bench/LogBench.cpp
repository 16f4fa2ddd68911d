// LogMsg against its floor: one open, write and close of the day's file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/VelLog.h"
#include "bench/BenchCompare.h"
#include "bench/BenchSupport.h"

namespace {

const bool kCompared =
    bench::AddComparison("BM_LogMsg", "BM_OpenWriteClose", 1.2, "LogMsg, <= 1.2 x one open, write, close");

void BM_LogMsg(benchmark::State& state)
{
    bench::ScratchDir dir("log");
    int n = 0;
    for (auto _ : state)
        LogMsg("%s: read aniselection title error %d", "ini/AniSelection.ini", ++n);
}

void BM_OpenWriteClose(benchmark::State& state)
{
    bench::ScratchDir dir("log");
    // Done once, outside the timing: O_CREAT makes the file but not its folder, so without this
    // every open would fail.
    mkdir("debug", 0777);
    char szLine[128];
    int n = 0;
    for (auto _ : state) {
        // Formatting belongs to the timed floor. The line is 82 bytes for n = 1 and 91 for a
        // ten-digit n, so it fits in szLine and nLen is the length really stored.
        int nLen = std::snprintf(szLine, sizeof(szLine), "%s: read aniselection title error %d -- %s",
                                 "ini/AniSelection.ini", ++n, "Tue Dec 22 16:01:02 2026\n");
        // The date in the name and in the line is constant, so the floor includes no clock call or
        // date formatting.
        int fd = open("debug/2026_12_22.log", O_WRONLY | O_APPEND | O_CREAT, 0666);
        if (fd < 0) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("cannot open the file");
            break;
        }
        benchmark::DoNotOptimize(write(fd, szLine, static_cast<size_t>(nLen)));
        close(fd);
    }
}

BENCHMARK(BM_LogMsg);
BENCHMARK(BM_OpenWriteClose);

} // namespace
