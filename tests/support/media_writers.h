// SPDX-License-Identifier: Zlib
// Media files of the kinds SDL_image hands over in odd forms, written on the spot
// through libpng and libjpeg, and MPEG audio frame headers for the soundtrack check.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace fixtures {

// A PNG of width x height with the given colour type (0 grey, 2 RGB, 3 palette,
// 4 grey+alpha, 6 RGBA) and bit depth. samples holds every row's samples left to
// right, as 16-bit values for a 16-bit file. trns, when given, is the tRNS chunk's
// values: the key's samples for grey or RGB, the alphas for a palette. palette
// holds RGB triples.
struct PngPicture {
    int width = 1, height = 1;
    int colourType = 2;
    int bitDepth = 8;
    std::vector<std::uint16_t> samples;
    std::optional<std::vector<std::uint16_t>> trns;
    std::vector<std::uint8_t> palette;
};
void writePngFile(const std::filesystem::path& path, const PngPicture& picture);

// A BMP file's bytes (bmp_file.cpp, no library needed): the 14-byte file header, an info header of infoSize bytes
// (12: the old core one, else the Windows one, its first 40 bytes filled in and
// the rest from extra, which holds a larger header's masks), then after40 (the
// masks of a 40-byte header with bit fields), the palette (B G R 0 quads, or
// B G R triples for the core header) and data, the pixel rows bottom-up and
// padded to 4 bytes, or the run-length data; the pixels' offset points at data.
struct BmpPicture {
    int width = 1, height = 1;
    int infoSize = 40;
    int bitCount = 24;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> extra;
    std::vector<std::uint32_t> after40;
    std::vector<std::uint8_t> palette;
    std::vector<std::uint8_t> data;
};
std::vector<std::uint8_t> bmpBytes(const BmpPicture& picture);
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A 4-channel JPEG as Adobe software writes it: inverted inks (255 is no ink) in
// an Adobe marker's transform, YCCK when ycck, else plain CMYK; every pixel the
// same four bytes, at full quality.
void writeCmykJpeg(const std::filesystem::path& path, int width, int height, const std::uint8_t inks[4], bool ycck);

// One MPEG audio frame: the header of the fields given and zero bytes up to the
// frame's length (which the caller states, as the check must compute it).
// version: 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5; layer 1 to 3; mode 3 mono, else stereo.
std::vector<std::uint8_t> mpegFrame(int version, int layer, int bitrateIndex, int rateIndex, bool padding, int mode,
                                    std::size_t length);

} // namespace fixtures
