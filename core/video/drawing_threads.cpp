// SPDX-License-Identifier: Zlib
#include <orvane/video/drawing_threads.h>

#include "core/video/drawing_bands.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include <pthread.h>

namespace orvane {

namespace {

// The signals the process handles on threads of its own: a stop request (SIGINT,
// SIGTERM, SIGHUP), the deadline after one (SIGALRM) and a write to a reader that
// has gone (SIGPIPE). Blocked in every worker, so the kernel hands them to a
// thread that expects them.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGALRM, SIGPIPE};

// One job: its routine and where its bands are. Copied by each worker that joins it.
struct Job {
    BandRoutine routine = nullptr;
    void* context = nullptr;
    BandSplit split;
    int bands = 0;
};

// How long a thread that waits (a worker for the next job, the caller for the
// last bands) keeps looking, giving way to any other thread, before it sleeps.
// Waking a sleeping thread took some 50 microseconds on the 2-core virtual
// machine here, and a frame hands out its jobs back to back: the rotozoomer's,
// the swarm's some microseconds later, and the next frame's after the page is
// presented (about 200 microseconds). Spinning 0, 100, 250 and 600 microseconds
// drew and presented the demo's frame on 2 threads 1.40, 1.52, 1.77 and 1.71
// times as fast as on one.
constexpr std::chrono::microseconds kSpinTime{250};

// Checks done() until it holds or the spin time has passed; whether it holds.
template <typename Done> bool spinUntil(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + kSpinTime;
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::yield();
    }
}

// The workers and the one job they share.
//
// A job is posted under the mutex with a new generation number; a worker that
// sees the new number copies the job and takes bands until none is left, as does
// the calling thread. A band is taken by raising claims, whose high half is the
// job's tag (its generation number's low 32 bits) and low half the next band: a
// worker that wakes after its job is over still holds a copy of it, but can take
// no band of the next job, whose tag differs. bandsLeft counts the bands not yet
// drawn; the caller returns when it reaches 0, which each band's end is released
// into, so every page write of the job happens before the caller goes on.
struct Pool {
    std::mutex mutex;
    std::condition_variable wake;     // a new job, or the end
    std::condition_variable finished; // bandsLeft reached 0
    std::vector<std::thread> workers;
    Job job;                                  // under mutex
    std::atomic<std::uint64_t> generation{0}; // written under mutex, by the holder of busy
    std::atomic<bool> stopping{false};        // written under mutex
    std::atomic<std::uint64_t> claims{0};     // tag << 32 | next band
    std::atomic<int> bandsLeft{0};
    // Held by the one thread that posts a job (or starts or stops the workers);
    // anyone else finding it taken draws alone.
    std::atomic<bool> busy{false};
    // Written by the holder of busy only.
    int workerLimit = kMaxDrawingThreads - 1; // lowered when a worker could not be started
    bool closed = false;                      // the program is ending: no workers any more
};

// Never destroyed, so that a drawing call made while the program ends (from a
// static destructor, say) still finds it; the workers themselves are joined by
// stopDrawingThreads or, at the latest, by gExitGuard.
Pool& pool()
{
    alignas(Pool) static unsigned char storage[sizeof(Pool)];
    static Pool* const shared = new (storage) Pool;
    return *shared;
}

std::atomic<int> gThreadCount{0};                    // 0 until decided
std::atomic<std::int64_t> gMinBandPixelsOverride{0}; // 0: the operations' own

void lock(std::atomic<bool>& busy)
{
    while (busy.exchange(true, std::memory_order_acquire))
        std::this_thread::yield();
}

void unlock(std::atomic<bool>& busy) { busy.store(false, std::memory_order_release); }

// Takes the next band of the job tagged tag into band; false when that job has
// none left (or is over).
bool claimBand(Pool& pool, std::uint32_t tag, int bands, int& band)
{
    std::uint64_t claims = pool.claims.load(std::memory_order_relaxed);
    for (;;) {
        const auto next = static_cast<int>(claims & 0xFFFFFFFFu);
        if (static_cast<std::uint32_t>(claims >> 32) != tag || next >= bands)
            return false;
        if (pool.claims.compare_exchange_weak(claims, claims + 1, std::memory_order_relaxed)) {
            band = next;
            return true;
        }
    }
}

// Draws bands of the job tagged tag until none is left. Whoever finishes the last
// band wakes the caller, should it sleep.
void drawBands(Pool& pool, const Job& job, std::uint32_t tag)
{
    for (int band = 0; claimBand(pool, tag, job.bands, band);) {
        const BandRows rows = bandRows(job.split, job.bands, band);
        job.routine(job.context, rows.first, rows.end);
        if (pool.bandsLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            // Through the mutex, so the caller is either not yet waiting (and will
            // see 0) or waiting (and is woken).
            {
                const std::lock_guard<std::mutex> held(pool.mutex);
            }
            pool.finished.notify_all();
        }
    }
}

void workerLoop(Pool& pool, std::uint64_t seen)
{
    for (;;) {
        spinUntil([&] {
            return pool.generation.load(std::memory_order_relaxed) != seen ||
                   pool.stopping.load(std::memory_order_relaxed);
        });
        Job job;
        {
            std::unique_lock<std::mutex> held(pool.mutex);
            pool.wake.wait(held, [&] { return pool.stopping || pool.generation != seen; });
            if (pool.stopping)
                return;
            seen = pool.generation;
            job = pool.job;
        }
        drawBands(pool, job, static_cast<std::uint32_t>(seen));
    }
}

// Starts workers until there are wanted of them (within workerLimit); returns how
// many there are. Each worker starts with the stop signals blocked: a new thread
// takes its creator's mask, so they are blocked here around the start and the
// caller's mask is then restored. The caller holds busy.
int startWorkers(Pool& pool, int wanted)
{
    wanted = std::min(wanted, pool.workerLimit);
    if (static_cast<int>(pool.workers.size()) >= wanted || pool.closed)
        return static_cast<int>(pool.workers.size());
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (const int signalNumber : kStopSignals)
        sigaddset(&blocked, signalNumber);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    try {
        pool.workers.reserve(static_cast<std::size_t>(wanted));
        while (static_cast<int>(pool.workers.size()) < wanted)
            pool.workers.emplace_back(workerLoop, std::ref(pool), pool.generation.load());
    } catch (const std::exception& error) {
        // Out of threads or memory: draw with the workers there are, and say so once.
        pool.workerLimit = static_cast<int>(pool.workers.size());
        std::fprintf(stderr, "cannot start a drawing thread (%s): drawing with %d thread%s\n", error.what(),
                     pool.workerLimit + 1, pool.workerLimit == 0 ? "" : "s");
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return static_cast<int>(pool.workers.size());
}

// Ends and joins the workers. The caller holds busy.
void stopWorkers(Pool& pool)
{
    {
        const std::lock_guard<std::mutex> held(pool.mutex);
        pool.stopping = true;
    }
    pool.wake.notify_all();
    for (std::thread& worker : pool.workers)
        worker.join();
    std::vector<std::thread>().swap(pool.workers);
    const std::lock_guard<std::mutex> held(pool.mutex);
    pool.stopping = false;
    pool.workerLimit = kMaxDrawingThreads - 1;
}

// The last resort: no worker outlives the program's static objects.
struct ExitGuard {
    ~ExitGuard()
    {
        Pool& shared = pool();
        lock(shared.busy);
        stopWorkers(shared);
        shared.closed = true;
        unlock(shared.busy);
    }
};
ExitGuard gExitGuard;

// The value as it may be shown in one line: at most 40 characters, anything
// unprintable as '?'.
void printableValue(const char* text, char (&shown)[48])
{
    std::size_t n = 0;
    for (; text[n] != '\0' && n < 40; ++n) {
        const auto c = static_cast<unsigned char>(text[n]);
        shown[n] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    if (text[n] != '\0') {
        shown[n++] = '.';
        shown[n++] = '.';
        shown[n++] = '.';
    }
    shown[n] = '\0';
}

// The machine's hardware threads, or ORVANE_THREADS where it is good. A browser
// build without shared memory has no threads to start: it draws on its one.
int initialThreadCount()
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    const unsigned hardware = 1;
#else
    const unsigned hardware = std::thread::hardware_concurrency();
#endif
    const int machine =
        hardware == 0 ? 1 : static_cast<int>(std::min<unsigned>(hardware, static_cast<unsigned>(kMaxDrawingThreads)));
    const char* text = std::getenv("ORVANE_THREADS");
    if (!text)
        return machine;
    const ThreadCountSetting setting = parseThreadCount(text);
    char shown[48];
    printableValue(text, shown);
    if (setting.problem) {
        std::fprintf(stderr, "ORVANE_THREADS=\"%s\" ignored: %s; drawing with %d thread%s\n", shown, setting.problem,
                     machine, machine == 1 ? "" : "s");
        return machine;
    }
    if (setting.capped)
        std::fprintf(stderr, "ORVANE_THREADS=%s is more than %d: drawing with %d threads\n", shown, kMaxDrawingThreads,
                     kMaxDrawingThreads);
    return setting.count;
}

} // namespace

ThreadCountSetting parseThreadCount(const char* text)
{
    ThreadCountSetting setting;
    if (!text || *text == '\0') {
        setting.problem = "empty";
        return setting;
    }
    long long value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            setting.problem = "not a positive whole number";
            return setting;
        }
        value = value * 10 + (*c - '0');
        if (value > INT_MAX) {
            setting.problem = "too large a number";
            return setting;
        }
    }
    if (value == 0) {
        setting.problem = "not a positive whole number";
        return setting;
    }
    setting.capped = value > kMaxDrawingThreads;
    setting.count = static_cast<int>(std::min<long long>(value, kMaxDrawingThreads));
    return setting;
}

int drawingThreads()
{
    const int count = gThreadCount.load(std::memory_order_relaxed);
    if (count != 0)
        return count;
    static const int initial = initialThreadCount();
    int expected = 0;
    gThreadCount.compare_exchange_strong(expected, initial, std::memory_order_relaxed);
    return gThreadCount.load(std::memory_order_relaxed);
}

int setDrawingThreads(int count)
{
    const int previous = drawingThreads();
    gThreadCount.store(std::clamp(count, 1, kMaxDrawingThreads), std::memory_order_relaxed);
    return previous;
}

void startDrawingThreads()
{
    Pool& shared = pool();
    lock(shared.busy);
    startWorkers(shared, drawingThreads() - 1);
    unlock(shared.busy);
}

void stopDrawingThreads()
{
    Pool& shared = pool();
    lock(shared.busy);
    stopWorkers(shared);
    unlock(shared.busy);
}

std::int64_t setMinBandPixelsOverride(std::int64_t pixels)
{
    return gMinBandPixelsOverride.exchange(std::max<std::int64_t>(pixels, 0), std::memory_order_relaxed);
}

int bandCount(const BandSplit& split, int threads)
{
    if (split.rows <= 0)
        return 0;
    const std::int64_t granule = std::max(split.granule, 1);
    const std::int64_t granules = (split.rows + granule - 1) / granule;
    const std::int64_t override = gMinBandPixelsOverride.load(std::memory_order_relaxed);
    const std::int64_t minimum = std::max<std::int64_t>(override != 0 ? override : split.minBandPixels, 1);
    const std::int64_t bySize = std::max<std::int64_t>(split.pixels / minimum, 1);
    const std::int64_t byThreads = threads <= 1 ? 1 : std::int64_t{threads} * kBandsPerThread;
    return static_cast<int>(std::min({byThreads, granules, bySize}));
}

BandRows bandRows(const BandSplit& split, int count, int index)
{
    const std::int64_t granule = std::max(split.granule, 1);
    const std::int64_t granules = (split.rows + granule - 1) / granule;
    const std::int64_t first = granules * index / count * granule;
    const std::int64_t end = granules * (index + 1) / count * granule;
    return {static_cast<int>(std::min<std::int64_t>(first, split.rows)),
            static_cast<int>(std::min<std::int64_t>(end, split.rows))};
}

void drawInBands(const BandSplit& split, BandRoutine routine, void* context)
{
    if (split.rows <= 0)
        return;
    const int threads = drawingThreads();
    const int bands = bandCount(split, threads);
    Pool& shared = pool();
    if (bands <= 1 || shared.busy.exchange(true, std::memory_order_acquire)) {
        routine(context, 0, split.rows);
        return;
    }
    // The workers this job can keep busy; fewer when some could not be started.
    const int joining = std::min(startWorkers(shared, std::min(threads, bands) - 1), bands - 1);
    if (joining == 0) {
        unlock(shared.busy);
        routine(context, 0, split.rows);
        return;
    }
    const Job job{routine, context, split, bands};
    std::uint64_t generation = 0;
    {
        const std::lock_guard<std::mutex> held(shared.mutex);
        shared.job = job;
        generation = shared.generation + 1;
        shared.bandsLeft.store(bands, std::memory_order_relaxed);
        shared.claims.store(generation << 32, std::memory_order_relaxed);
        shared.generation = generation;
    }
    // Wake as many workers as the job can keep busy; the rest sleep on.
    if (joining >= static_cast<int>(shared.workers.size()))
        shared.wake.notify_all();
    else
        for (int i = 0; i < joining; ++i)
            shared.wake.notify_one();
    drawBands(shared, job, static_cast<std::uint32_t>(generation));
    const auto allDrawn = [&] { return shared.bandsLeft.load(std::memory_order_acquire) == 0; };
    if (!spinUntil(allDrawn)) {
        std::unique_lock<std::mutex> held(shared.mutex);
        shared.finished.wait(held, allDrawn);
    }
    unlock(shared.busy);
}

} // namespace orvane
