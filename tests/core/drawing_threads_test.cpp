// SPDX-License-Identifier: Zlib
// The drawing threads: how ORVANE_THREADS is read, how a job is cut into bands,
// and that the workers draw every band once, leave small work to the caller and
// never take the stop signals.
#include "core/video/drawing_bands.h"
#include <orvane/video/drawing_threads.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>

using namespace orvane;

namespace {

// Sets the thread count and the band threshold for one test, and puts back what
// it found.
struct ThreadsFor {
    int previousCount;
    std::int64_t previousOverride;
    ThreadsFor(int count, std::int64_t minBandPixels = 0)
        : previousCount(setDrawingThreads(count)), previousOverride(setMinBandPixelsOverride(minBandPixels))
    {
    }
    ~ThreadsFor()
    {
        setDrawingThreads(previousCount);
        setMinBandPixelsOverride(previousOverride);
    }
    ThreadsFor(const ThreadsFor&) = delete;
    ThreadsFor& operator=(const ThreadsFor&) = delete;
};

TEST(ThreadCountSetting, TakesPositiveDecimalNumbersAndCapsThem)
{
    struct Case {
        const char* text;
        int count;
        bool capped;
    };
    for (const Case c : {Case{"1", 1, false}, Case{"2", 2, false}, Case{"007", 7, false}, Case{"256", 256, false},
                         Case{"257", 256, true}, Case{"2147483647", 256, true}}) {
        const ThreadCountSetting setting = parseThreadCount(c.text);
        EXPECT_EQ(setting.count, c.count) << '"' << c.text << '"';
        EXPECT_EQ(setting.capped, c.capped) << '"' << c.text << '"';
        EXPECT_EQ(setting.problem, nullptr) << '"' << c.text << '"';
    }
}

TEST(ThreadCountSetting, RefusesWhatIsNotAPositiveNumber)
{
    for (const char* text : {"", "0", "000", "-1", "-0", "+2", " 2", "2 ", "two", "2x", "1.5", "1e3", "0x10", "\n",
                             "2147483648", "99999999999999999999999999"}) {
        const ThreadCountSetting setting = parseThreadCount(text);
        EXPECT_EQ(setting.count, 0) << '"' << text << '"';
        EXPECT_NE(setting.problem, nullptr) << '"' << text << '"';
    }
    EXPECT_NE(parseThreadCount(nullptr).problem, nullptr);
}

TEST(DrawingThreads, CountIsClampedAndPutBack)
{
    const int original = drawingThreads();
    EXPECT_GE(original, 1);
    EXPECT_LE(original, kMaxDrawingThreads);
    for (const auto& [asked, kept] : {std::pair{0, 1}, {-5, 1}, {3, 3}, {kMaxDrawingThreads + 1, kMaxDrawingThreads}}) {
        setDrawingThreads(asked);
        EXPECT_EQ(drawingThreads(), kept) << "asked for " << asked;
    }
    setDrawingThreads(original);
}

// Every band holds whole granules but the last, the bands cover the rows once in
// order, and the count keeps to the threads, the granules and the size.
TEST(BandSplit, CutsRowsIntoWholeGranulesCoveredOnce)
{
    struct Case {
        BandSplit split;
        int threads;
        int bands;
    };
    const Case cases[] = {
        {{768, 16, 1024 * 768, 16384}, 1, 1},                   // one thread: one band
        {{768, 16, 1024 * 768, 16384}, 2, 2 * kBandsPerThread}, // the demo page
        {{768, 16, 1024 * 768, 16384}, 7, 7 * kBandsPerThread}, //
        {{768, 16, 1024 * 768, 16384}, 64, 48},                 // a granule a band at most
        {{768, 16, 1024 * 768, 400000}, 7, 1},                  // too small to pay for a second band
        {{768, 16, 1024 * 768, 300000}, 7, 2},                  //
        {{5, 16, 5000000, 1}, 4, 1},                            // fewer rows than a granule
        {{33, 16, 33, 1}, 7, 3},                                // 16 + 16 + 1
        {{100, 1, 100, 1}, 7, 7 * kBandsPerThread},             //
        {{1, 1, 1, 1}, 7, 1},                                   //
        {{0, 1, 0, 1}, 7, 0},                                   // nothing to draw
        {{100, 0, 100, 0}, 3, 3 * kBandsPerThread},             // granule and threshold of 0 taken as 1
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.split.rows) + " rows by " + std::to_string(c.split.granule) + " on " +
                                 std::to_string(c.threads) + " threads";
        const int count = bandCount(c.split, c.threads);
        ASSERT_EQ(count, c.bands) << name;
        int next = 0;
        for (int i = 0; i < count; ++i) {
            const BandRows rows = bandRows(c.split, count, i);
            EXPECT_EQ(rows.first, next) << name << ", band " << i;
            EXPECT_GT(rows.end, rows.first) << name << ", band " << i;
            if (i + 1 < count && c.split.granule > 0) {
                EXPECT_EQ(rows.end % c.split.granule, 0) << name << ", band " << i;
            }
            next = rows.end;
        }
        EXPECT_EQ(next, count == 0 ? 0 : c.split.rows) << name;
    }
}

// What one job did: which thread drew each row, and how often.
struct Record {
    std::mutex mutex;
    std::vector<int> timesDrawn;
    std::vector<std::thread::id> drawnBy;
    explicit Record(int rows) : timesDrawn(static_cast<std::size_t>(rows)), drawnBy(static_cast<std::size_t>(rows)) {}
    void band(int first, int end)
    {
        const std::lock_guard<std::mutex> held(mutex);
        for (int r = first; r < end; ++r) {
            ++timesDrawn[static_cast<std::size_t>(r)];
            drawnBy[static_cast<std::size_t>(r)] = std::this_thread::get_id();
        }
    }
};

TEST(DrawInBands, DrawsEveryRowOnceAtEveryThreadCount)
{
    for (const int threads : {1, 2, 3, 7, 16}) {
        const ThreadsFor setting(threads, 1);
        for (const int rows : {1, 2, 15, 16, 17, 100, 768}) {
            for (int repeat = 0; repeat < 20; ++repeat) {
                Record record(rows);
                auto draw = [&](int first, int end) { record.band(first, end); };
                drawInBands(BandSplit{rows, 1, rows, 1}, draw);
                for (int r = 0; r < rows; ++r)
                    ASSERT_EQ(record.timesDrawn[static_cast<std::size_t>(r)], 1)
                        << "row " << r << " of " << rows << " on " << threads << " threads";
            }
        }
    }
}

// A job whose bands would be smaller than the threshold is drawn by the calling
// thread in one call, without waking a worker.
TEST(DrawInBands, KeepsSmallWorkOnTheCallingThread)
{
    const ThreadsFor setting(4);
    startDrawingThreads();
    std::vector<std::pair<int, int>> calls;
    std::vector<std::thread::id> threads;
    auto draw = [&](int first, int end) {
        calls.emplace_back(first, end);
        threads.push_back(std::this_thread::get_id());
    };
    drawInBands(BandSplit{16, 1, 16 * 16, 16384}, draw);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(0, 16));
    EXPECT_EQ(threads[0], std::this_thread::get_id());
}

// The caller takes bands too, and a job started from inside a band, or while
// another thread's job runs, is drawn whole by its own caller instead of waiting.
TEST(DrawInBands, NestedAndConcurrentJobsRunOnTheirCallers)
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    GTEST_SKIP() << "a browser build without shared memory starts no threads";
#endif
    const ThreadsFor setting(3, 1);
    std::atomic<int> nestedWhole{0};
    std::atomic<int> bands{0};
    auto draw = [&](int first, int end) {
        ++bands;
        int calls = 0;
        auto inner = [&](int innerFirst, int innerEnd) {
            ++calls;
            if (innerFirst == 0 && innerEnd == end - first)
                ++nestedWhole;
        };
        drawInBands(BandSplit{end - first, 1, 1000000, 1}, inner);
        EXPECT_EQ(calls, 1);
    };
    const BandSplit outer{300, 1, 300, 1};
    drawInBands(outer, draw);
    EXPECT_EQ(bands, bandCount(outer, 3));
    EXPECT_EQ(nestedWhole, bandCount(outer, 3));

    // Two threads drawing at once: each job is drawn whole, once.
    auto job = [] {
        for (int repeat = 0; repeat < 200; ++repeat) {
            Record record(64);
            auto draw = [&](int first, int end) { record.band(first, end); };
            drawInBands(BandSplit{64, 1, 64, 1}, draw);
            for (int r = 0; r < 64; ++r)
                ASSERT_EQ(record.timesDrawn[static_cast<std::size_t>(r)], 1) << "row " << r;
        }
    };
    std::thread other(job);
    job();
    other.join();
}

// A worker must leave the stop signals to the program's own threads; the thread
// that starts the workers keeps its mask.
TEST(DrawInBands, WorkersBlockTheStopSignals)
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    GTEST_SKIP() << "a browser build without shared memory starts no threads";
#endif
    stopDrawingThreads(); // so that this test starts them, under a known mask
    sigset_t before;
    pthread_sigmask(SIG_SETMASK, nullptr, &before);
    const ThreadsFor setting(2, 1);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> workerDrew{false};
    sigset_t workerMask;
    sigemptyset(&workerMask);
    auto draw = [&](int, int) {
        if (std::this_thread::get_id() != caller) {
            pthread_sigmask(SIG_SETMASK, nullptr, &workerMask);
            workerDrew = true;
            return;
        }
        // The caller's band waits for the worker to take the other one.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!workerDrew && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    drawInBands(BandSplit{2, 1, 2, 1}, draw);
    ASSERT_TRUE(workerDrew) << "no band reached a worker";
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGALRM, SIGPIPE})
        EXPECT_EQ(sigismember(&workerMask, signalNumber), 1) << "signal " << signalNumber << " not blocked";
    sigset_t after;
    pthread_sigmask(SIG_SETMASK, nullptr, &after);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGALRM, SIGPIPE})
        EXPECT_EQ(sigismember(&after, signalNumber), sigismember(&before, signalNumber))
            << "the caller's mask changed for signal " << signalNumber;
}

// Stopped workers are started again by the next job that splits.
TEST(DrawInBands, DrawsAgainAfterTheWorkersStop)
{
    const ThreadsFor setting(3, 1);
    for (int round = 0; round < 3; ++round) {
        stopDrawingThreads();
        Record record(90);
        auto draw = [&](int first, int end) { record.band(first, end); };
        drawInBands(BandSplit{90, 1, 90, 1}, draw);
        for (int r = 0; r < 90; ++r)
            ASSERT_EQ(record.timesDrawn[static_cast<std::size_t>(r)], 1) << "round " << round << ", row " << r;
    }
}

} // namespace
