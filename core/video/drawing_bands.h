// SPDX-License-Identifier: Zlib
// How a drawing operation shares its page among the drawing threads
// (<orvane/video/drawing_threads.h>): the job is a run of rows, cut into bands
// that the calling thread and the workers take one at a time, each band drawn by
// the operation's own routine. Private to the framework, its tests and benchmarks.
#pragma once

#include <orvane/video/drawing_threads.h>
#include <orvane/video/screen.h>

#include <cstddef>
#include <cstdint>

namespace orvane {

// Draws rows first .. end - 1 of a job; context is the one given with the job.
// Called once per band, on any of the drawing threads, bands in any order and at
// the same time as each other: a band must write only its own rows.
using BandRoutine = void (*)(void* context, int first, int end);

// A job's rows and how finely it may be cut.
struct BandSplit {
    int rows = 0;                   // rows 0 .. rows - 1
    int granule = 1;                // every band but the last holds a multiple of this many rows
    std::int64_t pixels = 0;        // the job's size in pixels written
    std::int64_t minBandPixels = 1; // below this many pixels a band does not pay for its hand-over
};

// Each thread's share of a job is cut into this many bands, taken one at a time, so
// that a worker that wakes late, or bands that cost more than others (the rows a
// swarm crowds), leave no thread idle while bands are left.
constexpr int kBandsPerThread = 4;

// The number of bands a job is cut into for a thread count: kBandsPerThread a
// thread (one on a single thread), but never more than its granules, nor more
// than pixels / minBandPixels (at least 1). 0 for a job of no rows.
int bandCount(const BandSplit& split, int threads);

// Rows first .. end - 1 of band index of count: granules shared out evenly, the
// earlier bands taking the smaller shares.
struct BandRows {
    int first, end;
};
BandRows bandRows(const BandSplit& split, int count, int index);

// Runs routine over the whole job, in bandCount(split, drawingThreads()) bands on
// as many threads as there are bands, up to drawingThreads() counting the calling
// one, and returns when every band is drawn. A job of one
// band, a job begun while another is in progress (from another thread, or from
// inside a band) and a job for which no worker can be had run as routine(context,
// 0, rows) on the calling thread.
void drawInBands(const BandSplit& split, BandRoutine routine, void* context);

// The same for a callable draw(first, end), kept by reference: nothing is copied
// or allocated.
template <typename Draw> void drawInBands(const BandSplit& split, Draw& draw)
{
    drawInBands(
        split, [](void* context, int first, int end) { (*static_cast<Draw*>(context))(first, end); }, &draw);
}

// For the tests: every job's minBandPixels is replaced by pixels (0 restores the
// operations' own), so that small pages are cut into bands too. Returns the
// previous override. Not for use while another thread draws.
std::int64_t setMinBandPixelsOverride(std::int64_t pixels);

// Rows first .. end - 1 of the current page of page, seen as the one page of a
// Screen of their own (rows back to back, width as in page), for the routines
// that draw a whole page. The band owns nothing; page must outlive it.
struct PageBand {
    Screen screen{0, 0, 1, 32}; // allocates nothing

    PageBand(const Screen& page, int first, int end)
    {
        screen.width = page.width;
        screen.height = end - first;
        screen.pageStore = page.page() + static_cast<std::size_t>(first) * static_cast<std::size_t>(page.width);
    }
    ~PageBand() { screen.pageStore = nullptr; } // not ours to free
    PageBand(const PageBand&) = delete;
    PageBand& operator=(const PageBand&) = delete;
};

// What ORVANE_THREADS asks for. count is the thread count (capped at
// kMaxDrawingThreads, with capped set) when text is a decimal number from 1 to
// 2147483647 written with digits alone; otherwise count is 0 and problem says
// what is wrong with it, in a few words.
struct ThreadCountSetting {
    int count = 0;
    bool capped = false;
    const char* problem = nullptr;
};
ThreadCountSetting parseThreadCount(const char* text);

} // namespace orvane
