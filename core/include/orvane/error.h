// SPDX-License-Identifier: Zlib
/// @file
/// @brief Why the latest call of this thread failed.
///
/// One convention holds for the whole public API:
/// - A call that creates something (a Screen, an Image, ...) returns null, or
///   an empty value where it returns by value, when it fails.
/// - A call that does or checks something returns a bool: true when it was
///   done or accepted, false when it failed or refused.
/// - On every failure the reason, one line naming the file or value and what
///   was wrong, is read with lastError() on the thread that made the call. A
///   call that succeeds leaves it as it was, so it is read right after a
///   failure, as errno is.
/// - Exceptions are thrown only for a programming error (an argument that a
///   function's documentation forbids: std::invalid_argument) and when memory
///   runs out (std::bad_alloc).
///
/// Where SDL, SDL_image or SDL_mixer itself failed, its message is part of the
/// reason; no call of the framework reports through SDL_GetError().
#pragma once

#include <orvane/export.h>

namespace orvane {

/// The reason the latest failed call of the framework on this thread gave: one
/// line of English, without a newline. "" when no call has failed on this thread.
/// The text stays valid until the next failing call on the same thread.
ORVANE_API const char* lastError();

} // namespace orvane
