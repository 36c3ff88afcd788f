// SPDX-License-Identifier: Zlib
// MPEG audio frames for the soundtrack check: no library needed, so the media
// layer's tests build wherever the core's do.
#include "tests/support/media_writers.h"

namespace fixtures {

std::vector<std::uint8_t> mpegFrame(int version, int layer, int bitrateIndex, int rateIndex, bool padding, int mode,
                                    std::size_t length)
{
    std::vector<std::uint8_t> frame(length, 0);
    frame[0] = 0xFF;
    frame[1] = static_cast<std::uint8_t>(0xE0 | version << 3 | (4 - layer) << 1 | 1); // no CRC
    frame[2] = static_cast<std::uint8_t>(bitrateIndex << 4 | rateIndex << 2 | (padding ? 2 : 0));
    frame[3] = static_cast<std::uint8_t>(mode << 6);
    return frame;
}

} // namespace fixtures
