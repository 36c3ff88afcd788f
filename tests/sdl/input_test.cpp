// SPDX-License-Identifier: Zlib
#include <orvane/app/input.h>

#include "tests/support/fixtures.h"
#include <orvane/app/run_loop.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using namespace orvane;

namespace {

// Every test starts from a known state: the constructor clears the quit flag and both 256-entry
// tables, resets the per-key state and removes any handler. The destructor again removes the
// handler and resets input, so nothing set by one test leaks into the next.
struct Input : testing::Test {
    fixtures::SdlVideo sdl;
    Input()
    {
        gQuit = false;
        std::memset(gKeyHeld, 0, sizeof gKeyHeld);
        std::memset(gKeyChanged, 0, sizeof gKeyChanged);
        resetInput();
        setEventHandler(nullptr, nullptr);
    }
    ~Input() override
    {
        setEventHandler(nullptr, nullptr);
        resetInput();
    }

    // Queues the events (SDL's queue holds 127 at most) and polls once.
    static void poll(const std::vector<SDL_Event>& events)
    {
        // Each event is copied because SDL_PushEvent takes a non-const pointer. An ASSERT here
        // returns from poll on the first refused push, so pollInput then never runs.
        for (SDL_Event event : events)
            ASSERT_EQ(SDL_PushEvent(&event), 0);
        pollInput();
    }
};

// The sym is cast to SDLKey so that codes SDL itself never sends, such as 400, can still be
// queued.
SDL_Event keyEvent(Uint8 type, int sym)
{
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = static_cast<SDLKey>(sym);
    return event;
}

SDL_Event motionEvent(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    // Coordinates are narrowed to Uint16, so 65535 is the largest position a test can place.
    event.motion.x = static_cast<Uint16>(x);
    event.motion.y = static_cast<Uint16>(y);
    return event;
}

SDL_Event buttonEvent(Uint8 type, int button, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = static_cast<Uint8>(button);
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = static_cast<Uint16>(x);
    event.button.y = static_cast<Uint16>(y);
    return event;
}

// Only the type is set and every other field stays zero, for events whose payload the tests do not
// read.
SDL_Event typedEvent(Uint8 type)
{
    SDL_Event event{};
    event.type = type;
    return event;
}

// Pairs of keys whose codes agree in their low 8 bits: one entry of the 256-entry
// tables, two entries of the per-key state.
struct SharedEntry {
    // Label added to failure messages.
    const char* name;
    int key;
    int other;
};
// Each pair differs by exactly 256, for example F7 (288) and Space (32). The last pair uses the
// highest code below SDLK_LAST, 322, whose low 8 bits are 66.
const SharedEntry kSharedEntries[] = {
    {"F7 and Space", SDLK_F7, SDLK_SPACE},
    {"Left Shift and '0'", SDLK_LSHIFT, SDLK_0},
    {"F2 and Escape", SDLK_F2, SDLK_ESCAPE},
    {"Right and Pause", SDLK_RIGHT, SDLK_PAUSE},
    {"Undo, the last key, and 'B'", SDLK_LAST - 1, 66},
};

// For each pair, in both orders, pressing one key must set only that key's per-key state. The
// 256-entry tables must still report the other key as held and changed, because both keys index
// the same entry.
TEST_F(Input, KeysSharingATableEntryAreDistinctKeys)
{
    for (const SharedEntry& c : kSharedEntries) {
        for (const bool swapped : {false, true}) {
            const int pressed = swapped ? c.other : c.key;
            const int other = swapped ? c.key : c.other;
            // Per-key state, the held table and the quit flag are cleared every round, so the
            // Escape check below sees only this round's press.
            resetInput();
            std::memset(gKeyHeld, 0, sizeof gKeyHeld);
            gQuit = false;
            poll({keyEvent(SDL_KEYDOWN, pressed)});
            const std::string what = std::string(c.name) + (swapped ? ", the second held" : ", the first held");
            EXPECT_TRUE(keyDown(pressed)) << what;
            EXPECT_TRUE(keyPressed(pressed)) << what;
            EXPECT_FALSE(keyDown(other)) << what;
            EXPECT_FALSE(keyPressed(other)) << what;
            // The tables keep their rule: the other key reads held through the shared entry.
            EXPECT_TRUE(keyHeld(other)) << what;
            EXPECT_TRUE(keyChanged(other)) << what;
            // F2 shares Escape's table entry but is not Escape.
            EXPECT_EQ(gQuit, pressed == SDLK_ESCAPE) << what;
        }
    }
}

// One key is followed through consecutive polls. keyDown follows the last event seen, while
// keyPressed and keyReleased only say whether such an event arrived in the latest poll. So down,
// up, down in one poll reads down, pressed and released all true.
TEST_F(Input, PressesAndReleasesLastOnePollWhileDownPersists)
{
    struct Step {
        const char* name;
        std::vector<SDL_Event> events;
        bool down, pressed, released;
    };
    const Step steps[] = {
        {"pressed", {keyEvent(SDL_KEYDOWN, SDLK_F7)}, true, true, false},
        {"held through a poll without events", {}, true, false, false},
        {"released", {keyEvent(SDL_KEYUP, SDLK_F7)}, false, false, true},
        {"up through a poll without events", {}, false, false, false},
        {"pressed and released in one poll",
         {keyEvent(SDL_KEYDOWN, SDLK_F7), keyEvent(SDL_KEYUP, SDLK_F7)},
         false,
         true,
         true},
        {"released and pressed again in one poll",
         {keyEvent(SDL_KEYDOWN, SDLK_F7), keyEvent(SDL_KEYUP, SDLK_F7), keyEvent(SDL_KEYDOWN, SDLK_F7)},
         true,
         true,
         true},
        {"another key's events",
         {keyEvent(SDL_KEYDOWN, SDLK_SPACE), keyEvent(SDL_KEYUP, SDLK_SPACE)},
         true,
         false,
         false},
    };
    // The steps share state in order. The last step finds F7 still down from the step before it,
    // and Space's events must leave F7 untouched.
    for (const Step& step : steps) {
        poll(step.events);
        EXPECT_EQ(keyDown(SDLK_F7), step.down) << step.name;
        EXPECT_EQ(keyPressed(SDLK_F7), step.pressed) << step.name;
        EXPECT_EQ(keyReleased(SDLK_F7), step.released) << step.name;
    }
}

// Every key down at once: queries outside the state must still read false, and
// pushed codes outside it must not land anywhere in it.
TEST_F(Input, KeyCodesOutsideTheKeyRangeReadFalseAndAreNotStored)
{
    // Batches of 100 stay under the queue limit noted at poll, so every code from 0 to kKeyCount -
    // 1 ends up down.
    for (int first = 0; first < kKeyCount; first += 100) {
        std::vector<SDL_Event> batch;
        for (int key = first; key < std::min(first + 100, kKeyCount); ++key)
            batch.push_back(keyEvent(SDL_KEYDOWN, key));
        poll(batch);
    }
    for (int key = 0; key < kKeyCount; ++key)
        ASSERT_TRUE(keyDown(key)) << key;
    // Negative codes, codes at and above kKeyCount, and both int extremes must read false even
    // with every in-range key down. The queries must therefore bound-check the code rather than
    // wrap or index past the state.
    for (const std::int32_t key : {-1, INT_MIN, kKeyCount, kKeyCount + 'a', 512, INT_MAX}) {
        EXPECT_FALSE(keyDown(key)) << key;
        EXPECT_FALSE(keyPressed(key)) << key;
        EXPECT_FALSE(keyReleased(key)) << key;
    }

    resetInput();
    std::memset(gKeyHeld, 0, sizeof gKeyHeld);
    const int beyond = 400; // a code SDL never sends, within SDLKey's range
    // After the reset, code 400 must leave the per-key state all clear. The held table still marks
    // entry 400 & 255 = 144.
    poll({keyEvent(SDL_KEYDOWN, beyond)});
    for (int key = 0; key < kKeyCount; ++key)
        ASSERT_FALSE(keyDown(key) || keyPressed(key)) << key;
    EXPECT_TRUE(keyHeld(beyond)) << "the tables take it by its low 8 bits";
}

// A button event moves the pointer to its own coordinates as well as setting buttons. Buttons form
// a bit mask where button n sets bit n - 1: left (1) gives 0x01 and right (3) gives 0x04, together
// 0x05. Button 8 adds 0x80, so 0x84 with right still down.
TEST_F(Input, MouseEventsMoveThePointerAndSetTheButtons)
{
    struct Step {
        const char* name;
        std::vector<SDL_Event> events;
        MouseState after;
    };
    // A wheel press and release in one poll leaves no bit. Buttons 0, 9 and 255 change no bit, but
    // their coordinates still move the pointer, so the release at 65535 sets the final position.
    const Step steps[] = {
        {"nothing yet", {}, {0, 0, 0}},
        {"motion", {motionEvent(10, 20)}, {10, 20, 0}},
        {"left down where it is pressed", {buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 11, 21)}, {11, 21, 0x01}},
        {"right down, then moved",
         {buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 12, 22), motionEvent(1023, 767)},
         {1023, 767, 0x05}},
        {"left up", {buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40)}, {30, 40, 0x04}},
        {"a wheel step, down and up in one poll",
         {buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP, 30, 40),
          buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_WHEELUP, 30, 40)},
         {30, 40, 0x04}},
        {"button 8, the last with a bit", {buttonEvent(SDL_MOUSEBUTTONDOWN, 8, 5, 6)}, {5, 6, 0x84}},
        {"button 0 and button 9 have no bit",
         {buttonEvent(SDL_MOUSEBUTTONDOWN, 0, 7, 8), buttonEvent(SDL_MOUSEBUTTONDOWN, 9, 9, 9),
          buttonEvent(SDL_MOUSEBUTTONUP, 255, 65535, 65535)},
         {65535, 65535, 0x84}},
        {"other events leave the mouse alone",
         {keyEvent(SDL_KEYDOWN, 'm'), typedEvent(SDL_VIDEORESIZE)},
         {65535, 65535, 0x84}},
    };
    for (const Step& step : steps) {
        poll(step.events);
        const MouseState mouse = mouseState();
        EXPECT_EQ(mouse.x, step.after.x) << step.name;
        EXPECT_EQ(mouse.y, step.after.y) << step.name;
        EXPECT_EQ(mouse.buttons, step.after.buttons) << step.name;
    }
    // A reset clears the held buttons and puts the pointer back at zero.
    resetInput();
    EXPECT_EQ(mouseState().buttons, 0);
    EXPECT_EQ(mouseState().x, 0);
}

// What the handler saw of each event: its type, its key or user code, and the
// state it could read at that moment.
struct Seen {
    int type;
    int code;
    // keyDown(code) as read inside the handler, which shows whether the state already includes
    // this event.
    bool keyDownThen;
    // The quit flag as read inside the handler, at the moment the event is delivered.
    bool quitThen;
    // A defaulted comparison (C++20) compares all four fields.
    bool operator==(const Seen&) const = default;
};

// Passed to the handler as its user pointer.
struct Recorder {
    std::vector<Seen> seen;
    int nestedPolls = 0; // pollInput calls to make from inside the handler
};

// The handler takes the key sym for key events and the user code for user events, and 0 for
// everything else. While nestedPolls is above zero, it re-enters pollInput once per event and
// counts down.
void record(const SDL_Event& event, void* user)
{
    auto& recorder = *static_cast<Recorder*>(user);
    int code = 0;
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
        code = event.key.keysym.sym;
    else if (event.type == SDL_USEREVENT)
        code = event.user.code;
    recorder.seen.push_back({event.type, code, keyDown(code), gQuit});
    if (recorder.nestedPolls > 0) {
        --recorder.nestedPolls;
        pollInput();
    }
}

// Every event type reaches the handler in queue order, after its own state change. So 'a' reads
// down on its press and up on its release, and the quit flag is already set when the Escape press
// is seen, before SDL_QUIT arrives.
TEST_F(Input, EveryEventReachesTheHandlerInOrder)
{
    SDL_Event user = typedEvent(SDL_USEREVENT);
    user.user.code = 7;
    SDL_Event resize = typedEvent(SDL_VIDEORESIZE);
    resize.resize.w = 800;
    resize.resize.h = 600;
    const std::vector<SDL_Event> events = {
        keyEvent(SDL_KEYDOWN, 'a'),
        motionEvent(3, 4),
        buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 4),
        resize,
        typedEvent(SDL_ACTIVEEVENT),
        user,
        keyEvent(SDL_KEYUP, 'a'),
        keyEvent(SDL_KEYDOWN, SDLK_ESCAPE),
        typedEvent(SDL_QUIT),
        keyEvent(SDL_KEYDOWN, 'b'), // after the quit request: still delivered
    };
    const std::vector<Seen> expected = {
        {SDL_KEYDOWN, 'a', true, false},
        {SDL_MOUSEMOTION, 0, false, false},
        {SDL_MOUSEBUTTONDOWN, 0, false, false},
        {SDL_VIDEORESIZE, 0, false, false},
        {SDL_ACTIVEEVENT, 0, false, false},
        {SDL_USEREVENT, 7, false, false},
        {SDL_KEYUP, 'a', false, false},
        {SDL_KEYDOWN, SDLK_ESCAPE, true, true},
        {SDL_QUIT, 0, false, true},
        {SDL_KEYDOWN, 'b', true, true},
    };
    // An ASSERT inside the lambda only leaves the lambda. A size mismatch skips the per-event
    // checks, and the test still runs on.
    const auto compare = [&](const Recorder& recorder, const char* what) {
        ASSERT_EQ(recorder.seen.size(), expected.size()) << what;
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(recorder.seen[i] == expected[i])
                << what << ", event " << i << ": type " << recorder.seen[i].type << " code " << recorder.seen[i].code;
    };

    Recorder recorder;
    setEventHandler(record, &recorder);
    poll(events);
    compare(recorder, "one poll");
    // The tables as they always were: Escape quit, the keys' entries set.
    EXPECT_TRUE(gQuit);
    // 'a' was pressed and then released in the same poll, so its held entry is clear while its
    // changed entry is set.
    EXPECT_EQ(gKeyHeld['a'], 0);
    EXPECT_EQ(gKeyChanged['a'], 1);
    EXPECT_EQ(gKeyHeld[SDLK_ESCAPE], 1);
    EXPECT_EQ(gKeyHeld['b'], 1);

    // A handler that polls again gets nothing twice and loses nothing, and the
    // outer poll's changes are not cleared under it.
    gQuit = false;
    // Per-key state is cleared so that keyPressed('a') below can only come from this second run.
    resetInput();
    Recorder nested;
    // The first three events each trigger one nested poll while the outer poll is still
    // delivering.
    nested.nestedPolls = 3;
    setEventHandler(record, &nested);
    poll(events);
    compare(nested, "polling from inside the handler");
    EXPECT_EQ(gKeyChanged['a'], 1);
    EXPECT_TRUE(keyPressed('a'));

    // Without a handler the state is still kept, and nothing is handed on.
    setEventHandler(nullptr, &recorder);
    poll({keyEvent(SDL_KEYDOWN, 'c')});
    EXPECT_EQ(recorder.seen.size(), expected.size());
    EXPECT_EQ(nested.seen.size(), expected.size());
    EXPECT_TRUE(keyDown('c'));
}

void throwOnKeyB(const SDL_Event& event, void* user)
{
    // Records each key-down's sym, or -1 for any other event type, before deciding whether to
    // throw.
    static_cast<std::vector<int>*>(user)->push_back(event.type == SDL_KEYDOWN ? event.key.keysym.sym : -1);
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == 'b')
        throw std::runtime_error("the program's own failure");
}

// The exception leaves pollInput with 'c' still queued, and a later poll without a handler picks
// it up. 'b' reads down, so its state was stored before the handler threw.
TEST_F(Input, AThrowingHandlerLeavesTheRestForTheNextPoll)
{
    std::vector<int> keys;
    setEventHandler(throwOnKeyB, &keys);
    for (const int key : {'a', 'b', 'c'}) {
        SDL_Event event = keyEvent(SDL_KEYDOWN, key);
        ASSERT_EQ(SDL_PushEvent(&event), 0);
    }
    EXPECT_THROW(pollInput(), std::runtime_error);
    EXPECT_EQ(keys, (std::vector<int>{'a', 'b'}));
    setEventHandler(nullptr, nullptr);
    pollInput();
    EXPECT_TRUE(keyPressed('c')) << "a poll after the exception did not run";
    EXPECT_TRUE(keyDown('b'));
}

} // namespace
