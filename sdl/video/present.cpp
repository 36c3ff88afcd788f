#include <orvane/video/present.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace orvane {

namespace {

bool mustLock(const SDL_Surface* surface) { return SDL_MUSTLOCK(surface); }

// The video surface the latest createScreen got from SDL. A program may point
// gVideoSurface at a surface of its own; this one is SDL's, and SDL frees it.
SDL_Surface* gModeSurface = nullptr;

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
        SDL_SetError("a video mode of %d bits per pixel was asked for; the pages are 32-bit", bitsPerPixel);
        return nullptr;
    }
    Screen* screen = new Screen(width, height, pageCount, bitsPerPixel);
    SDL_Surface* surface = SDL_SetVideoMode(width, height, bitsPerPixel, fullScreen ? SDL_FULLSCREEN : 0);
    if (!surface) {
        delete screen;
        return nullptr;
    }
    if (surface->format->BytesPerPixel != 4) {
        SDL_SetError("the video surface has %d bits per pixel, not 32", surface->format->BitsPerPixel);
        delete screen;
        return nullptr;
    }
    gVideoSurface = surface;
    gModeSurface = surface;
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
        SDL_SetError("the video surface is gone (SDL_Quit or another SDL_SetVideoMode)");
    }
    SDL_Surface* surface = gVideoSurface;
    const Pixel* page = screen.page();
    if (!surface) {
        if (!SDL_GetError()[0])
            SDL_SetError("no video surface: createScreen has not succeeded");
        return false;
    }
    if (!surface->pixels || !page)
        return false;
    if (mustLock(surface) && SDL_LockSurface(surface) < 0)
        return false;

    const std::size_t rowBytes = static_cast<std::size_t>(screen.width) * sizeof(Pixel);
    if (surface->pitch == rowBytes && surface->w == screen.width && surface->h == screen.height) {
        std::memcpy(surface->pixels, page, rowBytes * static_cast<std::size_t>(screen.height));
    } else {
        const int columns = std::min(screen.width, surface->w);
        const int rows = std::min(screen.height, surface->h);
        auto* target = static_cast<std::uint8_t*>(surface->pixels);
        for (int y = 0; y < rows; ++y)
            std::memcpy(target + static_cast<std::size_t>(y) * surface->pitch,
                        page + static_cast<std::size_t>(y) * static_cast<std::size_t>(screen.width),
                        static_cast<std::size_t>(columns) * sizeof(Pixel));
    }

    if (mustLock(surface))
        SDL_UnlockSurface(surface);
    SDL_Flip(surface);
    return true;
}

} // namespace orvane
