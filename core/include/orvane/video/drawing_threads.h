// SPDX-License-Identifier: Zlib
/// @file
/// How many threads share a drawing operation's work on one page. The rotozoomer,
/// the upscaler (blitScaled) and a swarm of sprites (blitSprites) split the page
/// into bands of rows, each band written by one thread, so no two threads write the
/// same pixel and every thread count draws the same page, bit for bit. The calling
/// thread draws a band itself and returns when all bands are drawn; an operation
/// too small to pay for the hand-over is drawn by the calling thread alone.
///
/// The workers touch only the page and the pictures of the call. They block
/// SIGINT, SIGTERM, SIGHUP, SIGALRM and SIGPIPE, so the process's handling of those
/// signals always runs on a thread of the program's own.
#pragma once

#include <orvane/export.h>

namespace orvane {

/// The most threads a drawing operation uses, the calling one included.
constexpr int kMaxDrawingThreads = 256;

/// The thread count the drawing operations use now, 1 .. kMaxDrawingThreads. Until
/// setDrawingThreads is called: the environment variable ORVANE_THREADS when it is
/// a decimal number from 1 up (capped at kMaxDrawingThreads), else the machine's
/// hardware threads. An ORVANE_THREADS that is set but no such number is ignored,
/// with one line on standard error naming its value (read once, at the first
/// drawing or call of these functions).
ORVANE_API int drawingThreads();

/// Sets the thread count, clamped to 1 .. kMaxDrawingThreads; returns the previous
/// one. 1 draws everything on the calling thread, as a build without threads would.
/// Not for use while another thread draws.
ORVANE_API int setDrawingThreads(int count);

/// Starts the worker threads the current count needs (drawingThreads() - 1), so
/// that no frame pays for it; the first operation that splits its work starts them
/// otherwise. Workers that cannot be started are done without, with one line on
/// standard error. Existing workers are kept: they are started once, never per frame.
ORVANE_API void startDrawingThreads();

/// Ends and joins every worker thread; the next operation that splits its work
/// starts them again. Call it before the program ends; a static destructor does it
/// otherwise. Not for use while another thread draws.
ORVANE_API void stopDrawingThreads();

} // namespace orvane
