// SPDX-License-Identifier: Zlib
/// @file
/// @brief Input for programs of their own, beside the run loop's 256-entry key
/// tables: every SDL key on its own entry, the mouse, and every event handed to
/// the program.
///
/// pollInput (<orvane/app/run_loop.h>) fills all of it from SDL's queue, together
/// with the key tables, which keep their own rules.
///
/// Arguments a caller can get wrong, and what they do:
///
/// | Call                          | Argument                        | Outcome                                  |
/// |-------------------------------|---------------------------------|------------------------------------------|
/// | keyDown, keyPressed,          | key < 0 or key >= kKeyCount     | false; nothing outside the state is read |
/// | keyReleased                   |                                 |                                          |
/// | setEventHandler               | a null handler                  | events are no longer handed on           |
/// | pollInput, from the handler   | -                               | returns at once; the outer poll goes on  |
/// | a pushed key event            | key code >= kKeyCount           | left out of the per-key state; the key   |
/// |                               |                                 | tables and the handler still get it      |
/// | a mouse button event          | button 0, or above 8            | the position is taken, the buttons kept  |
#pragma once

#include <orvane/export.h>

#include <cstdint>

union SDL_Event;

namespace orvane {

/// One entry per SDL 1.2 key code, 0 to SDLK_LAST - 1: SDLK_LAST is 323.
constexpr int kKeyCount = 323;

/// The mouse as the latest events left it.
///
/// Buttons are bits, as SDL_BUTTON(n) makes them: button n (1 left, 2 middle,
/// 3 right, 4 and 5 a wheel step up and down, 6 and 7 the side buttons, 8) is
/// bit n - 1.
struct MouseState {
    int x = 0;                ///< Pixels from the window's left edge, of the latest mouse event.
    int y = 0;                ///< Pixels from the window's top edge.
    std::uint8_t buttons = 0; ///< Bit n - 1 set while button n is down.
};

/// The program's event handler: called with each event pollInput takes from SDL's
/// queue, and the user pointer given to setEventHandler.
using EventHandler = void (*)(const SDL_Event& event, void* user);

/// Whether the key (an SDLKey value: SDLK_SPACE, SDLK_F7, SDLK_LSHIFT...) is down
/// after the latest pollInput.
///
/// Every key is its own entry, so F7 is not Space and Left Shift is not '0'.
/// False for a key outside 0 to kKeyCount - 1 (a question, not a failure:
/// lastError() is left alone).
ORVANE_API bool keyDown(std::int32_t key);

/// Whether the key went down at least once during the latest pollInput.
///
/// Cleared at the start of every poll. A key pressed and released within one poll
/// reads pressed, released and not down. With SDL's key repeat on, every repeat
/// is a press. False for a key outside 0 to kKeyCount - 1.
ORVANE_API bool keyPressed(std::int32_t key);
/// Whether the key went up at least once during the latest pollInput; cleared as
/// keyPressed is. False for a key outside 0 to kKeyCount - 1.
ORVANE_API bool keyReleased(std::int32_t key);

/// The mouse position and buttons after the latest pollInput.
///
/// Motion and button events set the position; button events alone set the
/// buttons. (0, 0), no button, before the first mouse event.
ORVANE_API MouseState mouseState();

/// Chooses the one handler that receives every event pollInput takes from SDL's
/// queue, of every type (keys, mouse motion and buttons, resize, active, quit,
/// user events), in the order SDL queued them.
///
/// It runs inside pollInput on the calling thread, after the key tables, gQuit,
/// the per-key state and the mouse state have taken that event in, so it can read
/// keyDown and mouseState for it. A later call replaces the handler (also from
/// inside the handler: the next event goes to the new one); a null handler hands
/// nothing on. None is set at the start. An exception from the handler leaves
/// pollInput; the events after that one stay in SDL's queue for the next poll.
ORVANE_API void setEventHandler(EventHandler handler, void* user);

/// Forgets every key and button (all up, nothing pressed or released, the mouse at
/// (0, 0)); the key tables and the handler stay.
///
/// For a program that starts over, or stops listening for a while.
ORVANE_API void resetInput();

} // namespace orvane
