// framework_test and framework_test_fullscreen: the same program, built with
// ORVANE_FULL_SCREEN 0 or 1.
#include <orvane/app/run_loop.h>
#include <orvane/app/soundtrack.h>
#include <orvane/images/media_file.h>
#include <orvane/video/drawing_threads.h>
#include <orvane/video/present.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

using namespace orvane;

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
constexpr int kAudioFrequency = 22050;
constexpr int kAudioChannels = 2;
constexpr int kAudioChunkSize = 4096;
constexpr const char* kMusicPath = "./data/music/hollowmere2.mp3";
constexpr unsigned kStopDeadlineSeconds = 1;

// The soundtrack as the player has it: the checked frames in memory, the reader
// over them and the music made from it. All three live until stopAudio.
struct Soundtrack {
    bool deviceOpen = false;
    std::vector<std::uint8_t> bytes;
    SDL_RWops* source = nullptr;
    Mix_Music* music = nullptr;
};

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

// Opens the audio device and starts the soundtrack. The file is read whole and
// its frames checked (checkSoundtrack) before SDL_mixer sees it, and the player
// then gets exactly the checked frames from memory. Any fault is one line
// "no sound: ..." on standard error, and the demo runs silently.
void startAudio(Soundtrack& soundtrack)
{
    if (Mix_OpenAudio(kAudioFrequency, AUDIO_S16LSB, kAudioChannels, kAudioChunkSize) < 0) {
        std::fprintf(stderr, "no sound: cannot open the audio device: %s\n", Mix_GetError());
        return;
    }
    soundtrack.deviceOpen = true;
    std::string error;
    if (!readMediaFile(kMusicPath, soundtrack.bytes, error)) {
        std::fprintf(stderr, "no sound: cannot load %s: %s\n", kMusicPath, error.c_str());
        return;
    }
    const SoundtrackCheck check = checkSoundtrack(soundtrack.bytes.data(), soundtrack.bytes.size());
    if (!check.error.empty()) {
        std::fprintf(stderr, "no sound: %s: %s\n", kMusicPath, check.error.c_str());
        return;
    }
    // SDL_mixer knows an MP3 stream from memory only by the sync bits of MPEG-1 and 2
    // and would hand MPEG-2.5 (8 to 12 kHz) to other decoders.
    if ((soundtrack.bytes[check.start + 1] & 0x10) == 0) {
        std::fprintf(stderr, "no sound: %s: MPEG-2.5 audio (%d Hz), which the player does not take\n", kMusicPath,
                     check.sampleRate);
        return;
    }
    // The device may run at another rate, format or channel count than asked (an
    // ALSA hw: device at 44100 or 48000 Hz, say); the player converts every frame
    // for it in a fixed buffer, which some streams overrun.
    AudioDevice device;
    if (Mix_QuerySpec(&device.frequency, &device.format, &device.channels) == 0) {
        std::fprintf(stderr, "no sound: cannot query the audio device: %s\n", Mix_GetError());
        return;
    }
    error = checkSoundtrackDevice(check, device);
    if (!error.empty()) {
        std::fprintf(stderr, "no sound: %s: %s\n", kMusicPath, error.c_str());
        return;
    }
    soundtrack.source =
        SDL_RWFromConstMem(soundtrack.bytes.data() + check.start, static_cast<int>(check.end - check.start));
    if (soundtrack.source)
        soundtrack.music = Mix_LoadMUS_RW(soundtrack.source);
    if (!soundtrack.music)
        std::fprintf(stderr, "no sound: cannot load %s: %s\n", kMusicPath, Mix_GetError());
    else if (Mix_PlayMusic(soundtrack.music, 0) < 0)
        std::fprintf(stderr, "no sound: cannot play %s: %s\n", kMusicPath, Mix_GetError());
}

// Halts and releases the music before its reader and bytes, then closes the device.
void stopAudio(Soundtrack& soundtrack)
{
    if (!soundtrack.deviceOpen)
        return;
    if (soundtrack.music) {
        Mix_HaltMusic();
        Mix_FreeMusic(soundtrack.music);
    }
    if (soundtrack.source)
        SDL_RWclose(soundtrack.source);
    Mix_CloseAudio();
}

} // namespace

Screen* gScreen = nullptr;

int main(int, char**)
{
    repairStandardStreams();
    installStopSignals();

    bool haveAudio = false;
    if (!startSdl(haveAudio)) {
        SDL_Quit();
        return 1;
    }
    gScreen = createScreen(kScreenWidth, kScreenHeight, kScreenPages, kBitsPerPixel, kFullScreen, kCaption);
    if (!gScreen) {
        std::fprintf(stderr, "cannot set the %dx%d %d-bit video mode: %s\n", kScreenWidth, kScreenHeight, kBitsPerPixel,
                     SDL_GetError());
        SDL_Quit();
        return 1;
    }

    // The drawing threads start before the soundtrack and the images, so that no
    // frame waits for them; they block the stop signals, which stay this thread's.
    startDrawingThreads();
    Soundtrack soundtrack;
    if (haveAudio)
        startAudio(soundtrack);
    const bool ran = runDemo(*gScreen);
    stopDrawingThreads();
    stopAudio(soundtrack);
    SDL_Quit();
    armStopDeadline(0); // shut down in time: the last resort is no longer needed
    return ran ? 0 : 1;
}
