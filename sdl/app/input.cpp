// SPDX-License-Identifier: Zlib
#include <orvane/app/input.h>

#include "sdl/app/input_events.h"

#include <SDL.h>

#include <cstring>

namespace orvane {

#ifndef __EMSCRIPTEN__
static_assert(kKeyCount == SDLK_LAST, "one entry per SDL key code");
#endif
// The browser's SDL numbers keys as SDL 1.3 did: the same codes below 128 (Escape,
// letters, digits), but the arrows, F keys and modifiers from 1024 on, which the
// per-key state leaves out as any code past its tables (events still carry them).

namespace {

struct KeyboardState {
    std::uint8_t down[kKeyCount];     // 1 while the key is down
    std::uint8_t pressed[kKeyCount];  // 1 when it went down during the latest poll
    std::uint8_t released[kKeyCount]; // 1 when it went up during the latest poll
};

KeyboardState gKeyboard = {};
MouseState gMouse = {};
EventHandler gEventHandler = nullptr;
void* gEventUser = nullptr;

// Every query and every event is checked here, so no key code, however it was
// made, reaches past the tables.
bool inKeyRange(std::int32_t key)
{
    return key >= 0 && key < kKeyCount;
}

// Button n is bit n - 1 of an 8-bit mask: buttons 1 to 8 only.
bool inButtonRange(int button)
{
    return button >= 1 && button <= 8;
}

std::uint8_t buttonBit(int button)
{
    return static_cast<std::uint8_t>(1u << (button - 1));
}

} // namespace

void beginInputPoll()
{
    std::memset(gKeyboard.pressed, 0, sizeof gKeyboard.pressed);
    std::memset(gKeyboard.released, 0, sizeof gKeyboard.released);
}

void deliverInputEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const std::int32_t key = event.key.keysym.sym;
        if (!inKeyRange(key))
            break;
        if (event.type == SDL_KEYDOWN) {
            gKeyboard.down[key] = 1;
            gKeyboard.pressed[key] = 1;
        } else {
            gKeyboard.down[key] = 0;
            gKeyboard.released[key] = 1;
        }
        break;
    }
    case SDL_MOUSEMOTION:
        gMouse.x = event.motion.x;
        gMouse.y = event.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        gMouse.x = event.button.x;
        gMouse.y = event.button.y;
        if (!inButtonRange(event.button.button))
            break;
        if (event.type == SDL_MOUSEBUTTONDOWN)
            gMouse.buttons = static_cast<std::uint8_t>(gMouse.buttons | buttonBit(event.button.button));
        else
            gMouse.buttons = static_cast<std::uint8_t>(gMouse.buttons & ~buttonBit(event.button.button));
        break;
    default: break;
    }
    if (gEventHandler)
        gEventHandler(event, gEventUser);
}

bool keyDown(std::int32_t key)
{
    return inKeyRange(key) && gKeyboard.down[key] != 0;
}

bool keyPressed(std::int32_t key)
{
    return inKeyRange(key) && gKeyboard.pressed[key] != 0;
}

bool keyReleased(std::int32_t key)
{
    return inKeyRange(key) && gKeyboard.released[key] != 0;
}

MouseState mouseState()
{
    return gMouse;
}

void setEventHandler(EventHandler handler, void* user)
{
    gEventHandler = handler;
    gEventUser = handler ? user : nullptr;
}

void resetInput()
{
    gKeyboard = KeyboardState{};
    gMouse = MouseState{};
}

} // namespace orvane
