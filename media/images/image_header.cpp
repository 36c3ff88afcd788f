// SPDX-License-Identifier: Zlib
#include <orvane/images/image_header.h>

#include "core/error_report.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace orvane {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kLargestPngValue = 0x7FFFFFFF; // lengths and sizes, by the PNG rules

std::uint32_t bigEndian32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint16_t bigEndian16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
std::uint32_t littleEndian32(const std::uint8_t* p)
{
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}
std::uint16_t littleEndian16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[1] << 8 | p[0]);
}

std::string sizeText(std::int64_t width, std::int64_t height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

bool isLetter(std::uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool pngDepthAllowed(int colourType, int depth)
{
    switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

int pngChannels(int colourType)
{
    switch (colourType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
    }
}

// a * b, or kSaturated when it would be more: the sizes below are compared with
// file lengths, which are far smaller.
constexpr std::uint64_t kSaturated = std::uint64_t{1} << 62;
std::uint64_t product(std::uint64_t a, std::uint64_t b)
{
    return b != 0 && a > kSaturated / b ? kSaturated : a * b;
}

// The bytes a PNG's zlib stream inflates to: each row of the picture (of each of
// Adam7's seven passes when interlaced) with its filter byte in front.
std::uint64_t pngRowBytes(std::uint32_t width, std::uint32_t height, int colourType, int depth, bool interlaced)
{
    struct Pass {
        std::uint32_t left, top, across, down;
    };
    static constexpr Pass kWhole[] = {{0, 0, 1, 1}};
    static constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const std::uint64_t bitsPerPixel = std::uint64_t{1} * pngChannels(colourType) * depth;
    std::uint64_t total = 0;
    const Pass* passes = interlaced ? kAdam7 : kWhole;
    const int count = interlaced ? 7 : 1;
    for (int i = 0; i < count; ++i) {
        const Pass& pass = passes[i];
        if (width <= pass.left || height <= pass.top)
            continue; // an empty pass has no rows, not even their filter bytes
        const std::uint64_t columns = (width - pass.left + pass.across - 1) / pass.across;
        const std::uint64_t rows = (height - pass.top + pass.down - 1) / pass.down;
        total += product(rows, 1 + (columns * bitsPerPixel + 7) / 8);
        total = std::min(total, kSaturated);
    }
    return total;
}

// The longest zlib stream a deflate encoder writes for raw bytes: the two-byte
// header and four-byte checksum around the larger of stored blocks (five bytes
// for each block of up to 65535) and a block of fixed codes (at most nine bits a
// byte; some encoders write nothing else), with a few bytes to spare.
std::uint64_t pngLongestStream(std::uint64_t raw)
{
    const std::uint64_t stored = raw + 5 * (raw / 65535 + 1);
    const std::uint64_t fixed = raw + raw / 8 + 8;
    return std::max(stored, fixed) + 6 + 16;
}

// The chunks in order: IHDR first, then any, up to IEND, each wholly inside the
// file. SDL_image's PNG reader does not stop at the end of the file (a length
// pointing past it makes libpng parse the same stale bytes for ever), so a chunk
// that cannot be valid ends the walk with a refusal. The decoder reads the image
// data to the end of its zlib stream, however long, so that stream may hold no
// more bytes than the rows can need. The palette and its transparency are read
// as libpng keeps them; a tRNS chunk the format forbids (a second one, one after
// the image data or before the palette, one of another length than the colour
// type has, one for a picture with an alpha channel) is refused, since libpng
// would leave it out with only a warning.
std::string readPng(const std::uint8_t* data, std::size_t size, ImageHeader& header)
{
    std::size_t at = sizeof kPngSignature;
    std::size_t metadata = 0;
    std::uint64_t imageData = 0;
    bool interlaced = false, havePalette = false, haveTransparency = false, seenImageData = false;
    std::uint32_t width = 0, height = 0;
    std::fill(std::begin(header.pngPaletteAlpha), std::end(header.pngPaletteAlpha), std::uint8_t{255});
    for (int index = 0;; ++index) {
        const std::string where = "chunk " + std::to_string(index) + " at byte " + std::to_string(at);
        if (size - at < 12)
            return "damaged PNG file: the file ends at byte " + std::to_string(size) + " before its IEND chunk";
        const std::uint32_t length = bigEndian32(data + at);
        const std::uint8_t* type = data + at + 4;
        if (!isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2]) || !isLetter(type[3]))
            return "damaged PNG file: " + where + " has no valid type";
        if (length > kLargestPngValue || length > size - at - 12)
            return "damaged PNG file: " + where + " runs past the end of the file";
        const std::uint8_t* body = type + 4;
        const bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
        const bool isImageData = std::memcmp(type, "IDAT", 4) == 0;
        if (isHeader != (index == 0))
            return "damaged PNG file: " + where + (isHeader ? " repeats IHDR" : " comes before IHDR");
        if (isHeader) {
            if (length != 13)
                return "damaged PNG file: IHDR of " + std::to_string(length) + " bytes";
            width = bigEndian32(body);
            height = bigEndian32(body + 4);
            if (width == 0 || height == 0 || width > kLargestPngValue || height > kLargestPngValue)
                return "PNG image of " + sizeText(width, height) + " pixels";
            header.width = static_cast<int>(width);
            header.height = static_cast<int>(height);
            header.pngBitDepth = body[8];
            header.pngColourType = body[9];
            if (!pngDepthAllowed(header.pngColourType, header.pngBitDepth))
                return "damaged PNG file: colour type " + std::to_string(header.pngColourType) + " with " +
                       std::to_string(header.pngBitDepth) + "-bit samples";
            if (body[10] != 0 || body[11] != 0 || body[12] > 1)
                return "damaged PNG file: unknown compression, filter or interlace method";
            interlaced = body[12] == 1;
        } else if (isImageData) {
            if (header.pngColourType == 3 && !havePalette)
                return "damaged PNG file: " + where + " has image data before the palette";
            seenImageData = true;
            imageData += length;
        } else if (std::memcmp(type, "PLTE", 4) == 0 && header.pngColourType == 3) {
            if (havePalette || seenImageData)
                return "damaged PNG file: " + where + " is a palette out of place";
            if (length == 0 || length % 3 != 0 || length > 3 * 256)
                return "damaged PNG file: a palette of " + std::to_string(length) + " bytes";
            havePalette = true;
            // libpng keeps no more entries than the depth can index.
            header.pngPaletteEntries = std::min(static_cast<int>(length / 3), 1 << header.pngBitDepth);
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            const int colourType = header.pngColourType;
            if (haveTransparency)
                return "damaged PNG file: " + where + " is a second tRNS chunk";
            if (seenImageData || (colourType == 3 && !havePalette))
                return "damaged PNG file: " + where + " is a tRNS chunk out of place";
            const std::size_t expected = colourType == 0 ? 2 : colourType == 2 ? 6 : 0;
            if (colourType == 4 || colourType == 6 || (expected != 0 && length != expected) ||
                (colourType == 3 && (length == 0 || length > static_cast<std::uint32_t>(header.pngPaletteEntries))))
                return "damaged PNG file: a tRNS chunk of " + std::to_string(length) + " bytes for colour type " +
                       std::to_string(colourType);
            haveTransparency = true;
            if (colourType == 3) {
                std::copy(body, body + length, header.pngPaletteAlpha);
            } else {
                // A key for grey (one sample) or RGB (three).
                header.pngColourKey = true;
                header.keyRed = bigEndian16(body);
                if (colourType == 2) {
                    header.keyGreen = bigEndian16(body + 2);
                    header.keyBlue = bigEndian16(body + 4);
                }
            }
        } else if (std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0 ||
                   std::memcmp(type, "iCCP", 4) == 0) {
            metadata += length;
            if (metadata > kPngCompressedMetadataMaxBytes)
                return "PNG file with more than " + std::to_string(kPngCompressedMetadataMaxBytes) +
                       " bytes of compressed text and colour profiles";
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            if (header.pngColourType == 3 && !havePalette)
                return "damaged PNG file: a palette image without a palette";
            const std::uint64_t longest =
                pngLongestStream(pngRowBytes(width, height, header.pngColourType, header.pngBitDepth, interlaced));
            if (imageData > longest)
                return "PNG file of " + std::to_string(imageData) + " bytes of image data, more than the " +
                       std::to_string(longest) + " its " + sizeText(width, height) + " pixels can need";
            return "";
        }
        at += 12 + std::size_t{length};
    }
}

bool isFrameMarker(std::uint8_t marker)
{
    // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The markers in order up to EOI, stepping over each scan's entropy-coded data.
// A file cut short after its frame header is let through: the decoder fills the
// missing rows.
std::string readJpeg(const std::uint8_t* data, std::size_t size, ImageHeader& header)
{
    std::size_t at = 2; // after SOI
    bool haveFrame = false;
    int scans = 0;
    const std::string noFrame = "damaged JPEG file: no frame header";
    while (at < size) {
        if (data[at] != 0xFF)
            return "damaged JPEG file: no marker at byte " + std::to_string(at);
        while (at < size && data[at] == 0xFF) // fill bytes
            ++at;
        if (at == size)
            break;
        const std::uint8_t marker = data[at++];
        if (marker == 0xD9) // EOI
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // no length
        if (marker == 0x00 || marker == 0xD8)
            return "damaged JPEG file: marker " + std::to_string(marker) + " out of place at byte " +
                   std::to_string(at - 1);
        if (size - at < 2)
            break;
        const std::size_t length = bigEndian16(data + at);
        if (length < 2)
            return "damaged JPEG file: segment of " + std::to_string(length) + " bytes at byte " + std::to_string(at);
        if (length > size - at)
            break; // cut short
        const std::uint8_t* body = data + at + 2;
        const std::size_t bodyLength = length - 2;
        if (isFrameMarker(marker) && !haveFrame) {
            if (bodyLength < 6)
                return "damaged JPEG file: frame header of " + std::to_string(bodyLength) + " bytes";
            const int precision = body[0];
            header.height = bigEndian16(body + 1);
            header.width = bigEndian16(body + 3);
            header.jpegComponents = body[5];
            haveFrame = true;
            if (header.width == 0 || header.height == 0)
                return "JPEG frame of " + sizeText(header.width, header.height) + " pixels";
            if (precision != 8)
                return "JPEG of " + std::to_string(precision) + "-bit samples; only 8-bit ones are decoded";
        } else if (marker == 0xEE && scans == 0 && bodyLength >= 12 && std::memcmp(body, "Adobe", 5) == 0) {
            // libjpeg fixes the colour space from the last Adobe marker before the
            // first scan; one after it is read but changes nothing.
            header.jpegAdobeTransform = body[11];
        }
        at += length;
        if (marker == 0xDA) {
            if (!haveFrame)
                return noFrame;
            if (++scans > kJpegMaxScans)
                return "JPEG file of more than " + std::to_string(kJpegMaxScans) + " scans";
            // Entropy-coded data runs to the next marker other than a stuffed zero or
            // a restart marker.
            while (at + 1 < size &&
                   !(data[at] == 0xFF && data[at + 1] != 0x00 && !(data[at + 1] >= 0xD0 && data[at + 1] <= 0xD7)))
                ++at;
            if (at + 1 >= size)
                break;
        }
    }
    if (!haveFrame)
        return noFrame;
    switch (header.jpegComponents) {
    case 1:
    case 3: return "";
    case 4:
        // Four channels are CMYK or YCCK only by the Adobe marker; without it the
        // inks' convention is unknown and any picture made of them may be wrong.
        if (header.jpegAdobeTransform == 0 || header.jpegAdobeTransform == 2)
            return "";
        return header.jpegAdobeTransform < 0
                   ? "four-channel JPEG without an Adobe marker: its colours are unknown"
                   : "four-channel JPEG of unknown Adobe transform " + std::to_string(header.jpegAdobeTransform);
    default: return "JPEG of " + std::to_string(header.jpegComponents) + " components";
    }
}

// Run-length data as SDL_image's decoder reads it from the pixel offset: a count
// and a colour (two 4-bit ones alternating for RLE4), or an escape: 0 0 ends a
// row, 0 1 the picture, 0 2 dx dy moves, 0 n gives n pixels one by one (a byte
// or a nibble each), padded to an even number of bytes. Runs beyond the picture's
// edges are dropped one pixel at a time, so data that runs on keeps the decoder
// busy long after the picture is full: the pixels it writes and the bytes it
// reads are held to what the picture can need. Data that ends without its end
// marker is left to the decoder, which then fails.
std::string readRle(const std::uint8_t* data, std::size_t size, std::size_t at, bool rle8, std::int64_t width,
                    std::int64_t height)
{
    const std::uint64_t pixels = static_cast<std::uint64_t>(width + 1) * static_cast<std::uint64_t>(height);
    const std::uint64_t longest = product(pixels, kBmpRleMaxBytesPerPixel);
    const std::size_t start = at;
    std::uint64_t written = 0;
    const auto skip = [&](std::size_t bytes) { at = size - at < bytes ? size : at + bytes; };
    while (at < size) {
        const std::size_t command = at;
        const std::uint8_t count = data[at];
        if (count != 0) {
            written += count;
            skip(2);
        } else if (size - at < 2) {
            break;
        } else {
            const std::uint8_t escape = data[at + 1];
            skip(2);
            if (escape == 1)
                break;
            if (escape == 2) {
                skip(2);
            } else if (escape > 2) {
                written += escape;
                const std::size_t bytes = rle8 ? escape : (escape + 1) / 2;
                skip(bytes + (bytes & 1));
            }
        }
        if (written > pixels)
            return "BMP file whose run-length data writes more than the " + std::to_string(pixels) + " pixels its " +
                   sizeText(width, height) + " picture can take (at byte " + std::to_string(command) + ")";
        if (at - start > longest)
            return "BMP file of more than the " + std::to_string(longest) + " bytes of run-length data its " +
                   sizeText(width, height) + " pixels can need";
    }
    return "";
}

// The headers as SDL_image's decoder reads them, whatever size the info header
// declares: the core header's 16-bit fields, or the 40 bytes of the Windows one,
// then the channel masks for 15, 16 and 32 bits when the compression says bit
// fields or the pixels do not follow the headers at once (the decoder then reads
// masks there whatever the file means). The decoder takes a fourth mask as alpha
// for 32 bits, even from a 40-byte header that declares none (it then reads the
// first pixel), and gives a plain 32-bit file's fourth byte, unused and mostly 0,
// as alpha: here the channels are the ones the file declares.
std::string readBmp(const std::uint8_t* data, std::size_t size, ImageHeader& header)
{
    const std::string cutShort = "damaged BMP file: headers cut short";
    if (size < 26)
        return cutShort;
    const std::uint32_t pixelOffset = littleEndian32(data + 10);
    const std::uint32_t infoSize = littleEndian32(data + 14);
    std::int64_t width, height;
    int bitCount;
    std::uint32_t compression = 0;
    std::size_t fieldsEnd;
    if (infoSize == 12) { // the old core header: unsigned 16-bit sizes
        width = littleEndian16(data + 18);
        height = littleEndian16(data + 20);
        bitCount = littleEndian16(data + 24);
        fieldsEnd = 26;
    } else {
        if (infoSize < 16)
            return "damaged BMP file: info header of " + std::to_string(infoSize) + " bytes";
        if (size < 54)
            return cutShort;
        width = static_cast<std::int32_t>(littleEndian32(data + 18));
        height = static_cast<std::int32_t>(littleEndian32(data + 22));
        if (height < 0) // rows stored top-down
            height = -height;
        bitCount = littleEndian16(data + 28);
        compression = littleEndian32(data + 30);
        fieldsEnd = 54;
    }
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() ||
        height > std::numeric_limits<int>::max())
        return "BMP image of " + sizeText(width, height) + " pixels";
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    header.bmpBitCount = bitCount;
    header.bmpCompression = static_cast<int>(compression);
    // The compression first: a JPEG or PNG inside declares 0 bits per pixel.
    switch (compression) {
    case 0:
    case 1:
    case 2:
    case 3: break;
    case 4: return "BMP file of JPEG compression, which is not decoded";
    case 5: return "BMP file of PNG compression, which is not decoded";
    default: return "BMP file of unknown compression " + std::to_string(compression);
    }
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 15:
    case 16:
    case 24:
    case 32: break;
    default: return "BMP of " + std::to_string(bitCount) + " bits per pixel";
    }
    const std::string bits = std::to_string(bitCount) + "-bit pixels";
    if (compression == 1 && bitCount != 8)
        return "damaged BMP file: RLE8 compression of " + bits;
    if (compression == 2 && bitCount != 4)
        return "damaged BMP file: RLE4 compression of " + bits;
    if (compression == 3 && bitCount != 15 && bitCount != 16 && bitCount != 32)
        return "damaged BMP file: bit-field masks for " + bits;

    const bool masked = bitCount == 15 || bitCount == 16 || bitCount == 32;
    const bool decoderReadsMasks =
        masked && (compression == 3 || pixelOffset != static_cast<std::uint32_t>(14 + infoSize));
    if (decoderReadsMasks && size - fieldsEnd < (bitCount == 32 ? 16u : 12u))
        return cutShort;
    if (compression == 3) {
        header.bmpRedMask = littleEndian32(data + fieldsEnd);
        header.bmpGreenMask = littleEndian32(data + fieldsEnd + 4);
        header.bmpBlueMask = littleEndian32(data + fieldsEnd + 8);
        // Version 3 and later info headers (56 bytes or more) hold an alpha mask.
        if (bitCount == 32 && infoSize >= 56)
            header.bmpAlphaMask = littleEndian32(data + fieldsEnd + 12);
    } else if (bitCount == 15 || bitCount == 16) {
        header.bmpRedMask = 0x7C00;
        header.bmpGreenMask = 0x03E0;
        header.bmpBlueMask = 0x001F;
    } else if (bitCount == 24 || bitCount == 32) {
        header.bmpRedMask = 0xFF0000;
        header.bmpGreenMask = 0x00FF00;
        header.bmpBlueMask = 0x0000FF;
    }
    if (compression == 1 || compression == 2)
        return readRle(data, size, std::min<std::size_t>(pixelOffset, size), compression == 1, width, height);
    return "";
}

} // namespace

namespace {

std::string readAny(const std::uint8_t* data, std::size_t size, ImageHeader& header)
{
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) {
        header.format = ImageFormat::kPng;
        return readPng(data, size, header);
    }
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        header.format = ImageFormat::kJpeg;
        return readJpeg(data, size, header);
    }
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        header.format = ImageFormat::kBmp;
        return readBmp(data, size, header);
    }
    // Only JPEG, PNG and BMP go to a decoder: SDL_image's other decoders are not
    // safe on damaged files (its GIF decoder can loop for ever on one).
    return "not a JPEG, PNG or BMP file";
}

} // namespace

bool readImageHeader(const std::uint8_t* data, std::size_t size, ImageHeader& header)
{
    if (!data && size != 0)
        throw std::invalid_argument("readImageHeader: no data for " + std::to_string(size) + " bytes");
    header = ImageHeader{};
    std::string error = readAny(data, size, header);
    return error.empty() || detail::fail(std::move(error));
}

} // namespace orvane
