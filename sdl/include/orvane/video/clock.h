// SPDX-License-Identifier: Zlib
/// @file
/// @brief The millisecond clock and the sleep beside it.
///
/// They live in their own file with nothing else, so a test program can link its
/// own ticks() and sleepMs() in place of these. One that replaces ticks() and
/// reaches sleepMs() (paceFrame does) replaces both, since they come from the
/// library as one object.
#pragma once

#include <orvane/export.h>

#include <cstdint>

namespace orvane {

/// Milliseconds since SDL was initialised (SDL_GetTicks); wraps after about 49
/// days, so compare two readings by their unsigned difference.
ORVANE_API std::uint32_t ticks();

/// Sleeps the calling thread for at least the given milliseconds (SDL_Delay),
/// leaving the processor to others meanwhile.
///
/// The system may wake it later than asked: by up to a scheduler slice, or more
/// on a busy machine. 0 at most gives up the rest of the thread's time slice.
ORVANE_API void sleepMs(std::uint32_t milliseconds);

} // namespace orvane
