#include <orvane/video/clock.h>

#include <SDL.h>

namespace orvane {

std::uint32_t ticks()
{
    return SDL_GetTicks();
}

} // namespace orvane
