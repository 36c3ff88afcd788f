// SPDX-License-Identifier: Zlib
// What a paced frame costs the processor: waitFrame, which spins on the clock,
// against paceFrame, which sleeps all but the last 2 ms, at 16 ms a frame
// (62.5 Hz), with no drawing in between and with 8 ms of it (a busy loop standing
// in for a frame's drawing).
//
// Each iteration is one frame, so the time column (real time) is the frame
// period the limiter held. The counters give the whole process's CPU time per
// frame (std::clock: every thread, the benchmark's own included) and that as a
// share of the real time, where 1 is a whole core kept busy. Only that share and
// the held period mean anything; both depend on how busy the machine is.
//
// A program of its own: the frame limiters need the real clock, and orvane_bench's
// frame benchmark links a frozen one.
#include <orvane/app/frame_timing.h>
#include <orvane/app/run_loop.h>
#include <orvane/video/clock.h>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>

using namespace orvane;

namespace {

constexpr std::uint32_t kPeriodMs = 16;
constexpr int kFrames = 125; // 2 s of frames per benchmark

// Keeps the processor busy for the given milliseconds, as drawing would.
void draw(std::int64_t milliseconds)
{
    if (milliseconds == 0)
        return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
        benchmark::ClobberMemory();
}

template <typename Limit> void pacedFrames(benchmark::State& state, Limit limit)
{
    const std::int64_t drawMs = state.range(0);
    const std::clock_t cpuStart = std::clock();
    const auto realStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        draw(drawMs);
        limit();
    }
    const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_frame"] = cpuSeconds * 1000 / frames;
    state.counters["cpu_share"] = cpuSeconds / realSeconds;
}

void BM_PacedFrameWaitFrame(benchmark::State& state)
{
    gLastFrameTime = ticks(); // the first frame waits one period, as the pacer's second does
    pacedFrames(state, [] { waitFrame(kPeriodMs); });
}

void BM_PacedFramePaceFrame(benchmark::State& state)
{
    FramePacer pacer;
    paceFrame(pacer, kPeriodMs); // starts the schedule
    pacedFrames(state, [&pacer] { paceFrame(pacer, kPeriodMs); });
}

} // namespace

BENCHMARK(BM_PacedFrameWaitFrame)->Arg(0)->Arg(8)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PacedFramePaceFrame)->Arg(0)->Arg(8)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    SDL_Init(0); // starts SDL's clock and nothing else
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
