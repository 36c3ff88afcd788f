// SPDX-License-Identifier: Zlib
/// @file
/// @brief The run loop, keyboard state, frame-rate report and frame limiter.
#pragma once

#include <orvane/export.h>
#include <orvane/video/present.h>

#include <csignal>
#include <cstdint>

namespace orvane {

/// The run's length in ms, measured from the end of image loading.
constexpr std::uint32_t kRunTimeLimitMs = 29000;
/// Entries of the key tables gKeyHeld and gKeyChanged.
constexpr int kKeyTableSize = 256;

/// A quit was requested (Escape, the window's close request, or the time limit);
/// set once and never cleared.
extern ORVANE_API bool gQuit;
/// The number of a stop signal (SIGINT, SIGTERM, SIGHUP, a SIGALRM not our own)
/// once its handler has run, else 0.
///
/// The run loop ends at the top of its next pass as if quit had been requested.
extern ORVANE_API volatile std::sig_atomic_t gStopSignal;
/// Indexed by the low 8 bits of the SDL key code (so the up arrow, 273, is entry
/// 17): 1 while the key is down.
extern ORVANE_API std::uint8_t gKeyHeld[kKeyTableSize];
/// 1 when the key went down or up during the latest pollInput.
extern ORVANE_API std::uint8_t gKeyChanged[kKeyTableSize];

/// Frames countFps has counted; starts at 0.
extern ORVANE_API std::int32_t gFrameCount;
/// The clock at countFps' latest report; starts at 0.
extern ORVANE_API std::uint32_t gLastReportTime;
/// The count countFps last reported; starts at 0.
extern ORVANE_API std::int32_t gLastFps;
/// gFrameCount at countFps' latest report; starts at 0.
extern ORVANE_API std::int32_t gFramesAtLastReport;
/// The clock when waitFrame last let a frame go (the limiter's clock); starts at 0.
extern ORVANE_API std::uint32_t gLastFrameTime;

/// Loads the image set, then runs frames until gQuit or gStopSignal.
///
/// A frame starting more than 29000 ms after loading ended sets gQuit, and is
/// still polled, drawn, presented and counted. Returns false without drawing
/// anything when the images cannot be loaded (lastError() names the first file
/// that failed); true otherwise, also when a stop signal came during loading (no
/// frame is drawn then). It is startDemo, then runDemoFrame until that returns
/// false.
ORVANE_API bool runDemo(Screen& screen);

/// What the run loop keeps from one frame to the next.
struct DemoRun {
    std::uint32_t start = 0; ///< the clock when image loading ended
};

/// The run loop's first half, for a host that hands the program one frame at a
/// time (a browser page): loads the image set and takes the start time.
///
/// False when the images cannot be loaded (or a stop signal cut the loading
/// short), with the reason in lastError().
ORVANE_API bool startDemo(DemoRun& run);

/// One pass of the run loop: nothing, returning false, once gQuit or gStopSignal
/// is set; otherwise the time limit test, pollInput, renderFrame and countFps,
/// returning true.
///
/// False here is the end of the run, not a failure: lastError() is left alone.
ORVANE_API bool runDemoFrame(Screen& screen, const DemoRun& run);

/// drawScene into the current page, then screen.flip().
ORVANE_API void renderFrame(Screen& screen);

/// loadImages' result; the demo itself loads through runDemo.
ORVANE_API bool initDemo();

/// Clears gKeyChanged, then drains the SDL event queue: key down and up set the
/// key's entries, Escape (the whole code 27) and the close request call
/// requestQuit.
///
/// Each event also goes into the per-key and mouse state of <orvane/app/input.h>
/// and then to the program's event handler, if it has set one; called from inside
/// that handler, pollInput returns at once.
ORVANE_API void pollInput();

/// Sets gQuit: the run loop ends at the top of its next pass.
ORVANE_API void requestQuit();

/// Whether gKeyHeld's entry for keyCode (its low 8 bits) is set.
ORVANE_API bool keyHeld(std::int32_t keyCode);
/// Whether gKeyChanged's entry for keyCode (its low 8 bits) is set.
ORVANE_API bool keyChanged(std::int32_t keyCode);
/// Sets or clears gKeyHeld's entry for keyCode (its low 8 bits).
ORVANE_API void setKeyHeld(std::int32_t keyCode, bool value);
/// Sets or clears gKeyChanged's entry for keyCode (its low 8 bits).
ORVANE_API void setKeyChanged(std::int32_t keyCode, bool value);
/// Clears every entry of gKeyChanged.
ORVANE_API void clearKeyChanges();

/// Counts a frame.
///
/// When more than 999 ms have passed since the previous report, prints the frames
/// since then, this one included, as one line "%d\n" on standard output. Returns
/// the latest report's count (0 before the first). countFrame
/// (<orvane/app/frame_timing.h>) counts without printing.
ORVANE_API std::int32_t countFps();

/// Spins on the clock until milliseconds have passed since the previous call (the
/// first call measures from clock value 0), then records the time.
///
/// It keeps a core busy all the while; paceFrame (<orvane/app/frame_timing.h>)
/// sleeps instead.
ORVANE_API void waitFrame(std::uint32_t milliseconds);

} // namespace orvane
