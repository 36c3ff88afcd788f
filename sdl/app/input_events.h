// SPDX-License-Identifier: Zlib
// How pollInput feeds the input module; not part of the public interface, since a
// program that fed events itself would bypass the key tables pollInput also fills.
#pragma once

#include <SDL.h>

namespace orvane {

// Clears what "during the latest poll" means: every key's pressed and released.
void beginInputPoll();

// Takes one event into the per-key and mouse state, then hands it to the
// program's handler, if one is set.
void deliverInputEvent(const SDL_Event& event);

} // namespace orvane
