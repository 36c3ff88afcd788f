// SPDX-License-Identifier: Zlib
#include <orvane/app/run_loop.h>

#include "sdl/app/input_events.h"
#include <orvane/fx/scene.h>
#include <orvane/images/image_set.h>
#include <orvane/video/clock.h>

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace orvane {

bool gQuit = false;
volatile std::sig_atomic_t gStopSignal = 0;
std::uint8_t gKeyHeld[kKeyTableSize] = {};
std::uint8_t gKeyChanged[kKeyTableSize] = {};
std::int32_t gFrameCount = 0;
std::uint32_t gLastReportTime = 0;
std::int32_t gLastFps = 0;
std::int32_t gFramesAtLastReport = 0;
std::uint32_t gLastFrameTime = 0;

namespace {

constexpr std::uint32_t kReportIntervalMs = 999; // a report once more than this has passed

// Set while pollInput drains the queue: a program's event handler that polls
// again must not clear the changes of the poll it is inside, nor take its events.
bool gPolling = false;

// Clears gPolling on every way out, a handler's exception included, so one
// throwing handler cannot leave every later poll returning at once.
struct PollingScope {
    PollingScope() { gPolling = true; }
    ~PollingScope() { gPolling = false; }
    PollingScope(const PollingScope&) = delete;
    PollingScope& operator=(const PollingScope&) = delete;
};

std::uint8_t keyIndex(std::int32_t keyCode)
{
    return static_cast<std::uint8_t>(keyCode & 0xFF);
}

} // namespace

bool runDemo(Screen& screen)
{
    DemoRun run;
    if (!startDemo(run))
        return gStopSignal != 0;
    while (runDemoFrame(screen, run)) {
    }
    return true;
}

bool startDemo(DemoRun& run)
{
    if (!loadImages(&gStopSignal))
        return false;
    run.start = ticks();
    return true;
}

bool runDemoFrame(Screen& screen, const DemoRun& run)
{
    if (gQuit || gStopSignal != 0)
        return false;
    if (static_cast<std::int32_t>(ticks() - run.start) > static_cast<std::int32_t>(kRunTimeLimitMs))
        gQuit = true;
    pollInput();
    renderFrame(screen);
    countFps();
    return true;
}

void renderFrame(Screen& screen)
{
    drawScene(screen);
    screen.flip();
}

bool initDemo()
{
    return loadImages();
}

void pollInput()
{
    if (gPolling)
        return;
    const PollingScope polling;
    clearKeyChanges();
    beginInputPoll();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_KEYDOWN:
            setKeyHeld(event.key.keysym.sym, true);
            setKeyChanged(event.key.keysym.sym, true);
            if (event.key.keysym.sym == SDLK_ESCAPE)
                requestQuit();
            break;
        case SDL_KEYUP:
            setKeyHeld(event.key.keysym.sym, false);
            setKeyChanged(event.key.keysym.sym, true);
            break;
        case SDL_QUIT: requestQuit(); break;
        default: break;
        }
        // After the tables above, so the program's handler sees them with this event in.
        deliverInputEvent(event);
    }
}

void requestQuit()
{
    gQuit = true;
}

bool keyHeld(std::int32_t keyCode)
{
    return gKeyHeld[keyIndex(keyCode)] != 0;
}
bool keyChanged(std::int32_t keyCode)
{
    return gKeyChanged[keyIndex(keyCode)] != 0;
}
void setKeyHeld(std::int32_t keyCode, bool value)
{
    gKeyHeld[keyIndex(keyCode)] = value;
}
void setKeyChanged(std::int32_t keyCode, bool value)
{
    gKeyChanged[keyIndex(keyCode)] = value;
}
void clearKeyChanges()
{
    std::memset(gKeyChanged, 0, sizeof gKeyChanged);
}

std::int32_t countFps()
{
    // Counted in wrapping arithmetic: a program may run for years.
    gFrameCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(gFrameCount) + 1);
    if (ticks() - gLastReportTime <= kReportIntervalMs)
        return gLastFps;
    gLastReportTime = ticks();
    gLastFps = static_cast<std::int32_t>(static_cast<std::uint32_t>(gFrameCount) -
                                         static_cast<std::uint32_t>(gFramesAtLastReport));
    gFramesAtLastReport = gFrameCount;
    std::printf("%d\n", gLastFps);
    std::fflush(stdout);
    return gLastFps;
}

void waitFrame(std::uint32_t milliseconds)
{
    while (ticks() - gLastFrameTime < milliseconds) {
    }
    gLastFrameTime = ticks();
}

} // namespace orvane
