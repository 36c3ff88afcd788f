// SPDX-License-Identifier: Zlib
// The parent project's tool: the drawing core alone, no SDL.
#include <orvane/fx/rotozoom.h>
#include <orvane/version.h>

#include <cstdio>

int main()
{
    orvane::Screen screen(64, 48, 1, 32);
    orvane::Image texture(1024, 512);
    orvane::fillGradient(&texture);
    orvane::drawRotozoom(texture, 0, 1, 0, 0, screen);
    // With the texture unturned and unzoomed, pixel (7, 5) shows texel (8, 6), and fillGradient
    // sets texel (x, y) to the word x * y, so the expected value is 48.
    if (screen.page()[5 * 64 + 7] != 8 * 6) {
        std::fprintf(stderr, "parent_tool: pixel (7, 5) is 0x%08X, expected 0x%08X\n", screen.page()[5 * 64 + 7], 8 * 6);
        return 1;
    }
    std::printf("parent_tool: page drawn by the core %d.%d.%d\n", ORVANE_VERSION_MAJOR, ORVANE_VERSION_MINOR,
                ORVANE_VERSION_PATCH);
    return 0;
}
