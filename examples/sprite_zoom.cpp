// A user's picture as a sprite over a rotozoomed texture, drawn small and shown
// twice as large by the pixel-art upscaler: each frame is drawn into a 320x240
// page of its own, then enlarged with Scale2x into the 640x480 window. Runs until
// Escape, the window's close request or, given --frames N, the Nth frame.
// Usage: sprite_zoom IMAGE [--frames N]   (IMAGE: a PNG, JPEG or BMP of at most 320x240)
#include <orvane/app/frame_timing.h>
#include <orvane/app/run_loop.h>
#include <orvane/fx/rotozoom.h>
#include <orvane/images/image_loader.h>
#include <orvane/images/scaled_blit.h>
#include <orvane/images/sprite_blit.h>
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

constexpr int kWidth = 320; // the small page; the window is twice as large
constexpr int kHeight = 240;
constexpr std::uint32_t kFrameMs = 20;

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

// Squares of 64 texels, two shades of teal crossed by the gradient's low bits, so
// the turning and zooming show.
void fillTexture(Image* texture)
{
    for (int y = 0; y < texture->height; ++y)
        for (int x = 0; x < texture->width; ++x) {
            const bool light = ((x >> 6) + (y >> 6)) % 2 == 0;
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
    const std::unique_ptr<Image> sprite = loadImage(imagePath, kWidth, kHeight);
    if (!sprite) {
        std::fprintf(stderr, "sprite_zoom: cannot load %s: %s\n", imagePath, SDL_GetError());
        SDL_Quit();
        return 1;
    }
    Screen* window = createScreen(2 * kWidth, 2 * kHeight, 2, 32, false);
    if (!window) {
        std::fprintf(stderr, "sprite_zoom: cannot set the video mode: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_WM_SetCaption("Orvane sprite over a rotozoomer", nullptr);

    Image texture(kRotozoomTextureWidth, kRotozoomTextureHeight);
    fillTexture(&texture);
    Screen small(kWidth, kHeight, 1, 32); // drawn into, never shown itself
    Image frame(kWidth, kHeight);         // blitScaled enlarges an Image: the small page is copied into it
    gScaleMode = 1;                       // Scale2x; 0 doubles plainly, 3 is Eagle

    FramePacer pacer;
    long frames = 0;
    while (!gQuit && (frameLimit == 0 || frames < frameLimit)) {
        pollInput();
        const double t = static_cast<double>(frames);
        drawRotozoom(texture, static_cast<float>(t * 0.4), static_cast<float>(1.25 + 0.5 * std::sin(t / 40)), 0, 0,
                     small);
        // The sprite swings across the page; the blit clips whatever leaves it.
        const int x = (kWidth - sprite->width) / 2 + static_cast<int>(std::lround(100 * std::sin(t / 23)));
        const int y = (kHeight - sprite->height) / 2 + static_cast<int>(std::lround(60 * std::sin(t / 17)));
        blitSprite(*sprite, x, y, small);
        std::memcpy(frame.pixels, small.page(), sizeof(Pixel) * kWidth * kHeight);
        blitScaled(frame, *window);
        paceFrame(pacer, kFrameMs);
        window->flip();
        ++frames;
    }
    std::printf("sprite_zoom: %ld frames of a %dx%d sprite, drawn at %dx%d and shown at %dx%d\n", frames,
                sprite->width, sprite->height, kWidth, kHeight, 2 * kWidth, 2 * kHeight);
    delete window;
    SDL_Quit();
    return 0;
}
