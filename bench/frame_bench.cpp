// SPDX-License-Identifier: Zlib
// A whole frame of the demo scene at 29 s (the background and 53 sprites), with
// the fast paths the processor has and with the plain scalar routines only, on one
// thread; then on 1 and all the hardware threads in real time, drawn alone and
// drawn and presented on SDL's dummy video surface as the headless demo does.
//
// The scene reads the clock: this program links its own ticks() below in place of
// the library's (video/clock.cpp holds nothing else), frozen at 29000 ms. No other
// benchmark reads the clock.
#include <orvane/fx/scene.h>
#include <orvane/images/image_set.h>
#include <orvane/video/clock.h>
#include <orvane/video/cpu.h>
#include <orvane/video/drawing_threads.h>
#include <orvane/video/present.h>

#include <SDL.h>

#include "tests/support/cpu_level_limit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <unistd.h>

using namespace orvane;

namespace {

constexpr std::uint32_t kFrameTime = 29000; // ms: 53 sprites
constexpr int kPageWidth = 1024;
constexpr int kPageHeight = 768;

// The demo's images, loaded once from the folder named by ORVANE_DATA_ROOT, else
// from the source folder (the image paths are relative to it). False, with one
// line on standard error, when they cannot be loaded.
bool demoImagesLoaded()
{
    static const bool loaded = [] {
        const char* root = std::getenv("ORVANE_DATA_ROOT");
        if (!root || !*root)
            root = ORVANE_SOURCE_DIR;
        if (chdir(root) != 0) {
            std::fprintf(stderr, "frame_bench: cannot enter the media folder %s\n", root);
            return false;
        }
        if (!loadImageSet()) {
            std::fprintf(stderr, "frame_bench: the demo images under %s/data/images did not load\n", root);
            return false;
        }
        return true;
    }();
    return loaded;
}

void runFrame(benchmark::State& state, std::optional<CpuLevel> limit)
{
    if (!demoImagesLoaded()) {
        state.SkipWithError("the demo images did not load (set ORVANE_DATA_ROOT to the project folder)");
        return;
    }
    const fixtures::CpuLevelLimit capped(limit);
    const int threads = setDrawingThreads(1);
    Screen screen(kPageWidth, kPageHeight, 1, 32);
    for (auto _ : state) {
        drawScene(screen);
        benchmark::DoNotOptimize(screen.page());
        benchmark::ClobberMemory();
    }
    setDrawingThreads(threads);
    state.SetItemsProcessed(state.iterations() * kPageWidth * kPageHeight);
    state.SetLabel(cpuLevelName(activeCpuLevel()));
}

void BM_FrameAt29s(benchmark::State& state) { runFrame(state, kNoCpuLevelLimit); }
void BM_FrameAt29sScalar(benchmark::State& state) { runFrame(state, CpuLevel::scalar); }

// SDL's dummy video surface at the demo's mode, made once; null, with the
// benchmark skipped, when SDL cannot give it.
SDL_Surface* dummyVideoSurface(benchmark::State& state)
{
    static SDL_Surface* const surface = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_Init(SDL_INIT_VIDEO) < 0)
            return static_cast<SDL_Surface*>(nullptr);
        return SDL_SetVideoMode(kPageWidth, kPageHeight, 32, 0);
    }();
    if (!surface)
        state.SkipWithError(SDL_GetError());
    return surface;
}

// The frame on state.range(0) drawing threads (the argument), in real time; with
// presented, copied to the video surface as well, as the demo's frame step does.
void runFrameOnThreads(benchmark::State& state, bool presented)
{
    if (!demoImagesLoaded()) {
        state.SkipWithError("the demo images did not load (set ORVANE_DATA_ROOT to the project folder)");
        return;
    }
    SDL_Surface* surface = presented ? dummyVideoSurface(state) : nullptr;
    if (presented && !surface)
        return;
    SDL_Surface* const previousSurface = gVideoSurface;
    gVideoSurface = surface;
    const int threads = setDrawingThreads(static_cast<int>(state.range(0)));
    startDrawingThreads();
    Screen screen(kPageWidth, kPageHeight, 1, 32);
    for (auto _ : state) {
        drawScene(screen);
        if (presented)
            present(screen);
        benchmark::DoNotOptimize(screen.page());
        benchmark::ClobberMemory();
    }
    setDrawingThreads(threads);
    gVideoSurface = previousSurface;
    state.SetItemsProcessed(state.iterations() * kPageWidth * kPageHeight);
    state.SetLabel(cpuLevelName(activeCpuLevel()));
}

void BM_FrameAt29sThreads(benchmark::State& state) { runFrameOnThreads(state, false); }
void BM_FramePresentedAt29sThreads(benchmark::State& state) { runFrameOnThreads(state, true); }

// 1 and the machine's hardware threads.
void oneAndAllThreads(benchmark::internal::Benchmark* b)
{
    b->ArgName("threads");
    b->Arg(1);
    const int all = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    if (all > 1)
        b->Arg(all);
}

} // namespace

std::uint32_t orvane::ticks() { return kFrameTime; }

BENCHMARK(BM_FrameAt29s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAt29sScalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAt29sThreads)->Apply(oneAndAllThreads)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePresentedAt29sThreads)->Apply(oneAndAllThreads)->UseRealTime()->Unit(benchmark::kMillisecond);
