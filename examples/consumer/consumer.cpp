// SPDX-License-Identifier: Zlib
// A program built against an installed framework: it draws one frame headless (a
// rotozoomed test pattern and a sprite), presents it, and checks a few pixels.
// It includes SDL's window-manager header and Xlib first, as a program reaching
// its X11 window does: their global Screen, Pixel-like names and macros must not
// collide with the framework's, which live in namespace orvane. Built as C++17.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <orvane/orvane.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <type_traits>

// Both Screens are reachable, each by its own name.
static_assert(!std::is_same_v<::Screen, orvane::Screen>);

namespace {

bool expect(const char* what, orvane::Pixel actual, orvane::Pixel expected)
{
    if (actual == expected)
        return true;
    std::fprintf(stderr, "consumer: %s is 0x%08X, expected 0x%08X\n", what, actual, expected);
    return false;
}

} // namespace

int main()
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "consumer: cannot initialise SDL: %s\n", SDL_GetError());
        return 1;
    }
    orvane::Screen* screen = orvane::createScreen(320, 240, 2, 32, false);
    if (!screen) {
        std::fprintf(stderr, "consumer: cannot set the video mode: %s\n", orvane::lastError());
        return 1;
    }
    // A program on a real X11 display would take its Display from here; the dummy
    // driver has none, which is all this needs to know.
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    const Display* display = SDL_GetWMInfo(&wm) > 0 && wm.subsystem == SDL_SYSWM_X11 ? wm.info.x11.display : nullptr;
    std::printf("consumer: X11 display %s\n", display ? "present" : "absent");

    orvane::Image texture(1024, 512);
    orvane::fillGradient(&texture); // texel (x, y) is the word x * y
    orvane::Image sprite(8, 8);
    orvane::clearImage(&sprite);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            sprite.pixels[y * 8 + x] = 0xFFFF0000;

    // Unturned and unzoomed, page pixel (k, r) shows texel (k + 1, r + 1).
    orvane::drawRotozoom(texture, 0, 1, 0, 0, *screen);
    orvane::blitSprite(sprite, 10, 20, *screen);
    const orvane::Pixel* page = screen->page();
    bool ok = expect("page pixel (0, 0)", page[0], 1 * 1) &&
              expect("page pixel (100, 50)", page[50 * 320 + 100], 101 * 51) &&
              expect("transparent sprite corner", page[20 * 320 + 10], 11 * 21) &&
              expect("opaque sprite pixel", page[22 * 320 + 12], 0xFFFF0000);

    screen->flip();
    const auto* shown = static_cast<const orvane::Pixel*>(orvane::gVideoSurface->pixels);
    ok = ok && expect("presented pixel (12, 22)", shown[22 * 320 + 12], 0xFFFF0000);
    delete screen;
    SDL_Quit();
    if (!ok)
        return 1;
    std::puts("consumer: frame drawn and checked");
    return 0;
}
