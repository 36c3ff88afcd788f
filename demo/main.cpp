// SPDX-License-Identifier: Zlib
// framework_test and framework_test_fullscreen: the same program, built with
// ORVANE_FULL_SCREEN 0 or 1. Built with Emscripten it is the demo of the web page
// (web/index.html): the same start-up, frames and shutdown, but the browser calls
// it once per frame instead of main looping, and a tab has no signals.
#include <orvane/app/music.h>
#include <orvane/app/run_loop.h>
#include <orvane/error.h>
#include <orvane/video/drawing_threads.h>
#include <orvane/video/present.h>

#include <SDL.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#ifdef __EMSCRIPTEN__
#include <orvane/video/clock.h>
#include <orvane/video/cpu.h>

#include <emscripten.h>
#else
#include <fcntl.h>
#include <time.h>
#include <unistd.h>
#endif

using namespace orvane;

Screen* gScreen = nullptr;

#ifndef ORVANE_FULL_SCREEN
#define ORVANE_FULL_SCREEN 0
#endif

namespace {

constexpr bool kFullScreen = ORVANE_FULL_SCREEN != 0;
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kScreenPages = 2;
constexpr int kBitsPerPixel = 32;
constexpr const char* kCaption = "Orvane Framework Test";
constexpr const char* kMusicPath = "./data/music/hollowmere2.mp3";
#ifndef __EMSCRIPTEN__
constexpr unsigned kStopDeadlineSeconds = 1;
#endif

#ifndef __EMSCRIPTEN__
// Started with a standard stream closed, the next file SDL opens (the X server's
// socket) would take its number and receive our report lines.
void repairStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) < 0)
            open("/dev/null", O_RDWR);
    }
    // Report lines go to a reader that may have gone; a failed write must not kill us.
    std::signal(SIGPIPE, SIG_IGN);
}

// The last resort's timer: armed by the first stop signal, it alone sends the
// SIGALRM that ends the program (a timer's signal says so in its si_code; an
// alarm() one would look like any other).
timer_t gStopDeadline{};
bool gHaveStopDeadline = false;

void armStopDeadline(unsigned seconds)
{
    if (!gHaveStopDeadline)
        return;
    itimerspec deadline{};
    deadline.it_value.tv_sec = static_cast<time_t>(seconds); // 0 disarms
    timer_settime(gStopDeadline, 0, &deadline, nullptr);     // async-signal-safe
}

// SIGINT, SIGTERM and SIGHUP (a closed terminal or dropped session) ask the run
// loop to stop, like the window's close request, so that SDL is shut down and
// the full-screen mode restored; if that has not happened within a second, or a
// second signal comes, the process ends at once.
extern "C" void stopRequested(int signalNumber)
{
    if (gStopSignal != 0)
        _exit(128 + signalNumber);
    gStopSignal = signalNumber;
    armStopDeadline(kStopDeadlineSeconds);
}

// SIGALRM from our timer is the last resort when a stop is not obeyed in time (a
// decoder or the audio device stuck): end at once, with the status the stop
// signal would have given. A SIGALRM from anywhere else (kill, timeout -s ALRM)
// is a stop request like the others: its default would end the program without
// restoring the video mode.
extern "C" void alarmArrived(int signalNumber, siginfo_t* info, void*)
{
    if (info == nullptr || info->si_code != SI_TIMER || gStopSignal == 0) {
        stopRequested(signalNumber);
        return;
    }
    static const char kLine[] = "stopped: the program did not end within a second of the signal\n";
    ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
    static_cast<void>(written);
    _exit(128 + static_cast<int>(gStopSignal));
}

// Installed before SDL_Init, which then leaves SIGINT and SIGTERM to us (and
// takes no others of these).
void installStopSignals()
{
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    gHaveStopDeadline = timer_create(CLOCK_MONOTONIC, &event, &gStopDeadline) == 0;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = stopRequested;
    for (int stop : {SIGINT, SIGTERM, SIGHUP})
        sigaction(stop, &action, nullptr);
    action.sa_handler = nullptr;
    action.sa_sigaction = alarmArrived;
    action.sa_flags = SA_SIGINFO;
    sigaction(SIGALRM, &action, nullptr);
}
#endif

// Without a sound device the demo still runs, silently. SDL gives up on both
// subsystems when either fails to start (on a busy display even video may fail
// once), so after a failure video is started alone and audio tried again by
// itself; only a fault that remains is reported. False when video cannot start.
bool startSdl(bool& haveAudio)
{
    haveAudio = true;
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) == 0)
        return true;
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "cannot initialise SDL video: %s\n", SDL_GetError());
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        std::fprintf(stderr, "no sound: cannot initialise SDL audio: %s\n", SDL_GetError());
        haveAudio = false;
    }
    return true;
}

// Starts the soundtrack (playMusic: the file is checked before the player sees
// it). Any fault is one line "no sound: ..." on standard error, and the demo runs
// silently.
void startAudio()
{
    if (!playMusic(kMusicPath))
        std::fprintf(stderr, "no sound: %s\n", lastError());
}

#ifdef __EMSCRIPTEN__
// The page's side of the demo: the browser calls webFrame once per frame, and
// the quit flag ends the run there, where main's shutdown would follow the loop.
struct WebDemo {
    DemoRun run;
    bool ended = false;
    std::int32_t fixedClock = -1; // the clock the page asked for (?clock=MS), else -1
};
WebDemo gWeb;

// Mix_CloseAudio leaves the page's audio context running: the music is over, so
// it is suspended; then the page shows that the run ended.
// clang-format off
EM_JS(void, pageEnded, (int status), {
    if (SDL.audioContext)
        SDL.audioContext.suspend();
    if (Module.orvaneEnded)
        Module.orvaneEnded(status);
});
// clang-format on

void endWebDemo(int status)
{
    gWeb.ended = true;
    emscripten_cancel_main_loop();
    stopMusic();
    pageEnded(status);
}

void webFrame()
{
    if (gWeb.ended || !gScreen) // ended, or the tab closed before main ran
        return;
    if (!runDemoFrame(*gScreen, gWeb.run)) {
        endWebDemo(0);
        return;
    }
    // At a fixed clock every frame is the same: one is drawn, then the run ends.
    if (gWeb.fixedClock >= 0)
        requestQuit();
}

// What the page asked for before main ran: the fixed clock (?clock=MS), else -1,
// and whether to draw with the plain scalar routines (?level=scalar).
// clang-format off
EM_JS(int, pageClock, (), { return Module.orvaneClock === undefined ? -1 : Module.orvaneClock | 0; });
EM_JS(int, pageWantsScalar, (), { return Module.orvaneLevel === "scalar" ? 1 : 0; });

// The audio state a visitor or a test reads from the page, and closing the tab as
// the window's close request.
EM_JS(void, connectPage, (), {
    Module.orvaneAudio = function() {
        var music = SDL.music.audio;
        var started = !!(music && music.webAudioNode);
        return {
            context: SDL.audioContext ? SDL.audioContext.state : "none",
            musicStarted: started,
            musicSeconds: started ? SDL.audioContext.currentTime - music.startTime : 0
        };
    };
    window.addEventListener("pagehide", function() { Module._orvaneClosePage(); });
});
// clang-format on
#endif

} // namespace

#ifdef __EMSCRIPTEN__
// The page's clock: SDL's, or the fixed time the page asked for, so that a frame
// can be compared with the native program's frame at that time.
std::uint32_t orvane::ticks()
{
    return gWeb.fixedClock >= 0 ? static_cast<std::uint32_t>(gWeb.fixedClock) : SDL_GetTicks();
}

// The page is going away: the close request goes through the event queue as in a
// window, its frame is drawn, and the run ends, all before the tab closes.
extern "C" EMSCRIPTEN_KEEPALIVE void orvaneClosePage()
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    webFrame();
    webFrame();
}
#endif

int main(int, char**)
{
#ifdef __EMSCRIPTEN__
    gWeb.fixedClock = pageClock();
    if (pageWantsScalar())
        setCpuLevelLimit(CpuLevel::scalar);
    connectPage();
#else
    repairStandardStreams();
    installStopSignals();
#endif

    bool haveAudio = false;
    if (!startSdl(haveAudio)) {
        SDL_Quit();
        return 1;
    }
    gScreen = createScreen(kScreenWidth, kScreenHeight, kScreenPages, kBitsPerPixel, kFullScreen, kCaption);
    if (!gScreen) {
        std::fprintf(stderr, "cannot set the %dx%d %d-bit video mode: %s\n", kScreenWidth, kScreenHeight, kBitsPerPixel,
                     lastError());
        SDL_Quit();
        return 1;
    }

    // The drawing threads start before the soundtrack and the images, so that no
    // frame waits for them; they block the stop signals, which stay this thread's.
    startDrawingThreads();
#ifdef __EMSCRIPTEN__
    if (haveAudio)
        startAudio();
    if (!startDemo(gWeb.run)) {
        endWebDemo(1);
        return 1;
    }
    // From here the browser runs the frames, each as soon as the page has handled
    // what came in since the last (its events, the canvas shown), so that as
    // natively frames are drawn as fast as the machine allows; main returns and the
    // program lives on in webFrame.
    emscripten_set_main_loop(webFrame, 0, 0);
    emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    return 0;
#else
    if (haveAudio)
        startAudio();
    const bool ran = runDemo(*gScreen);
    stopDrawingThreads();
    stopMusic();
    SDL_Quit();
    armStopDeadline(0); // shut down in time: the last resort is no longer needed
    return ran ? 0 : 1;
#endif
}
