// SPDX-License-Identifier: Zlib
#include <orvane/error.h>
#include <orvane/images/image_header.h>

#include "tests/support/media_writers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using namespace orvane;

namespace {

// readImageHeader's outcome as one value: "" when accepted, else lastError().
std::string headerError(const std::uint8_t* data, std::size_t size, ImageHeader& header)
{
    // On refusal the outcome is lastError(), the reason readImageHeader left for this thread.
    return readImageHeader(data, size, header) ? "" : lastError();
}

using Bytes = std::vector<std::uint8_t>;

// Appends bytes one by one (GCC 12 misreads a vector insert of a brace list as
// out of bounds).
void add(Bytes& b, std::initializer_list<std::uint8_t> bytes)
{
    for (std::uint8_t v : bytes)
        b.push_back(v);
}

// Writes big-endian, most significant byte first, as PNG lengths and sizes are stored.
void put32(Bytes& b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> shift));
}
// Writes little-endian, least significant byte first, as BMP header fields are stored.
void putLe32(Bytes& b, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        b.push_back(static_cast<std::uint8_t>(v >> shift));
}
void putText(Bytes& b, const char* text)
{
    // Copies the characters without the terminating null, so a four-letter type takes exactly four
    // bytes.
    for (; *text; ++text)
        b.push_back(static_cast<std::uint8_t>(*text));
}

// A PNG chunk: length, type, body of that many zero bytes (or the given one), and
// a CRC the check never reads.
void chunk(Bytes& b, const char* type, std::uint32_t length, const Bytes& body = {})
{
    put32(b, length);
    putText(b, type);
    for (std::uint32_t i = 0; i < length; ++i)
        b.push_back(i < body.size() ? body[i] : 0);
    // The CRC is written as zero.
    put32(b, 0);
}

// The result is the signature (8 bytes) and an IHDR chunk of 4+4+13+4 bytes, 33 in all, so the
// first chunk after it starts at byte 33, the offset many refusals name. Width sits at bytes
// 16–19, height at 20–23, depth at 24, colour type at 25 and interlace at 28.
Bytes pngStart(std::uint32_t width, std::uint32_t height, int depth = 8, int colourType = 6)
{
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    add(ihdr, {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colourType), 0, 0, 0});
    chunk(b, "IHDR", 13, ihdr);
    return b;
}

Bytes png(std::uint32_t width, std::uint32_t height, const std::vector<std::pair<const char*, std::uint32_t>>& extra)
{
    // This PNG is always 8-bit RGBA (colour type 6); each extra chunk gets a zero body, then come
    // a 2-byte IDAT and IEND.
    Bytes b = pngStart(width, height);
    for (const auto& [type, length] : extra)
        chunk(b, type, length);
    chunk(b, "IDAT", 2);
    chunk(b, "IEND", 0);
    return b;
}

// A PNG of the given colour type and depth with the chunks given in order, then
// IEND.
Bytes pngWith(std::uint32_t width, std::uint32_t height, int depth, int colourType,
              const std::vector<std::pair<const char*, Bytes>>& chunks, int interlace = 0)
{
    Bytes b = pngStart(width, height, depth, colourType);
    // Byte 28 is IHDR's interlace method; 1 asks for Adam7.
    b[28] = static_cast<std::uint8_t>(interlace);
    for (const auto& [type, body] : chunks)
        chunk(b, type, static_cast<std::uint32_t>(body.size()), body);
    chunk(b, "IEND", 0);
    return b;
}

// A JPEG: SOI, the segments given as (marker, body), then an entropy-coded scan per
// SOS and EOI unless cut.
Bytes jpeg(const std::vector<std::pair<std::uint8_t, Bytes>>& segments, bool end = true)
{
    // SOI starts the file; EOI (FF D9) is appended only when end is true, so a file can be cut
    // inside its scan.
    Bytes b = {0xFF, 0xD8};
    for (const auto& [marker, body] : segments) {
        // A segment's length field counts its own two bytes, hence body.size()+2, written
        // big-endian.
        add(b, {0xFF, marker, static_cast<std::uint8_t>((body.size() + 2) >> 8),
                static_cast<std::uint8_t>(body.size() + 2)});
        b.insert(b.end(), body.begin(), body.end());
        if (marker == 0xDA) // scan data with a stuffed zero and a restart marker
            add(b, {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56});
    }
    if (end)
        add(b, {0xFF, 0xD9});
    return b;
}

Bytes frame(int precision, int width, int height, int components)
{
    // Frame header body: precision, height, then width, both 16-bit big-endian, then the component
    // count, then per component an id from 1, sampling 0x11 and table 0.
    Bytes body = {static_cast<std::uint8_t>(precision), static_cast<std::uint8_t>(height >> 8),
                  static_cast<std::uint8_t>(height),    static_cast<std::uint8_t>(width >> 8),
                  static_cast<std::uint8_t>(width),     static_cast<std::uint8_t>(components)};
    for (int i = 0; i < components; ++i)
        add(body, {static_cast<std::uint8_t>(i + 1), 0x11, 0});
    return body;
}

Bytes adobe(int transform)
{
    Bytes body;
    putText(body, "Adobe");
    // The last byte is the transform value that the reader keeps as jpegAdobeTransform.
    add(body, {0, 100, 0, 0, 0, 0, static_cast<std::uint8_t>(transform)});
    return body;
}

// One scan header, used for every SOS segment the builders write.
const Bytes kScan = {1, 1, 0, 0, 63, 0};

Bytes bmp(std::uint32_t infoSize, std::int32_t width, std::int32_t height)
{
    // File header: "BM", a file size of 64, a reserved zero and a pixel offset of 54, then the
    // info header size.
    Bytes b = {'B', 'M'};
    putLe32(b, 64);
    putLe32(b, 0);
    putLe32(b, 54);
    putLe32(b, infoSize);
    // A 12-byte core header stores 16-bit width and height; a larger header stores 32-bit signed
    // ones, so a negative height means top-down rows.
    if (infoSize == 12) {
        add(b, {static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8), 1, 0, 24, 0});
    } else {
        putLe32(b, static_cast<std::uint32_t>(width));
        putLe32(b, static_cast<std::uint32_t>(height));
        // Planes 1, 24 bits per pixel, compression 0.
        add(b, {1, 0, 24, 0, 0, 0, 0, 0});
    }
    // The file is padded with zeros to the 64 bytes it declares.
    b.resize(64, 0);
    return b;
}

struct HeaderCase {
    const char* name;
    Bytes bytes;
    const char* refusal; // start of the reason, or "" when accepted
    int width, height;   // declared, when accepted
};

std::vector<HeaderCase> headerCases()
{
    // Worked numbers: zTXt, iCCP and iTXt of 8000+8000+384 make exactly the 16384-byte budget,
    // tEXt is not counted, and 385 goes one over. After a 6-byte tRNS (18 bytes as a chunk) the
    // next chunk starts at 33+18 = 51, and after a 2-byte IDAT it starts at 47. A 6-byte PLTE
    // holds 2 entries, so 3 alphas are too many; 2-bit depth indexes 4 entries, so 5 alphas are
    // refused though 6 are present. A grey key takes 2 bytes and RGBA takes none. A BMP height of
    // INT32_MIN is refused as 2147483648 high.
    std::vector<HeaderCase> cases = {
        {"PNG", png(244, 218, {}), "", 244, 218},
        {"PNG of the largest size", png(0x7FFFFFFF, 1, {}), "", 0x7FFFFFFF, 1},
        {"PNG with a zero width", png(0, 5, {}), "PNG image of 0x5 pixels", 0, 0},
        {"PNG beyond 2^31-1 high", png(1, 0x80000000u, {}), "PNG image of 1x2147483648 pixels", 0, 0},
        {"PNG with compressed text and a profile within the budget",
         png(4, 4, {{"zTXt", 8000}, {"iCCP", 8000}, {"iTXt", 384}, {"tEXt", 100000}}), "", 4, 4},
        {"PNG with compressed text one byte over the budget",
         png(4, 4, {{"zTXt", 8000}, {"iCCP", 8000}, {"iTXt", 385}}),
         "PNG file with more than 16384 bytes of compressed text and colour profiles", 0, 0},
        {"PNG with no IEND", pngStart(4, 4), "damaged PNG file: the file ends at byte 33 before its IEND chunk", 0, 0},
        {"PNG chunk with a digit in its type", png(4, 4, {{"zT1t", 4}}),
         "damaged PNG file: chunk 1 at byte 33 has no valid type", 0, 0},
        {"PNG chunk longer than 2^31-1", png(4, 4, {{"tEXt", 0}}), "damaged PNG file: chunk 1 at byte 33 runs past", 0,
         0},
        {"PNG of colour type 2 with 4-bit samples", png(4, 4, {}), "damaged PNG file: colour type 2 with 4-bit", 0, 0},
        {"PNG whose image data is as long as its rows can need", pngWith(1, 1, 8, 6, {{"IDAT", Bytes(35)}}), "", 1, 1},
        {"PNG whose image data runs on past what its rows can need",
         pngWith(1, 1, 8, 6, {{"IDAT", Bytes(35)}, {"IDAT", Bytes(1)}}),
         "PNG file of 36 bytes of image data, more than the 35 its 1x1 pixels can need", 0, 0},
        // 3x3 RGBA: rows of 39 bytes with their filter bytes, 42 in Adam7's passes.
        {"interlaced PNG with image data for its passes", pngWith(3, 3, 8, 6, {{"IDAT", Bytes(77)}}, 1), "", 3, 3},
        {"PNG with the same image data uninterlaced", pngWith(3, 3, 8, 6, {{"IDAT", Bytes(77)}}),
         "PNG file of 77 bytes of image data, more than the 73", 0, 0},
        {"palette PNG", pngWith(4, 4, 8, 3, {{"PLTE", Bytes(6)}, {"tRNS", Bytes(2)}, {"IDAT", Bytes(2)}}), "", 4, 4},
        {"palette PNG without its palette", pngWith(4, 4, 8, 3, {{"IDAT", Bytes(2)}}),
         "damaged PNG file: chunk 1 at byte 33 has image data before the palette", 0, 0},
        {"PNG with a second tRNS", pngWith(4, 4, 8, 2, {{"tRNS", Bytes(6)}, {"tRNS", Bytes(6)}, {"IDAT", Bytes(2)}}),
         "damaged PNG file: chunk 2 at byte 51 is a second tRNS chunk", 0, 0},
        {"PNG with tRNS after its image data", pngWith(4, 4, 8, 0, {{"IDAT", Bytes(2)}, {"tRNS", Bytes(2)}}),
         "damaged PNG file: chunk 2 at byte 47 is a tRNS chunk out of place", 0, 0},
        {"palette PNG with tRNS before its palette",
         pngWith(4, 4, 8, 3, {{"tRNS", Bytes(2)}, {"PLTE", Bytes(6)}, {"IDAT", Bytes(2)}}),
         "damaged PNG file: chunk 1 at byte 33 is a tRNS chunk out of place", 0, 0},
        {"palette PNG with more alphas than entries",
         pngWith(4, 4, 8, 3, {{"PLTE", Bytes(6)}, {"tRNS", Bytes(3)}, {"IDAT", Bytes(2)}}),
         "damaged PNG file: a tRNS chunk of 3 bytes for colour type 3", 0, 0},
        {"2-bit palette PNG with alphas for more entries than it can index",
         pngWith(4, 4, 2, 3, {{"PLTE", Bytes(18)}, {"tRNS", Bytes(5)}, {"IDAT", Bytes(2)}}),
         "damaged PNG file: a tRNS chunk of 5 bytes for colour type 3", 0, 0},
        {"grey PNG with a key of 4 bytes", pngWith(4, 4, 8, 0, {{"tRNS", Bytes(4)}, {"IDAT", Bytes(2)}}),
         "damaged PNG file: a tRNS chunk of 4 bytes for colour type 0", 0, 0},
        {"RGBA PNG with tRNS", pngWith(4, 4, 8, 6, {{"tRNS", Bytes(6)}, {"IDAT", Bytes(2)}}),
         "damaged PNG file: a tRNS chunk of 6 bytes for colour type 6", 0, 0},
        {"JPEG", jpeg({{0xC0, frame(8, 1024, 512, 3)}, {0xDA, kScan}}), "", 1024, 512},
        {"progressive JPEG", jpeg({{0xC2, frame(8, 32, 16, 1)}, {0xDA, kScan}, {0xDA, kScan}}), "", 32, 16},
        {"JPEG cut short in its scan", jpeg({{0xC0, frame(8, 1024, 65500, 3)}, {0xDA, kScan}}, false), "", 1024, 65500},
        {"JPEG cut short before its frame header", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F'},
         "damaged JPEG file: no frame header", 0, 0},
        {"JPEG whose height comes later (DNL)", jpeg({{0xC0, frame(8, 1024, 0, 3)}, {0xDA, kScan}}),
         "JPEG frame of 1024x0 pixels", 0, 0},
        {"JPEG of 12-bit samples", jpeg({{0xC1, frame(12, 64, 64, 3)}, {0xDA, kScan}}), "JPEG of 12-bit samples", 0, 0},
        {"CMYK JPEG with its Adobe marker", jpeg({{0xEE, adobe(0)}, {0xC0, frame(8, 8, 8, 4)}, {0xDA, kScan}}), "", 8,
         8},
        {"YCCK JPEG", jpeg({{0xEE, adobe(2)}, {0xC0, frame(8, 8, 8, 4)}, {0xDA, kScan}}), "", 8, 8},
        {"four-channel JPEG without an Adobe marker", jpeg({{0xC0, frame(8, 8, 8, 4)}, {0xDA, kScan}}),
         "four-channel JPEG without an Adobe marker", 0, 0},
        {"JPEG of two components", jpeg({{0xC0, frame(8, 8, 8, 2)}, {0xDA, kScan}}), "JPEG of 2 components", 0, 0},
        // The decoder has fixed the colour space by its first scan.
        {"four-channel JPEG with its Adobe marker after the first scan",
         jpeg({{0xC2, frame(8, 8, 8, 4)}, {0xDA, kScan}, {0xEE, adobe(2)}, {0xDA, kScan}}),
         "four-channel JPEG without an Adobe marker", 0, 0},
        {"YCCK JPEG with an unknown transform after the first scan",
         jpeg({{0xEE, adobe(2)}, {0xC2, frame(8, 8, 8, 4)}, {0xDA, kScan}, {0xEE, adobe(7)}, {0xDA, kScan}}), "", 8, 8},
        {"JPEG with a segment shorter than its length field", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01},
         "damaged JPEG file: segment of 1 bytes", 0, 0},
        {"BMP", bmp(40, 1024, 512), "", 1024, 512},
        {"BMP stored top-down", bmp(40, 16, -8), "", 16, 8},
        {"BMP with the old core header", bmp(12, 300, 200), "", 300, 200},
        {"BMP of the lowest height", bmp(40, 4, INT32_MIN), "BMP image of 4x2147483648 pixels", 0, 0},
        {"BMP of width 0", bmp(40, 0, 4), "BMP image of 0x4 pixels", 0, 0},
        {"BMP of PNG compression", fixtures::bmpBytes({4, 4, 40, 0, 5, {}, {}, {}, Bytes(64)}),
         "BMP file of PNG compression, which is not decoded", 0, 0},
        {"BMP of JPEG compression", fixtures::bmpBytes({4, 4, 40, 0, 4, {}, {}, {}, Bytes(64)}),
         "BMP file of JPEG compression, which is not decoded", 0, 0},
        {"BMP of alpha bit fields (6)",
         fixtures::bmpBytes({4, 4, 40, 32, 6, {}, {0xFF, 0xFF00, 0xFF0000, 0}, {}, Bytes(64)}),
         "BMP file of unknown compression 6", 0, 0},
        {"BMP of 2 bits per pixel", fixtures::bmpBytes({4, 4, 40, 2, 0, {}, {}, {}, Bytes(16)}),
         "BMP of 2 bits per pixel", 0, 0},
        {"BMP of RLE8 compression of 24-bit pixels", fixtures::bmpBytes({4, 4, 40, 24, 1, {}, {}, {}, {0, 1}}),
         "damaged BMP file: RLE8 compression of 24-bit pixels", 0, 0},
        {"32-bit BMP of bit fields cut before its masks",
         fixtures::bmpBytes({1, 1, 40, 32, 3, {}, {0xFF, 0xFF00}, {}, {}}), "damaged BMP file: headers cut short", 0,
         0},
        // 2x2 RLE8: at most 3 pixels a row written, 4 bytes a pixel of them read.
        {"RLE8 BMP writing as many pixels as it may", fixtures::bmpBytes({2, 2, 40, 8, 1, {}, {}, {}, {6, 1, 0, 1}}),
         "", 2, 2},
        {"RLE8 BMP writing one pixel more", fixtures::bmpBytes({2, 2, 40, 8, 1, {}, {}, {}, {6, 1, 1, 1, 0, 1}}),
         "BMP file whose run-length data writes more than the 6 pixels its 2x2 picture can take (at byte 56)", 0, 0},
        {"RLE4 BMP of moves that go nowhere",
         fixtures::bmpBytes({2, 2, 40, 4, 2, {}, {}, {}, {0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0,
                                                          0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1}}),
         "BMP file of more than the 24 bytes of run-length data its 2x2 pixels can need", 0, 0},
        {"RLE BMP without its end marker (the decoder fails)", fixtures::bmpBytes({2, 2, 40, 8, 1, {}, {}, {}, {2, 1}}),
         "", 2, 2},
        {"GIF", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "not a JPEG, PNG or BMP file", 0, 0},
        {"nothing", Bytes{}, "not a JPEG, PNG or BMP file", 0, 0},
    };
    // Patch in what the builders cannot say: a 2^31 length, a 4-bit RGB header.
    for (HeaderCase& c : cases) {
        // c.bytes[33] is the high byte of the first extra chunk's length, so its declared 0
        // becomes 0x80000000, 2^31.
        if (std::string(c.name) == "PNG chunk longer than 2^31-1")
            c.bytes[33] = 0x80;
        // Bytes 24 and 25 are IHDR's depth and colour type, which png() always writes as 8 and 6.
        if (std::string(c.name) == "PNG of colour type 2 with 4-bit samples") {
            c.bytes[24] = 4;
            c.bytes[25] = 2;
        }
    }
    // Scans beyond the limit: each makes the decoder pass over the whole image.
    std::vector<std::pair<std::uint8_t, Bytes>> manyScans = {{0xC2, frame(8, 8, 8, 1)}};
    // Exactly kJpegMaxScans scans are accepted and one more is refused; the refusal states the
    // limit as 64.
    for (int i = 0; i < kJpegMaxScans; ++i)
        manyScans.push_back({0xDA, kScan});
    cases.push_back({"JPEG of the most scans", jpeg(manyScans), "", 8, 8});
    // The same list is reused, so this case has exactly one scan more than the last.
    manyScans.push_back({0xDA, kScan});
    cases.push_back({"JPEG of one scan too many", jpeg(manyScans), "JPEG file of more than 64 scans", 0, 0});
    return cases;
}

TEST(ImageHeader, DeclaredSizeOrTheReasonForRefusal)
{
    // Accepted cases must report their declared size; refused ones are matched on the start of the
    // reason.
    for (const HeaderCase& c : headerCases()) {
        ImageHeader header;
        const std::string error = headerError(c.bytes.data(), c.bytes.size(), header);
        // An empty refusal string marks a case expected to be accepted.
        if (*c.refusal == '\0') {
            EXPECT_EQ(error, "") << c.name;
            EXPECT_EQ(header.width, c.width) << c.name;
            EXPECT_EQ(header.height, c.height) << c.name;
        } else {
            EXPECT_EQ(error.rfind(c.refusal, 0), 0u) << c.name << ": " << error;
        }
    }
}

TEST(ImageHeader, EveryPrefixOfAValidFileIsRefusedOrReadSafely)
{
    // Cut anywhere, a file must never be read past its end (the sanitizer build
    // catches a stray read) and a PNG never let through without its IEND.
    for (const HeaderCase& c : headerCases()) {
        for (std::size_t size = 0; size < c.bytes.size(); ++size) {
            // Prefix lengths run from 0 up to one short of the whole file.
            const Bytes prefix(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(size));
            ImageHeader header;
            const std::string error = headerError(prefix.data(), prefix.size(), header);
            // Every prefix lacks at least the last byte of IEND's CRC, so anything the reader took
            // for a PNG must still be refused.
            if (header.format == ImageFormat::kPng) {
                EXPECT_NE(error, "") << c.name << " cut to " << size;
            }
        }
    }
}

TEST(ImageHeader, PngColourKeysAreReadAtTheirDepth)
{
    // This is a 16-bit RGB PNG, so tRNS holds three 16-bit big-endian samples, read below as
    // 0x0A01, 0x1402 and 0x1E03.
    Bytes b = pngStart(2, 1, 16, 2);
    chunk(b, "tRNS", 6, Bytes{0x0A, 0x01, 0x14, 0x02, 0x1E, 0x03});
    chunk(b, "IDAT", 2);
    chunk(b, "IEND", 0);
    ImageHeader header;
    ASSERT_EQ(headerError(b.data(), b.size(), header), "");
    EXPECT_TRUE(header.pngColourKey);
    EXPECT_EQ(header.pngBitDepth, 16);
    EXPECT_EQ(header.keyRed, 0x0A01);
    EXPECT_EQ(header.keyGreen, 0x1402);
    EXPECT_EQ(header.keyBlue, 0x1E03);
}

// What the decoder will read besides the size: a palette's alphas, a JPEG's
// colour transform and a BMP's declared channels.
TEST(ImageHeader, FieldsAreReadWhereTheDecoderReadsThem)
{
    // One header is reused across all cases, so each accepted read must set every field checked.
    ImageHeader header;
    // PLTE of 18 bytes gives 6 entries; tRNS gives alphas 0 and 128 for the first two.
    Bytes palette = pngWith(4, 4, 2, 3, {{"PLTE", Bytes(3 * 6)}, {"tRNS", Bytes{0, 128}}, {"IDAT", Bytes(2)}});
    ASSERT_EQ(headerError(palette.data(), palette.size(), header), "");
    EXPECT_EQ(header.pngPaletteEntries, 4); // 2 bits index four of the six
    EXPECT_EQ(header.pngPaletteAlpha[0], 0);
    EXPECT_EQ(header.pngPaletteAlpha[1], 128);
    // Entries given no alpha by tRNS read as 255, up to index 255.
    EXPECT_EQ(header.pngPaletteAlpha[2], 255);
    EXPECT_EQ(header.pngPaletteAlpha[255], 255);
    EXPECT_FALSE(header.pngColourKey);

    // Two Adobe markers come before the frame and one after the only scan; the transform taken is
    // 2, from the last one before that scan.
    const Bytes ycck =
        jpeg({{0xEE, adobe(0)}, {0xEE, adobe(2)}, {0xC2, frame(8, 8, 8, 4)}, {0xDA, kScan}, {0xEE, adobe(0)}});
    ASSERT_EQ(headerError(ycck.data(), ycck.size(), header), "");
    EXPECT_EQ(header.jpegAdobeTransform, 2); // the last before the first scan

    struct Masks {
        const char* name;
        fixtures::BmpPicture picture;
        std::uint32_t red, green, blue, alpha;
    };
    // When masks are not taken from the file, the defaults below apply: 0xFF0000, 0xFF00, 0xFF for
    // 32-bit, 0x7C00, 0x3E0, 0x1F for 16-bit, and zeros for a palette. A version 5 header's masks
    // are ignored under compression 0, and only the version 3 header supplies an alpha mask.
    const Masks cases[] = {
        {"32-bit plain", {1, 1, 40, 32, 0, {}, {}, {}, Bytes(4)}, 0xFF0000, 0xFF00, 0xFF, 0},
        {"32-bit bit fields, 40-byte header, a pixel after the masks",
         {1, 1, 40, 32, 3, {}, {0xFF, 0xFF00, 0xFF0000}, {}, {0, 0, 0, 0xFF}},
         0xFF,
         0xFF00,
         0xFF0000,
         0},
        {"32-bit bit fields, version 3 header",
         {1, 1, 56, 32, 3, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {}, {}, Bytes(4)},
         0xFF,
         0xFF00,
         0xFF0000,
         0xFF000000},
        {"32-bit plain, version 5 header with masks",
         {1, 1, 124, 32, 0, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {}, {}, Bytes(4)},
         0xFF0000,
         0xFF00,
         0xFF,
         0},
        {"16-bit plain", {1, 1, 40, 16, 0, {}, {}, {}, Bytes(4)}, 0x7C00, 0x3E0, 0x1F, 0},
        {"16-bit bit fields", {1, 1, 40, 16, 3, {}, {0xF800, 0x7E0, 0x1F}, {}, Bytes(4)}, 0xF800, 0x7E0, 0x1F, 0},
        {"8-bit palette", {1, 1, 40, 8, 0, {}, {}, Bytes(8), Bytes(4)}, 0, 0, 0, 0},
    };
    for (const Masks& c : cases) {
        const Bytes bytes = fixtures::bmpBytes(c.picture);
        // ASSERT stops at the first refused case, since the checks after it would read a header
        // left over from an earlier case.
        ASSERT_EQ(headerError(bytes.data(), bytes.size(), header), "") << c.name;
        // The bit count the reader reports must be the one the picture declares.
        EXPECT_EQ(header.bmpBitCount, c.picture.bitCount) << c.name;
        EXPECT_EQ(header.bmpRedMask, c.red) << c.name;
        EXPECT_EQ(header.bmpGreenMask, c.green) << c.name;
        EXPECT_EQ(header.bmpBlueMask, c.blue) << c.name;
        EXPECT_EQ(header.bmpAlphaMask, c.alpha) << c.name;
    }
}

} // namespace
