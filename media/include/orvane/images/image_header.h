// SPDX-License-Identifier: Zlib
/// @file
/// @brief What an image file declares before any pixel is decoded: its format,
/// size and the few fields that decide how the decoder's surface must be read.
///
/// Pure functions over the file's bytes, so the checks run without SDL.
#pragma once

#include <orvane/export.h>

#include <cstddef>
#include <cstdint>

namespace orvane {

/// Compressed text and colour-profile chunks (zTXt, iTXt, iCCP) of one PNG file
/// may hold at most this many bytes together: each may inflate about a
/// thousandfold inside the decoder.
constexpr std::size_t kPngCompressedMetadataMaxBytes = 16 * 1024;
/// Scans of one JPEG file: every scan makes the decoder pass over the whole image,
/// and a file within the size cap could hold millions. Encoders write about ten.
constexpr int kJpegMaxScans = 64;
/// A BMP's run-length data may make the decoder write at most its pixels and one
/// more a row (a 4-bit run may pad a row of odd width), and hold at most this
/// many bytes a pixel: beyond, its runs would keep the decoder going long after
/// the picture is full.
constexpr int kBmpRleMaxBytesPerPixel = 4;

/// The file formats readImageHeader knows.
enum class ImageFormat {
    kUnknown, ///< none of the others
    kJpeg,    ///< JPEG (JFIF or Exif)
    kPng,     ///< PNG
    kBmp,     ///< Windows BMP
};

/// What an image file declares, as readImageHeader reads it.
struct ImageHeader {
    ImageFormat format = ImageFormat::kUnknown; ///< The file's format.
    int width = 0;                              ///< As declared: PNG IHDR, JPEG frame header, BMP info header.
    int height = 0;                             ///< As declared, as width.
    /// PNG: colour type (0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA).
    int pngColourType = -1;
    /// PNG: bits per sample.
    int pngBitDepth = 0;
    /// PNG grey or RGB with a tRNS colour key.
    bool pngColourKey = false;
    /// The key's red sample at the file's bit depth (grey in keyRed).
    std::uint16_t keyRed = 0;
    std::uint16_t keyGreen = 0; ///< The key's green sample at the file's bit depth.
    std::uint16_t keyBlue = 0;  ///< The key's blue sample at the file's bit depth.
    /// JPEG: components in the frame (1 grey, 3 colour, 4 CMYK or YCCK).
    int jpegComponents = 0;
    /// JPEG: the Adobe marker's colour transform (0 none/CMYK, 1 YCbCr, 2 YCCK),
    /// -1 without one.
    int jpegAdobeTransform = -1;
    /// PNG of colour type 3: the palette entries the decoder keeps (PLTE's, at
    /// most 2^depth).
    int pngPaletteEntries = 0;
    /// PNG of colour type 3: each entry's alpha from the tRNS chunk (255 for an
    /// entry it does not list, and for all without one).
    std::uint8_t pngPaletteAlpha[256] = {};
    /// BMP: bits per pixel (1, 4, 8, 15, 16, 24 or 32) as declared.
    int bmpBitCount = 0;
    /// BMP: compression (0 none, 1 RLE8, 2 RLE4, 3 bit fields) as declared.
    int bmpCompression = 0;
    /// BMP of 15 bits and more: the red channel of the little-endian pixel word as
    /// the file declares it: its mask, or the format's default (5-5-5, B G R,
    /// B G R X).
    std::uint32_t bmpRedMask = 0;
    std::uint32_t bmpGreenMask = 0; ///< BMP: the green channel's mask, as bmpRedMask.
    std::uint32_t bmpBlueMask = 0;  ///< BMP: the blue channel's mask, as bmpRedMask.
    /// BMP: the alpha channel's mask; 0 means the file declares no alpha channel
    /// and the picture is opaque.
    std::uint32_t bmpAlphaMask = 0;
};

/// Reads the format and the declared size from data, walking the file's
/// structure (PNG chunks, JPEG markers, the BMP headers and run-length data) up to
/// where the decoder would go.
///
/// Each field is read where the decoder reads it: a PNG's one tRNS chunk before
/// its image data, a JPEG's Adobe marker before its first scan (where the decoder
/// fixes the colour space). Refused besides what the format forbids or the
/// decoder would misread: a PNG whose image data is longer than its rows can need
/// (the decoder would inflate all of it), a BMP of JPEG, PNG or unknown
/// compression, or whose run-length data is longer than its picture can hold.
/// Returns true when the file may be handed to the decoder; otherwise false, with
/// lastError() set to the reason it may not, for example "not a JPEG, PNG or BMP
/// file", "damaged PNG file: chunk 3 at byte 57 runs past the end of the file",
/// "JPEG frame of 0x512 pixels". data may be null only when size is 0: null data
/// of a size above 0 is a programming error that throws std::invalid_argument.
ORVANE_API bool readImageHeader(const std::uint8_t* data, std::size_t size, ImageHeader& header);

} // namespace orvane
