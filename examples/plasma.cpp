// SPDX-License-Identifier: Zlib
// An effect drawn into the page at a steady frame rate: a plasma, made of a table
// of sines and a rotating palette, one frame every 20 ms through the frame limiter
// (paceFrame, which sleeps between frames), until Escape, the window's close
// request or, given --frames N, the Nth frame. At the end it prints how long the
// frames took.
// Usage: plasma [--frames N]
#include <orvane/app/frame_timing.h>
#include <orvane/app/run_loop.h>
#include <orvane/error.h>
#include <orvane/video/clock.h>
#include <orvane/video/present.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace orvane;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr std::uint32_t kFrameMs = 20; // 50 frames a second
constexpr double kPi = 3.14159265358979323846;

// Reads "--frames N" (1 <= N <= 1000000) into frames; no arguments leave it 0, run
// until quit. False, with the reason on standard error, for anything else.
bool readArguments(int argc, char** argv, long* frames)
{
    *frames = 0;
    if (argc == 1)
        return true;
    if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) {
        char* end = nullptr;
        const long value = std::strtol(argv[2], &end, 10);
        if (*argv[2] != '\0' && *end == '\0' && value >= 1 && value <= 1000000) {
            *frames = value;
            return true;
        }
        std::fprintf(stderr, "plasma: --frames wants a whole number from 1 to 1000000, not '%s'\n", argv[2]);
        return false;
    }
    std::fprintf(stderr, "usage: plasma [--frames N]\n");
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    long frameLimit = 0;
    if (!readArguments(argc, argv, &frameLimit))
        return 2;
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "plasma: cannot initialise SDL: %s\n", SDL_GetError());
        return 1;
    }
    Screen* screen = createScreen(kWidth, kHeight, 2, 32, false, "Orvane plasma");
    if (!screen) {
        std::fprintf(stderr, "plasma: cannot set the video mode: %s\n", lastError());
        SDL_Quit();
        return 1;
    }

    // A sine over 256 steps, 0 to 254, and a palette that cycles through three
    // phase-shifted sines, worked out once.
    std::uint8_t sine[256];
    Pixel palette[256];
    for (int i = 0; i < 256; ++i) {
        const double a = 2 * kPi * i / 256;
        sine[i] = static_cast<std::uint8_t>(127 + std::lround(127 * std::sin(a)));
        const auto channel = [a](double phase) {
            return static_cast<Pixel>(127 + std::lround(127 * std::sin(a + phase)));
        };
        palette[i] = 0xFF000000u | channel(0) << 16 | channel(2 * kPi / 3) << 8 | channel(4 * kPi / 3);
    }

    FramePacer pacer;
    long frames = 0;
    std::uint32_t firstFrameTime = 0;
    std::uint32_t lastFrameTime = 0;
    while (!gQuit && (frameLimit == 0 || frames < frameLimit)) {
        pollInput();
        // Three waves moving each its own way; their sum picks a colour, and the
        // palette turns a step each frame. Indices wrap at 256 like the table.
        const unsigned t = static_cast<unsigned>(frames);
        Pixel* row = screen->page();
        for (int y = 0; y < kHeight; ++y, row += kWidth) {
            const unsigned uy = static_cast<unsigned>(y);
            for (int x = 0; x < kWidth; ++x) {
                const unsigned ux = static_cast<unsigned>(x);
                const unsigned sum = sine[(ux * 2 + t * 3) & 255] + sine[(uy * 3 - t) & 255] +
                                     sine[((ux + uy) * 3 / 2 + t * 2) & 255];
                row[x] = palette[(sum / 3 + t) & 255];
            }
        }
        paceFrame(pacer, kFrameMs); // one frame every 20 ms, however fast the drawing
        lastFrameTime = ticks();
        if (frames == 0)
            firstFrameTime = pacer.previousFrame; // the clock reading the schedule starts from
        screen->flip();
        ++frames;
    }
    const std::uint32_t elapsed = lastFrameTime - firstFrameTime; // when the first and the last were released
    std::printf("plasma: %ld frames, one every %u ms: the first to the last in %u ms\n", frames,
                static_cast<unsigned>(kFrameMs), static_cast<unsigned>(elapsed));
    delete screen;
    SDL_Quit();
    return 0;
}
