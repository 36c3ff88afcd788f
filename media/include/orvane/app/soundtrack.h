// The soundtrack's check before SDL_mixer sees it: its MPEG audio frames are
// walked, because the player's decoder corrupts memory or spins on streams whose
// format changes between frames or that hold no frames at all. A pure function
// over the file's bytes.
#pragma once

#include <orvane/export.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvane {

// The first frame must start within this many bytes after any ID3v2 tag.
constexpr std::size_t kSoundtrackSearchBytes = 4096;

struct SoundtrackCheck {
    std::string error;     // "" when the stream may be played, else why not
    std::size_t start = 0; // byte offset of the first frame
    std::size_t end = 0;   // just past the last whole frame: the player gets [start, end)
    int frames = 0;        // whole frames in [start, end)
    int sampleRate = 0;    // Hz, the same in every frame
    int channels = 0;      // 1 or 2, the same in every frame
};

// Skips ID3v2 tags, finds the first MPEG audio frame (versions 1, 2 and 2.5,
// layers I to III) within kSoundtrackSearchBytes that is followed by another of
// the same stream or by the end of the file, and walks the frames by their
// lengths. Refused, with the reason: no such frame (an empty file, another
// format, zeros, noise); a frame whose version, layer, sample rate or channel
// count differs from the first's; a free-format stream; frames that break off and
// start again after other bytes. Accepted after the last whole frame: nothing, a
// frame cut short, or bytes in which no frame chain starts (an ID3v1 tag, say).
ORVANE_API SoundtrackCheck checkSoundtrack(const std::uint8_t* data, std::size_t size);

} // namespace orvane
