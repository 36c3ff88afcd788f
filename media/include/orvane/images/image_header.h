// What an image file declares before any pixel is decoded: its format, size and
// the few fields that decide how the decoder's surface must be read. Pure
// functions over the file's bytes, so the checks run without SDL.
#pragma once

#include <orvane/export.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvane {

// Compressed text and colour-profile chunks (zTXt, iTXt, iCCP) of one PNG file
// may hold at most this many bytes together: each may inflate about a
// thousandfold inside the decoder.
constexpr std::size_t kPngCompressedMetadataMaxBytes = 16 * 1024;
// Scans of one JPEG file: every scan makes the decoder pass over the whole image,
// and a file within the size cap could hold millions. Encoders write about ten.
constexpr int kJpegMaxScans = 64;

enum class ImageFormat { kUnknown, kJpeg, kPng, kBmp };

struct ImageHeader {
    ImageFormat format = ImageFormat::kUnknown;
    int width = 0; // as declared: PNG IHDR, JPEG frame header, BMP info header
    int height = 0;
    // PNG: colour type (0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA) and bits per sample.
    int pngColourType = -1;
    int pngBitDepth = 0;
    // PNG grey or RGB with a tRNS colour key; the key's samples at the file's bit depth
    // (grey in keyRed).
    bool pngColourKey = false;
    std::uint16_t keyRed = 0, keyGreen = 0, keyBlue = 0;
    // JPEG: components in the frame (1 grey, 3 colour, 4 CMYK or YCCK), and the
    // Adobe marker's colour transform (0 none/CMYK, 1 YCbCr, 2 YCCK), -1 without one.
    int jpegComponents = 0;
    int jpegAdobeTransform = -1;
};

// Reads the format and the declared size from data, walking the file's structure
// (PNG chunks, JPEG markers, the BMP headers) up to where the decoder would go.
// Returns "" when the file may be handed to the decoder, otherwise the reason it
// may not, for example "not a JPEG, PNG or BMP file", "damaged PNG file: chunk 3
// at byte 57 runs past the end of the file", "JPEG frame of 0x512 pixels".
ORVANE_API std::string readImageHeader(const std::uint8_t* data, std::size_t size, ImageHeader& header);

} // namespace orvane
