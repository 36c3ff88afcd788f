// SPDX-License-Identifier: Zlib
#include <orvane/app/frame_timing.h>

#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace orvane;

namespace {

struct FrameTiming : testing::Test {
    ~FrameTiming() override { gFakeClock = FakeClock{}; }
};

// Each case: a pacer whose previous frame was due at `previous`, called when the
// clock reads `start`; the clock moves on by 1 ms per reading and by the length of
// each sleep (plus `oversleep`).
TEST_F(FrameTiming, PacerSleepsMostOfTheWaitAndSpinsTheRest)
{
    struct Case {
        const char* name;
        std::uint32_t previous, start, period, oversleep;
        std::vector<std::uint32_t> sleeps;
        std::uint32_t released;      // the clock's last reading before paceFrame returned
        std::uint32_t previousAfter; // when the frame just released counts as due
    };
    const Case cases[] = {
        {"on time: sleeps to 2 ms before the due time", 1000, 1004, 16, 0, {10}, 1016, 1016},
        {"across the clock's wrap", 0xFFFFFFF8u, 0xFFFFFFFAu, 16, 0, {12}, 8, 8},
        {"within the spin margin: no sleep", 1000, 1014, 16, 0, {}, 1016, 1016},
        {"called exactly when due", 1000, 1016, 16, 0, {}, 1016, 1016},
        {"called late: at once, and the schedule restarts", 1000, 1020, 16, 0, {}, 1020, 1020},
        {"a clock behind the schedule counts as late", 1000, 900, 16, 0, {}, 900, 900},
        {"period 0: no limit", 1000, 1001, 0, 0, {}, 1001, 1001},
        {"a sleep overrunning the due time keeps the schedule", 1000, 1004, 16, 8, {10}, 1023, 1016},
        {"a minute, the longest period", 0, 0, kMaxFramePeriodMs, 0, {59998}, 60000, 60000},
    };
    for (const Case& c : cases) {
        setFakeClock(c.start, 1);
        gFakeClock.oversleep = c.oversleep;
        FramePacer pacer{c.previous, true};
        EXPECT_TRUE(paceFrame(pacer, c.period)) << c.name;
        EXPECT_EQ(gFakeClock.sleeps, c.sleeps) << c.name;
        EXPECT_EQ(gFakeClock.now - 1, c.released) << c.name;
        EXPECT_EQ(pacer.previousFrame, c.previousAfter) << c.name;
        EXPECT_LE(gFakeClock.reads, 3u) << c.name << ": spun on the clock for more than the last 2 ms";
    }
}

TEST_F(FrameTiming, PacerRefusesPeriodsLongerThanAMinute)
{
    for (const std::uint32_t period : {kMaxFramePeriodMs + 1, static_cast<std::uint32_t>(-16), 0xFFFFFFFFu}) {
        setFakeClock(5000, 1);
        FramePacer pacer{1000, true};
        EXPECT_FALSE(paceFrame(pacer, period)) << period;
        EXPECT_EQ(gFakeClock.reads, 0u) << period;
        EXPECT_TRUE(gFakeClock.sleeps.empty()) << period;
        EXPECT_EQ(pacer.previousFrame, 1000u) << period;
        FramePacer fresh;
        EXPECT_FALSE(paceFrame(fresh, period)) << period;
        EXPECT_FALSE(fresh.started) << period;
    }
}

// A run of frames near the clock's wrap, each taking `work` ms before it is paced
// at 16 ms: on-time frames come exactly 16 ms apart, a slow one is released at
// once, and the frames after it are paced from it, not released back to back to
// make up the time.
TEST_F(FrameTiming, PacerHoldsTheRateAndNeverBurstsAfterASlowFrame)
{
    const std::uint32_t start = 0xFFFFFF80u;
    setFakeClock(start, 1);
    const std::uint32_t work[] = {0, 3, 3, 3, 3, 3, 50, 3, 3, 3, 0, 0, 0};
    const std::uint32_t expectedGaps[] = {16, 16, 16, 16, 16, 51, 16, 16, 16, 16, 16, 16};
    FramePacer pacer;
    std::vector<std::uint32_t> releases;
    for (const std::uint32_t ms : work) {
        gFakeClock.now += ms;
        const std::size_t readsBefore = gFakeClock.reads;
        ASSERT_TRUE(paceFrame(pacer, 16));
        EXPECT_LE(gFakeClock.reads - readsBefore, 3u) << "frame " << releases.size();
        releases.push_back(gFakeClock.now - 1);
    }
    EXPECT_EQ(releases[0], start) << "the first frame waits for nothing";
    for (std::size_t i = 0; i < std::size(expectedGaps); ++i)
        EXPECT_EQ(releases[i + 1] - releases[i], expectedGaps[i]) << "between frames " << i << " and " << i + 1;
}

TEST_F(FrameTiming, CounterReportsEachCompleteSecondWithoutPrinting)
{
    const std::uint32_t s = 0xFFFFFE00u; // the first second crosses the clock's wrap
    struct Call {
        std::uint32_t now;
        bool reported;
        std::uint32_t lastFrames, lastIntervalMs;
    };
    const Call calls[] = {
        {s, false, 0, 0},                 // starts the count; not a frame of it
        {s + 16, false, 0, 0},            // 1
        {s + 999, false, 0, 0},           // 2
        {s + 1000, true, 3, 1000},        // 3 frames in 1000 ms, this one included
        {s + 1500, false, 3, 1000},       // the next interval begins at s + 1000
        {s + 1999, false, 3, 1000},       //
        {s + 2000, true, 3, 1000},        //
        {s + 4500, true, 1, 2500},        // a stall: one frame in 2500 ms
        {s + 4501, false, 1, 2500},       //
        {s + 4000, true, 2, 0xFFFFFE0Cu}, // behind the interval's start: read as after a wrap
    };
    setFakeClock(0, 1);
    testing::internal::CaptureStdout();
    FrameCounter counter;
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        EXPECT_EQ(countFrame(counter, calls[i].now), calls[i].reported) << "call " << i;
        EXPECT_EQ(counter.lastFrames, calls[i].lastFrames) << "call " << i;
        EXPECT_EQ(counter.lastIntervalMs, calls[i].lastIntervalMs) << "call " << i;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(gFakeClock.reads, 0u) << "the counter reads only the time it is given";
}

} // namespace
