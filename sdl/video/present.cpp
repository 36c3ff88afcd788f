#include <orvane/video/present.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace orvane {

namespace {

bool mustLock(const SDL_Surface* surface) { return SDL_MUSTLOCK(surface); }

} // namespace

SDL_Surface* gVideoSurface = nullptr;

void Screen::flip()
{
    present(*this);
    advancePage();
}

Screen* createScreen(int width, int height, int pageCount, int bitsPerPixel, bool fullScreen)
{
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
    SDL_WM_SetCaption("Orvane Framework Test", nullptr);
    if (fullScreen)
        SDL_ShowCursor(SDL_DISABLE);
    return screen;
}

void present(const Screen& screen)
{
    SDL_Surface* surface = gVideoSurface;
    const Pixel* page = screen.page();
    if (!surface || !surface->pixels || !page)
        return;
    if (mustLock(surface) && SDL_LockSurface(surface) < 0)
        return;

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
}

} // namespace orvane
