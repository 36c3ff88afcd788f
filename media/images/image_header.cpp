#include <orvane/images/image_header.h>

#include <cstring>
#include <limits>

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

// The chunks in order: IHDR first, then any, up to IEND, each wholly inside the
// file. SDL_image's PNG reader does not stop at the end of the file (a length
// pointing past it makes libpng parse the same stale bytes for ever), so a chunk
// that cannot be valid ends the walk with a refusal.
std::string readPng(const std::uint8_t* data, std::size_t size, ImageHeader& header)
{
    std::size_t at = sizeof kPngSignature;
    std::size_t metadata = 0;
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
        if (isHeader != (index == 0))
            return "damaged PNG file: " + where + (isHeader ? " repeats IHDR" : " comes before IHDR");
        if (isHeader) {
            if (length != 13)
                return "damaged PNG file: IHDR of " + std::to_string(length) + " bytes";
            const std::uint32_t width = bigEndian32(body), height = bigEndian32(body + 4);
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
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            // A key for grey (one sample) or RGB (three); a palette's tRNS holds alphas.
            if (header.pngColourType == 0 && length >= 2) {
                header.pngColourKey = true;
                header.keyRed = bigEndian16(body);
            } else if (header.pngColourType == 2 && length >= 6) {
                header.pngColourKey = true;
                header.keyRed = bigEndian16(body);
                header.keyGreen = bigEndian16(body + 2);
                header.keyBlue = bigEndian16(body + 4);
            }
        } else if (std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0 ||
                   std::memcmp(type, "iCCP", 4) == 0) {
            metadata += length;
            if (metadata > kPngCompressedMetadataMaxBytes)
                return "PNG file with more than " + std::to_string(kPngCompressedMetadataMaxBytes) +
                       " bytes of compressed text and colour profiles";
        } else if (std::memcmp(type, "IEND", 4) == 0) {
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
        } else if (marker == 0xEE && bodyLength >= 12 && std::memcmp(body, "Adobe", 5) == 0) {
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

std::string readBmp(const std::uint8_t* data, std::size_t size, ImageHeader& header)
{
    if (size < 26)
        return "damaged BMP file: headers cut short";
    const std::uint32_t infoSize = littleEndian32(data + 14);
    std::int64_t width, height;
    if (infoSize == 12) { // the old core header: unsigned 16-bit sizes
        width = littleEndian16(data + 18);
        height = littleEndian16(data + 20);
    } else {
        if (infoSize < 16 || size < 30)
            return "damaged BMP file: info header of " + std::to_string(infoSize) + " bytes";
        width = static_cast<std::int32_t>(littleEndian32(data + 18));
        height = static_cast<std::int32_t>(littleEndian32(data + 22));
        if (height < 0) // rows stored top-down
            height = -height;
    }
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() ||
        height > std::numeric_limits<int>::max())
        return "BMP image of " + sizeText(width, height) + " pixels";
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    return "";
}

} // namespace

std::string readImageHeader(const std::uint8_t* data, std::size_t size, ImageHeader& header)
{
    header = ImageHeader{};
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

} // namespace orvane
