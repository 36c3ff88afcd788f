// SPDX-License-Identifier: Zlib
// A user's picture as a sprite, enlarged twice by the Scale2x pixel-art upscaler,
// swinging over a rotozoomed texture in a 640x480 window: the texture (256x256,
// any power-of-two size will do) turns about the window's middle, a second view
// of it zooms in a panel at the top left, and the sprite's transparent pixels are
// left out, so its shape shows over the background. Runs until Escape, the
// window's close request or, given --frames N, the Nth frame.
// Usage: sprite_zoom IMAGE [--frames N]   (IMAGE: a PNG, JPEG or BMP of at most 320x240)
#include <orvane/app/frame_timing.h>
#include <orvane/app/run_loop.h>
#include <orvane/error.h>
#include <orvane/fx/rotozoom.h>
#include <orvane/images/image_loader.h>
#include <orvane/images/scaled_blit.h>
#include <orvane/video/present.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace orvane;

namespace {

constexpr int kWidth = 640; // the window
constexpr int kHeight = 480;
constexpr int kTextureSide = 256;
constexpr std::uint32_t kFrameMs = 20;
constexpr double kPi = 3.14159265358979323846;

// Reads "IMAGE [--frames N]" (1 <= N <= 1000000; no --frames leaves frames 0, run
// until quit). False, with the reason on standard error, for anything else.
bool readArguments(int argc, char** argv, const char** image, long* frames)
{
    *frames = 0;
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--frames") == 0)) {
        std::fprintf(stderr, "usage: sprite_zoom IMAGE [--frames N]\n");
        return false;
    }
    *image = argv[1];
    if (argc == 4) {
        char* end = nullptr;
        const long value = std::strtol(argv[3], &end, 10);
        if (*argv[3] == '\0' || *end != '\0' || value < 1 || value > 1000000) {
            std::fprintf(stderr, "sprite_zoom: --frames wants a whole number from 1 to 1000000, not '%s'\n", argv[3]);
            return false;
        }
        *frames = value;
    }
    return true;
}

// Squares of 32 texels, two shades of teal crossed by the gradient's low bits, so
// the turning and zooming show.
void fillTexture(Image* texture)
{
    for (int y = 0; y < texture->height; ++y)
        for (int x = 0; x < texture->width; ++x) {
            const bool light = ((x >> 5) + (y >> 5)) % 2 == 0;
            const Pixel shade = static_cast<Pixel>((x ^ y) & 31);
            texture->pixels[y * texture->width + x] = (light ? 0xFF30A0A0u : 0xFF104848u) + shade;
        }
}

} // namespace

int main(int argc, char** argv)
{
    const char* imagePath = nullptr;
    long frameLimit = 0;
    if (!readArguments(argc, argv, &imagePath, &frameLimit))
        return 2;
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "sprite_zoom: cannot initialise SDL: %s\n", SDL_GetError());
        return 1;
    }
    // Checked before the window opens: a refused file ends the program at once.
    const std::unique_ptr<Image> sprite = loadImage(imagePath, kWidth / 2, kHeight / 2);
    if (!sprite) {
        std::fprintf(stderr, "sprite_zoom: cannot load %s\n", lastError());
        SDL_Quit();
        return 1;
    }
    Screen* window = createScreen(kWidth, kHeight, 2, 32, false);
    if (!window) {
        std::fprintf(stderr, "sprite_zoom: cannot set the video mode: %s\n", lastError());
        SDL_Quit();
        return 1;
    }
    SDL_WM_SetCaption("Orvane sprite over a rotozoomer", nullptr);

    Image texture(kTextureSide, kTextureSide);
    fillTexture(&texture);
    const PageRect panel{16, 16, 160, 120}; // the zooming view, framed by the turning one

    FramePacer pacer;
    long frames = 0;
    while (!gQuit && (frameLimit == 0 || frames < frameLimit)) {
        pollInput();
        const double t = static_cast<double>(frames);
        // The whole window: a full turn every 8 seconds about its middle, the
        // texture's corner shown there, each texel 1.25 to 1.75 pixels wide.
        const RotozoomView background{
            kWidth / 2.0, kHeight / 2.0, 0, 0, 2 * kPi * t / 400, 1.5 + 0.25 * std::sin(t / 40)};
        // The panel: unturned, sliding, zooming between 2 and 6 times about its middle.
        const RotozoomView close{panel.x + panel.width / 2.0, panel.y + panel.height / 2.0, t / 3, t / 5, 0,
                                 4 + 2 * std::sin(t / 30)};
        if (!drawRotozoomView(texture, background, wholePage(*window), *window) ||
            !drawRotozoomView(texture, close, panel, *window)) {
            std::fprintf(stderr, "sprite_zoom: the %dx%d texture was refused\n", texture.width, texture.height);
            break;
        }
        // The sprite swings across the window and past its edges; what leaves it
        // is clipped.
        const int x = (kWidth - 2 * sprite->width) / 2 + static_cast<int>(std::lround(220 * std::sin(t / 23)));
        const int y = (kHeight - 2 * sprite->height) / 2 + static_cast<int>(std::lround(160 * std::sin(t / 17)));
        blitScaledAt(*sprite, ScaleFilter::scale2x, x, y, ScaledAlpha::skipTransparent, *window);
        paceFrame(pacer, kFrameMs);
        window->flip();
        ++frames;
    }
    std::printf("sprite_zoom: %ld frames of a %dx%d sprite, shown at %dx%d over a rotozoomer at %dx%d\n", frames,
                sprite->width, sprite->height, 2 * sprite->width, 2 * sprite->height, kWidth, kHeight);
    delete window;
    SDL_Quit();
    return 0;
}
