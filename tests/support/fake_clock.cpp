// SPDX-License-Identifier: Zlib
#include "tests/support/fake_clock.h"

#include <orvane/video/clock.h>

FakeClock gFakeClock;

void setFakeClock(std::uint32_t now, std::uint32_t step)
{
    gFakeClock = FakeClock{};
    gFakeClock.now = now;
    gFakeClock.step = step;
}

void scriptFakeClock(std::vector<std::uint32_t> script)
{
    gFakeClock = FakeClock{};
    gFakeClock.now = script.empty() ? 0 : script.back();
    gFakeClock.script = std::move(script);
}

// The framework's clock, replaced for the programs that link this file.
std::uint32_t orvane::ticks()
{
    ++gFakeClock.reads;
    if (gFakeClock.source)
        return gFakeClock.source();
    if (gFakeClock.next < gFakeClock.script.size())
        return gFakeClock.script[gFakeClock.next++];
    const std::uint32_t reading = gFakeClock.now;
    gFakeClock.now += gFakeClock.step;
    return reading;
}

// The framework's sleep: no time passes for the test, only for its clock. It moves
// on the readings that come after the script; a source is left to itself.
void orvane::sleepMs(std::uint32_t milliseconds)
{
    gFakeClock.sleeps.push_back(milliseconds);
    gFakeClock.now += milliseconds + gFakeClock.oversleep;
}
