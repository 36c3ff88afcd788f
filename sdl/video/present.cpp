// SPDX-License-Identifier: Zlib
#include <orvane/video/present.h>

#include "core/error_report.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace orvane {

namespace {

// Emscripten's SDL locks every surface (its pixels reach the canvas on unlock).
bool mustLock([[maybe_unused]] const SDL_Surface* surface) { return SDL_MUSTLOCK(surface); }

// Where a surface keeps each channel of a pixel word, worked out from its masks
// alone: Emscripten's SDL leaves the shifts 0 whatever the masks say.
struct Layout {
    std::uint32_t red, green, blue, alpha; // the masks
    int redShift, greenShift, blueShift;   // each mask's lowest bit

    explicit Layout(const SDL_PixelFormat& format)
        : red(format.Rmask), green(format.Gmask), blue(format.Bmask), alpha(format.Amask), redShift(lowestBit(red)),
          greenShift(lowestBit(green)), blueShift(lowestBit(blue))
    {
    }

    static int lowestBit(std::uint32_t mask)
    {
        int bit = 0;
        while (bit < 31 && ((mask >> bit) & 1) == 0)
            ++bit;
        return bit;
    }

    // The page's own 0xAARRGGBB, which is copied as it is.
    bool isPages() const { return red == 0xFF0000 && green == 0xFF00 && blue == 0xFF; }

    // A page pixel in this layout: its colour, and full alpha where the surface
    // keeps one (only the colour is shown, and a browser canvas blends by alpha).
    Pixel convert(Pixel p) const
    {
        return ((((p >> 16) & 0xFF) << redShift) & red) | ((((p >> 8) & 0xFF) << greenShift) & green) |
               (((p & 0xFF) << blueShift) & blue) | alpha;
    }
};

// Each colour channel in 8 bits of its own, the only kind present can fill.
bool hasByteChannels(const SDL_PixelFormat& format)
{
    const Layout layout(format);
    return layout.red >> layout.redShift == 0xFF && layout.green >> layout.greenShift == 0xFF &&
           layout.blue >> layout.blueShift == 0xFF;
}

#ifdef __EMSCRIPTEN__
// In the browser the screen surface is the page's canvas, and by default every
// lock reads the canvas back into memory and every unlock makes it opaque. A
// present that writes every pixel of the surface, with full alpha, needs neither;
// all other surfaces (a decoded image is read through a lock) keep SDL's defaults.
// clang-format off
EM_JS(void, setWholeOpaqueWrites, (int whole), {
    SDL.defaults.copyOnLock = !whole;
    SDL.defaults.discardOnLock = !!whole;
    SDL.defaults.opaqueFrontBuffer = !whole;
});
// clang-format on
#endif

// The video surface the latest createScreen got from SDL. A program may point
// gVideoSurface at a surface of its own; this one is SDL's, and SDL frees it.
SDL_Surface* gModeSurface = nullptr;
// Set when present found gModeSurface gone, until the next createScreen: every
// present until then gives that reason.
bool gModeSurfaceGone = false;

} // namespace

SDL_Surface* gVideoSurface = nullptr;

void Screen::flip()
{
    present(*this);
    advancePage();
}

Screen* createScreen(int width, int height, int pageCount, int bitsPerPixel, bool fullScreen, const char* caption)
{
    // The pages are 32-bit words: any other depth is a mode this layer cannot show.
    if (bitsPerPixel != 32) {
        detail::setLastErrorf("a video mode of %d bits per pixel was asked for; the pages are 32-bit", bitsPerPixel);
        return nullptr;
    }
    Screen* screen = new Screen(width, height, pageCount, bitsPerPixel);
    SDL_Surface* surface = SDL_SetVideoMode(width, height, bitsPerPixel, fullScreen ? SDL_FULLSCREEN : 0);
    if (!surface) {
        const char* why = SDL_GetError();
        detail::setLastError(why && *why ? why : "SDL_SetVideoMode failed without a reason");
        delete screen;
        return nullptr;
    }
    if (surface->format->BytesPerPixel != 4) {
        detail::setLastErrorf("the video surface has %d bits per pixel, not 32", surface->format->BitsPerPixel);
        delete screen;
        return nullptr;
    }
    if (!hasByteChannels(*surface->format)) {
        detail::setLastErrorf("the video surface's colour masks 0x%X, 0x%X, 0x%X are not a byte each",
                              surface->format->Rmask, surface->format->Gmask, surface->format->Bmask);
        delete screen;
        return nullptr;
    }
    gVideoSurface = surface;
    gModeSurface = surface;
    gModeSurfaceGone = false;
    if (caption)
        SDL_WM_SetCaption(caption, nullptr);
    if (fullScreen)
        SDL_ShowCursor(SDL_DISABLE);
    return screen;
}

bool present(const Screen& screen)
{
    // SDL frees the video surface in SDL_Quit and may replace it in a later
    // SDL_SetVideoMode; only the pointer is compared, never read, until it is
    // known to be SDL's current surface.
    if (gVideoSurface && gVideoSurface == gModeSurface && gModeSurface != SDL_GetVideoSurface()) {
        gVideoSurface = nullptr;
        gModeSurface = nullptr;
        gModeSurfaceGone = true;
    }
    SDL_Surface* surface = gVideoSurface;
    const Pixel* page = screen.page();
    if (!surface)
        return detail::fail(gModeSurfaceGone ? "the video surface is gone (SDL_Quit or another SDL_SetVideoMode)"
                                             : "no video surface: createScreen has not succeeded");
    if (!surface->pixels || !page)
        return detail::fail(page ? "the video surface has no pixels" : "the screen has no pages");
    const Layout layout(*surface->format);
    const int columns = std::min(screen.width, surface->w);
    const int rows = std::min(screen.height, surface->h);
#ifdef __EMSCRIPTEN__
    const bool wholeOpaque = !layout.isPages() && layout.alpha != 0 && columns == surface->w && rows == surface->h;
    if (wholeOpaque)
        setWholeOpaqueWrites(1);
#endif
    if (mustLock(surface) && SDL_LockSurface(surface) < 0) {
#ifdef __EMSCRIPTEN__
        setWholeOpaqueWrites(0);
#endif
        return detail::fail(std::string("cannot lock the video surface: ") + SDL_GetError());
    }

    const std::size_t rowBytes = static_cast<std::size_t>(screen.width) * sizeof(Pixel);
    if (!layout.isPages()) {
        auto* target = static_cast<std::uint8_t*>(surface->pixels);
        for (int y = 0; y < rows; ++y) {
            const Pixel* in = page + static_cast<std::size_t>(y) * static_cast<std::size_t>(screen.width);
            auto* out = reinterpret_cast<Pixel*>(target + static_cast<std::size_t>(y) * surface->pitch);
            for (int x = 0; x < columns; ++x)
                out[x] = layout.convert(in[x]);
        }
    } else if (static_cast<std::size_t>(surface->pitch) == rowBytes && surface->w == screen.width &&
               surface->h == screen.height) {
        std::memcpy(surface->pixels, page, rowBytes * static_cast<std::size_t>(screen.height));
    } else {
        auto* target = static_cast<std::uint8_t*>(surface->pixels);
        for (int y = 0; y < rows; ++y)
            std::memcpy(target + static_cast<std::size_t>(y) * surface->pitch,
                        page + static_cast<std::size_t>(y) * static_cast<std::size_t>(screen.width),
                        static_cast<std::size_t>(columns) * sizeof(Pixel));
    }

    if (mustLock(surface))
        SDL_UnlockSurface(surface);
#ifdef __EMSCRIPTEN__
    if (wholeOpaque)
        setWholeOpaqueWrites(0);
#endif
    SDL_Flip(surface);
    return true;
}

} // namespace orvane
