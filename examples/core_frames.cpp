// SPDX-License-Identifier: Zlib
// The drawing core on its own, with no SDL and no window: renders frames of a
// rotozoomed texture under a bouncing sprite into a page and saves each page as a
// PNG file with the media layer's savePng, OUTPUT_DIR/frame_000.png and on. Any
// image viewer or converter reads them, e.g. `convert frame_*.png frames.gif`.
// Usage: core_frames OUTPUT_DIR [FRAMES]   (FRAMES: 1 to 1000, default 8)
#include <orvane/error.h>
#include <orvane/fx/rotozoom.h>
#include <orvane/images/image.h>
#include <orvane/images/png_file.h>
#include <orvane/images/sprite_blit.h>
#include <orvane/version.h>
#include <orvane/video/screen.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace orvane;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The current page as an Image for savePng (which takes pictures, not pages).
void copyPage(const Screen& screen, Image& frame)
{
    std::copy(screen.page(), screen.page() + kWidth * kHeight, frame.pixels);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: core_frames OUTPUT_DIR [FRAMES]\n");
        return 2;
    }
    long frameCount = 8;
    if (argc == 3) {
        char* end = nullptr;
        frameCount = std::strtol(argv[2], &end, 10);
        if (*argv[2] == '\0' || *end != '\0' || frameCount < 1 || frameCount > 1000) {
            std::fprintf(stderr, "core_frames: FRAMES must be a whole number from 1 to 1000, not '%s'\n", argv[2]);
            return 2;
        }
    }
    const std::string outputDir = argv[1];

    // The core's own pages: a Screen with no window behind it is just memory.
    Screen screen(kWidth, kHeight, 1, 32);
    Image frame(kWidth, kHeight);
    Image texture(kRotozoomTextureWidth, kRotozoomTextureHeight);
    fillGradient(&texture); // texel (x, y) is the word x * y: blue ramps spilling into green and red
    for (int i = 0; i < texture.width * texture.height; ++i)
        texture.pixels[i] |= 0xFF000000; // opaque, so that the saved frames are too (PNG keeps alpha)
    Image sprite(24, 24);                // a yellow ring; alpha 0 outside it and in its hole is left out
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const int d = (2 * x - 23) * (2 * x - 23) + (2 * y - 23) * (2 * y - 23); // 4 x distance squared
            sprite.pixels[y * 24 + x] = d < 22 * 22 && d > 12 * 12 ? 0xFFFFD040u : 0u;
        }

    for (long n = 0; n < frameCount; ++n) {
        const double t = static_cast<double>(n);
        drawRotozoom(texture, static_cast<float>(t * 4), static_cast<float>(1 + 0.25 * std::sin(t / 4)), 0, 0, screen);
        const int x = static_cast<int>(std::lround((kWidth - 24) / 2.0 * (1 + std::sin(t / 3))));
        const int y = static_cast<int>(std::lround((kHeight - 24) * std::fabs(std::cos(t / 5))));
        blitSprite(sprite, x, y, screen);
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%03ld.png", n);
        copyPage(screen, frame);
        if (!savePng(frame, (outputDir + name).c_str())) {
            std::fprintf(stderr, "core_frames: %s\n", lastError());
            return 1;
        }
    }
    std::printf("core_frames: %ld frames of %dx%d written to %s by the core %s\n", frameCount, kWidth, kHeight,
                outputDir.c_str(), versionString());
    return 0;
}
