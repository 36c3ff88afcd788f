// SPDX-License-Identifier: Zlib
// The parent project's game: one frame on the SDL layer, presented and checked.
#include <orvane/orvane.h>

#include <SDL.h>

#include <cstdio>

int main()
{
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "parent_game: cannot initialise SDL: %s\n", SDL_GetError());
        return 1;
    }
    orvane::Screen* screen = orvane::createScreen(160, 120, 2, 32, false);
    if (!screen) {
        std::fprintf(stderr, "parent_game: cannot set the video mode: %s\n", orvane::lastError());
        return 1;
    }
    orvane::Image texture(1024, 512);
    orvane::fillGradient(&texture); // texel (x, y) is the word x * y
    orvane::drawRotozoom(texture, 0, 1, 0, 0, *screen);
    screen->flip(); // unturned and unzoomed, pixel (k, r) shows texel (k + 1, r + 1)
    const auto* shown = static_cast<const orvane::Pixel*>(orvane::gVideoSurface->pixels);
    const orvane::Pixel pixel = shown[10 * 160 + 20];
    delete screen;
    SDL_Quit();
    if (pixel != 21 * 11) {
        std::fprintf(stderr, "parent_game: presented pixel (20, 10) is 0x%08X, expected 0x%08X\n", pixel, 21 * 11);
        return 1;
    }
    std::printf("parent_game: frame presented, framework %s\n", orvane::versionString());
    return 0;
}
