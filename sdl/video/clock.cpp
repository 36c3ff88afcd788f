// SPDX-License-Identifier: Zlib
#include <orvane/video/clock.h>

#include <SDL.h>

namespace orvane {

std::uint32_t ticks()
{
    // Returns SDL's count as it is, with no offset or scaling added here.
    return SDL_GetTicks();
}

void sleepMs(std::uint32_t milliseconds)
{
    // The request goes straight to SDL_Delay, so a zero still reaches it.
    SDL_Delay(milliseconds);
}

} // namespace orvane
