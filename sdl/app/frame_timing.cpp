// SPDX-License-Identifier: Zlib
#include <orvane/app/frame_timing.h>

#include <orvane/video/clock.h>

#include "core/error_report.h"

namespace orvane {

namespace {

constexpr std::uint32_t kCountIntervalMs = 1000;

} // namespace

bool paceFrame(FramePacer& pacer, std::uint32_t periodMs)
{
    if (periodMs > kMaxFramePeriodMs) {
        detail::setLastErrorf("frame period of %u ms, more than the %u taken", static_cast<unsigned>(periodMs),
                              static_cast<unsigned>(kMaxFramePeriodMs));
        return false;
    }
    const std::uint32_t now = ticks();
    std::uint32_t elapsed = now - pacer.previousFrame;
    if (!pacer.started || elapsed >= periodMs) {
        // Late, or nothing to wait for: the schedule starts again here. Keeping
        // the old one would release the frames it missed back to back.
        pacer.previousFrame = now;
        pacer.started = true;
        return true;
    }
    // elapsed < periodMs on every pass, so the remainder never wraps.
    while (elapsed < periodMs) {
        const std::uint32_t remaining = periodMs - elapsed;
        if (remaining > kPaceSpinMs)
            sleepMs(remaining - kPaceSpinMs);
        elapsed = ticks() - pacer.previousFrame;
    }
    pacer.previousFrame += periodMs;
    return true;
}

bool countFrame(FrameCounter& counter, std::uint32_t now)
{
    if (!counter.started) {
        counter.started = true;
        counter.intervalStart = now;
        counter.framesInInterval = 0;
        return false;
    }
    ++counter.framesInInterval;
    const std::uint32_t elapsed = now - counter.intervalStart;
    if (elapsed < kCountIntervalMs)
        return false;
    counter.lastFrames = counter.framesInInterval;
    counter.lastIntervalMs = elapsed;
    counter.intervalStart = now;
    counter.framesInInterval = 0;
    return true;
}

} // namespace orvane
