// The drawing core on its own, with no SDL and no window: renders frames of a
// rotozoomed texture under a bouncing sprite into a page and writes each page to a
// binary PPM file (P6: a short text header, then red, green and blue bytes per
// pixel), OUTPUT_DIR/frame_000.ppm and on. Any image viewer or converter reads them,
// e.g. `convert frame_*.ppm frames.gif`.
// Usage: core_frames OUTPUT_DIR [FRAMES]   (FRAMES: 1 to 1000, default 8)
#include <orvane/fx/rotozoom.h>
#include <orvane/images/image.h>
#include <orvane/images/sprite_blit.h>
#include <orvane/version.h>
#include <orvane/video/screen.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace orvane;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Writes the current page as a binary PPM (alpha dropped: 0xAARRGGBB gives the
// bytes RR GG BB). False, with the reason on standard error, when the file cannot
// be written whole.
bool writePpm(const Screen& screen, const std::string& path)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height) * 3);
    const Pixel* page = screen.page();
    for (int i = 0; i < screen.width * screen.height; ++i) {
        bytes.push_back(static_cast<unsigned char>(page[i] >> 16));
        bytes.push_back(static_cast<unsigned char>(page[i] >> 8));
        bytes.push_back(static_cast<unsigned char>(page[i]));
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "core_frames: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = std::fprintf(file, "P6\n%d %d\n255\n", screen.width, screen.height) > 0 &&
                         std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeError = errno;
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "core_frames: cannot write %s: %s\n", path.c_str(),
                     std::strerror(written ? errno : writeError));
        return false;
    }
    return true;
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
    Image texture(kRotozoomTextureWidth, kRotozoomTextureHeight);
    fillGradient(&texture); // texel (x, y) is the word x * y: blue ramps spilling into green and red
    Image sprite(24, 24);   // a yellow ring; alpha 0 outside it and in its hole is left out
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
        std::snprintf(name, sizeof name, "/frame_%03ld.ppm", n);
        if (!writePpm(screen, outputDir + name))
            return 1;
    }
    std::printf("core_frames: %ld frames of %dx%d written to %s by the core %s\n", frameCount, kWidth, kHeight,
                outputDir.c_str(), versionString());
    return 0;
}
