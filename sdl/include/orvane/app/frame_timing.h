// SPDX-License-Identifier: Zlib
/// @file
/// @brief Frame pacing and frame counting for programs of their own, beside the
/// run loop's waitFrame (which spins) and countFps (which prints); those keep
/// their rules.
///
/// Times are readings of the millisecond clock ticks() (<orvane/video/clock.h>):
/// unsigned 32-bit, wrapping after about 49 days. Two readings are always
/// compared by their unsigned 32-bit difference, so both calls work across the
/// wrap.
///
/// Arguments a caller can get wrong, and what they do:
///
/// | Call        | Argument                                | Outcome                                       |
/// |-------------|-----------------------------------------|-----------------------------------------------|
/// | paceFrame   | periodMs > kMaxFramePeriodMs (a minute) | false at once: no wait, the pacer unchanged   |
/// | paceFrame   | periodMs 0                              | true at once: no limit, the schedule restarts |
/// | paceFrame   | a clock reading behind the schedule     | taken as a late frame: released at once       |
/// | countFrame  | now behind the current interval's start | read as after a wrap: the interval closes,    |
/// |             |                                         | lastIntervalMs the unsigned difference        |
#pragma once

#include <orvane/export.h>

#include <cstdint>

namespace orvane {

/// The longest frame period paceFrame takes.
///
/// A longer one is nearly always a negative number converted to unsigned (-16 is
/// 49 days), and would look like a hang.
constexpr std::uint32_t kMaxFramePeriodMs = 60000;

/// How long before a frame is due paceFrame stops sleeping and spins on the clock.
///
/// The clock counts whole milliseconds, so a reading can be up to 1 ms behind, and
/// a sleep can overrun by a fraction of a millisecond.
constexpr std::uint32_t kPaceSpinMs = 2;

/// The limiter's schedule. A zero-initialised pacer is ready: its first frame is
/// released at once and starts the schedule.
struct FramePacer {
    std::uint32_t previousFrame = 0; ///< ms: when the previous frame was due, or released if it came late
    bool started = false;            ///< false until the first paceFrame
};

/// Holds the program until periodMs have passed since the previous frame was due,
/// then returns true.
///
/// It sleeps (sleepMs) until kPaceSpinMs before that time and spins on ticks() for
/// the rest, so a frame costs a few readings of the clock rather than a core. A
/// frame released on time makes the next one due exactly periodMs later, so the
/// rate holds without drift (a sleep that overruns the due time costs the next
/// frame that much of its wait). A frame that calls in late (the period already
/// passed) is released at once and restarts the schedule from that moment: time
/// lost is never made up, so frames never come in a burst after a slow one. The
/// first call on a pacer releases at once. 16 ms paces at 62.5 Hz, 17 at 58.8; a
/// program that wants an exact 60 Hz alternates 17, 17, 16.
/// False, without waiting or touching the pacer, when periodMs >
/// kMaxFramePeriodMs, with lastError() naming the period ("frame period of
/// 4294967280 ms, more than the 60000 taken").
ORVANE_API bool paceFrame(FramePacer& pacer, std::uint32_t periodMs);

/// A frame-rate count that prints nothing. Zero-initialised it is ready.
struct FrameCounter {
    std::uint32_t intervalStart = 0;    ///< ms: when the current interval began
    std::uint32_t framesInInterval = 0; ///< frames that ended since then
    std::uint32_t lastFrames = 0;       ///< frames of the latest complete interval; 0 until one is complete
    std::uint32_t lastIntervalMs = 0;   ///< its length in ms: 1000, or more when no frame ended on time
    bool started = false;               ///< false until the first countFrame
};

/// Marks the end of a frame at clock reading now.
///
/// The first call only starts the count. Once 1000 ms or more have passed since
/// the interval began, the interval closes at this frame: lastFrames becomes the
/// frames that ended in it (this one included), lastIntervalMs its length, the
/// next interval begins at now, and the result is true; otherwise false (no
/// failure: lastError() is left alone). Frames per second is lastFrames * 1000 /
/// lastIntervalMs. Counts in wrapping 32-bit arithmetic.
ORVANE_API bool countFrame(FrameCounter& counter, std::uint32_t now);

} // namespace orvane
