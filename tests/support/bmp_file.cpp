// SPDX-License-Identifier: Zlib
// BMP files byte by byte, as their headers lay them out: no library needed, so
// the media layer's tests build wherever the core's do.
#include "tests/support/media_writers.h"

namespace fixtures {

// Writes the 14-byte file header, then the info header, any after40 words, the palette and the
// pixel data, every field little-endian.
std::vector<std::uint8_t> bmpBytes(const BmpPicture& picture)
{
    std::vector<std::uint8_t> b;
    // le16 writes the low byte first, and le32 writes its low half first through le16.
    const auto le16 = [&b](std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto le32 = [&](std::uint32_t v) {
        le16(v & 0xFFFF);
        le16(v >> 16);
    };
    // The pixel data starts after the file header, the info header, 4 bytes per after40 word and
    // the palette: with infoSize 40, no after40 words and a 1024-byte palette, that is 14 + 40 + 0
    // + 1024 = 1078.
    const std::size_t offset = 14 + picture.infoSize + 4 * picture.after40.size() + picture.palette.size();
    b.push_back('B');
    b.push_back('M');
    le32(static_cast<std::uint32_t>(offset + picture.data.size()));
    le32(0);
    le32(static_cast<std::uint32_t>(offset));
    le32(static_cast<std::uint32_t>(picture.infoSize));
    // A 12-byte header holds width and height as 16-bit fields and has no compression or palette
    // fields.
    if (picture.infoSize == 12) {
        le16(static_cast<std::uint32_t>(picture.width));
        le16(static_cast<std::uint32_t>(picture.height));
        le16(1);
        le16(static_cast<std::uint32_t>(picture.bitCount));
    } else {
        le32(static_cast<std::uint32_t>(picture.width));
        le32(static_cast<std::uint32_t>(picture.height));
        le16(1);
        le16(static_cast<std::uint32_t>(picture.bitCount));
        le32(picture.compression);
        le32(static_cast<std::uint32_t>(picture.data.size()));
        le32(2835);
        le32(2835);
        // Counts one colour for every four palette bytes.
        le32(static_cast<std::uint32_t>(picture.palette.size() / 4));
        le32(0);
        for (std::uint32_t v : picture.extra)
            le32(v);
        // This pads the header with zeros up to infoSize bytes, or cuts off whatever of extra runs
        // past it, so after40 always starts at byte 14 + infoSize.
        b.resize(14 + static_cast<std::size_t>(picture.infoSize), 0);
    }
    for (std::uint32_t v : picture.after40)
        le32(v);
    b.insert(b.end(), picture.palette.begin(), picture.palette.end());
    b.insert(b.end(), picture.data.begin(), picture.data.end());
    return b;
}

} // namespace fixtures
