// The soundtrack's frame walk on any bytes. What it accepts is what the player
// gets, [start, end): that slice must itself be accepted whole, as the same frames
// of the same stream, so the player never meets a byte the walk did not check.
//
// Input: the file's bytes.
#include "fuzz/fuzz_input.h"
#include <orvane/app/soundtrack.h>

#include <vector>

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const SoundtrackCheck check = checkSoundtrack(data, size);
    if (!check.error.empty())
        return 0;
    FUZZ_CHECK(check.start < check.end && check.end <= size, "[%zu, %zu) of %zu", check.start, check.end, size);
    FUZZ_CHECK(check.frames > 0, "%d frames", check.frames);
    FUZZ_CHECK(check.channels == 1 || check.channels == 2, "%d channels", check.channels);
    FUZZ_CHECK(check.sampleRate >= 8000 && check.sampleRate <= 48000, "%d Hz", check.sampleRate);

    // A copy of exactly the slice, so a read past it is caught.
    const std::vector<std::uint8_t> played(data + check.start, data + check.end);
    const SoundtrackCheck again = checkSoundtrack(played.data(), played.size());
    FUZZ_CHECK(again.error.empty(), "the played slice is refused: %s", again.error.c_str());
    FUZZ_CHECK(again.start == 0 && again.end == played.size() && again.frames == check.frames &&
                   again.sampleRate == check.sampleRate && again.channels == check.channels,
               "the played slice reads as [%zu, %zu) of %zu, %d frames", again.start, again.end, played.size(),
               again.frames);
    return 0;
}
