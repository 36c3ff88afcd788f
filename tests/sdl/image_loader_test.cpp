// SPDX-License-Identifier: Zlib
#include <orvane/images/image_loader.h>

#include <orvane/error.h>
#include <orvane/images/media_file.h>

#include "tests/support/fixtures.h"
#include "tests/support/media_writers.h"
#include <orvane/images/png_file.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace orvane;

namespace {

struct Masks {
    Uint32 r, g, b, a;
};
constexpr Masks kRedFirst24{0x0000FF, 0x00FF00, 0xFF0000, 0};
constexpr Masks kRedFirst32{0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
constexpr Masks kBlueFirst24{0xFF0000, 0x00FF00, 0x0000FF, 0};
constexpr Masks kBlueFirst32{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
constexpr Masks kRgb565{0xF800, 0x07E0, 0x001F, 0};
constexpr Masks kArgb1555{0x7C00, 0x03E0, 0x001F, 0x8000};
constexpr Masks kNone{0, 0, 0, 0};

struct ConversionCase {
    const char* name;
    int depth;
    Masks masks;
    int width, height, pitch;
    std::vector<Uint8> bytes; // the surface's memory, pitch bytes a row
    std::vector<Pixel> expected;
};

// Each case lays out surface memory byte by byte and names the words it must give.
const ConversionCase kConversions[] = {
    {"8-bit byte becomes grey level and alpha",
     8,
     kNone,
     3,
     1,
     4,
     {0x5A, 0x00, 0xFF, 0x77},
     {0x5A5A5A5A, 0x00000000, 0xFFFFFFFF}},
    {"24-bit red-first is opaque, bytes in order", 24, kRedFirst24, 1, 1, 4, {0x12, 0x34, 0x56, 0x99}, {0xFF123456}},
    {"24-bit padded pitch skips the row tail",
     24,
     kRedFirst24,
     2,
     2,
     8,
     {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0xEE, 0xEE, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xEE, 0xEE},
     {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC}},
    {"32-bit red-first takes alpha from the fourth byte",
     32,
     kRedFirst32,
     2,
     1,
     8,
     {0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0x00, 0x00},
     {0x78123456, 0x00000000}},
    {"24-bit blue-first is read by its masks", 24, kBlueFirst24, 1, 1, 4, {0x56, 0x34, 0x12, 0x00}, {0xFF123456}},
    {"32-bit blue-first keeps its alpha", 32, kBlueFirst32, 1, 1, 4, {0x56, 0x34, 0x12, 0x80}, {0x80123456}},
    {"16-bit 565 widens each channel to full scale",
     16,
     kRgb565,
     3,
     1,
     6,
     {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00},
     {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
    {"15-bit with a one-bit alpha", 16, kArgb1555, 2, 1, 4, {0xFF, 0xFF, 0xFF, 0x7F}, {0xFFFFFFFF, 0x00FFFFFF}},
    // 16 of 31 is 131.6 of 255, 32 of 63 is 129.5: the nearest levels, not the ones below.
    {"16-bit 565 mid levels round to the nearest 8-bit level", 16, kRgb565, 1, 1, 2, {0x10, 0x84}, {0xFF848284}},
    {"a surface of width 0 reads nothing", 24, kRedFirst24, 0, 3, 0, {}, {}},
    {"a surface of height 0 reads nothing", 32, kRedFirst32, 3, 0, 12, {}, {}},
};

TEST(ImageConversion, EachDepthAndLayoutGivesItsWords)
{
    for (const ConversionCase& c : kConversions) {
        std::vector<Uint8> memory = c.bytes;
        memory.resize(memory.size() + 16, 0xEE); // room SDL may assume; never read
        SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(memory.data(), c.width, c.height, c.depth, c.pitch, c.masks.r,
                                                        c.masks.g, c.masks.b, c.masks.a);
        ASSERT_NE(surface, nullptr) << c.name;
        std::unique_ptr<Image> image = imageFromSurface(*surface);
        ASSERT_NE(image, nullptr) << c.name << ": " << lastError();
        EXPECT_EQ(image->width, c.width) << c.name;
        EXPECT_EQ(image->height, c.height) << c.name;
        const std::vector<Pixel> actual(image->pixels, image->pixels + c.expected.size());
        EXPECT_EQ(actual, c.expected) << c.name;
        SDL_FreeSurface(surface);
    }
}

TEST(ImageConversion, RefusesSurfacesItCannotRead)
{
    Uint8 memory[64] = {};
    // Rows shorter than their pixels: reading them would run past the memory. (Made
    // from a sound surface, since some SDL builds refuse to create such a one.)
    SDL_Surface* shortRows = SDL_CreateRGBSurfaceFrom(memory, 4, 2, 32, 16, 0xFF, 0xFF00, 0xFF0000, 0);
    ASSERT_NE(shortRows, nullptr);
    shortRows->pitch = 8;
    EXPECT_EQ(imageFromSurface(*shortRows), nullptr);
    EXPECT_NE(std::string(lastError()).find("rows"), std::string::npos) << lastError();
    shortRows->pitch = 16;
    SDL_FreeSurface(shortRows);

    SDL_Surface* packedBits = SDL_CreateRGBSurfaceFrom(memory, 8, 2, 1, 1, 0, 0, 0, 0);
    ASSERT_NE(packedBits, nullptr);
    EXPECT_EQ(imageFromSurface(*packedBits), nullptr);
    EXPECT_NE(std::string(lastError()).find("depth"), std::string::npos) << lastError();
    SDL_FreeSurface(packedBits);
}

struct LoadImageTest : testing::Test {
    fixtures::TempDir dir;
};

// Loads the file at path and expects exactly the words expected, row by row.
void expectLoadsAs(const std::filesystem::path& path, const char* name, const std::vector<Pixel>& expected)
{
    std::unique_ptr<Image> image = loadImage(path.c_str());
    ASSERT_NE(image, nullptr) << name << ": " << lastError();
    ASSERT_EQ(image->width * image->height, static_cast<int>(expected.size())) << name;
    EXPECT_EQ(std::vector<Pixel>(image->pixels, image->pixels + expected.size()), expected) << name;
}

TEST_F(LoadImageTest, MissingFileGivesNullAndPrintsNothing)
{
    const std::string path = (dir.path / "absent.png").string();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadImage(path.c_str()), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(std::string(lastError()).find("No such file"), std::string::npos) << lastError();
}

TEST_F(LoadImageTest, UndecodableFileGivesNull)
{
    const auto path = dir.path / "noise.jpg";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("this is not an image at all", file);
    std::fclose(file);
    EXPECT_EQ(loadImage(path.c_str()), nullptr);
}

TEST_F(LoadImageTest, PngKeepsColoursAndAlpha)
{
    Image source(3, 2);
    const Pixel words[6] = {0xFF112233, 0x00FFFFFF, 0x01000000, 0x80ABCDEF, 0xFF000000, 0x7F7F7F7F};
    std::memcpy(source.pixels, words, sizeof words);
    const auto path = dir.path / "fixture.png";
    ASSERT_TRUE(savePng(source, path.c_str())) << lastError();
    std::unique_ptr<Image> image = loadImage(path.c_str());
    ASSERT_NE(image, nullptr) << lastError();
    ASSERT_EQ(image->width, 3);
    ASSERT_EQ(image->height, 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(image->pixels[i], words[i]) << "pixel " << i;
}

TEST_F(LoadImageTest, BlueFirstBmpComesOutWithTheRightColours)
{
    fixtures::SdlVideo sdl;
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    ASSERT_NE(surface, nullptr);
    Uint8* row = static_cast<Uint8*>(surface->pixels);
    const Uint8 layout[6] = {0x56, 0x34, 0x12, 0x00, 0x00, 0xFF}; // blue, green, red in memory
    std::memcpy(row, layout, 6);
    const auto path = dir.path / "fixture.bmp";
    ASSERT_EQ(SDL_SaveBMP(surface, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(surface);

    std::unique_ptr<Image> image = loadImage(path.c_str());
    ASSERT_NE(image, nullptr) << lastError();
    EXPECT_EQ(image->pixels[0], 0xFF123456u);
    EXPECT_EQ(image->pixels[1], 0xFFFF0000u);
}

// Forms SDL_image hands over with other colours than its surface format says:
// colour keys (kept as a colour key, truncated for 16 bits, or for grey as a
// grey+alpha pair labelled red and green); grey without a key keeps the 8-bit rule.
struct KeyedCase {
    const char* name;
    fixtures::PngPicture picture;
    std::vector<Pixel> expected;
};

TEST_F(LoadImageTest, ColourKeysBecomeAlphaZeroAndGreyStaysGrey)
{
    const KeyedCase cases[] = {
        {"RGB 8-bit key", {2, 1, 2, 8, {10, 20, 30, 40, 50, 60}, {{10, 20, 30}}, {}}, {0x000A141E, 0xFF28323C}},
        // Only the top 8 bits of each sample survive the decoder: the key is matched on them.
        {"RGB 16-bit key",
         {3,
          1,
          2,
          16,
          {0x0A01, 0x1402, 0x1E03, 0x0A00, 0x1400, 0x1E00, 0x0B00, 0x1400, 0x1E00},
          {{0x0A01, 0x1402, 0x1E03}},
          {}},
         {0x000A141E, 0x000A141E, 0xFF0B141E}},
        {"grey 8-bit key", {2, 1, 0, 8, {77, 200}, {{77}}, {}}, {0x004D4D4D, 0xFFC8C8C8}},
        // Grey keys are turned into alpha at full depth: exact.
        {"grey 16-bit key", {2, 1, 0, 16, {0x4D01, 0x4D00}, {{0x4D01}}, {}}, {0x004D4D4D, 0xFF4D4D4D}},
        {"grey 2-bit key", {4, 1, 0, 2, {0, 1, 2, 3}, {{1}}, {}}, {0xFF000000, 0x00555555, 0xFFAAAAAA, 0xFFFFFFFF}},
        {"grey with alpha", {2, 1, 4, 8, {77, 0, 200, 255}, {}, {}}, {0x004D4D4D, 0xFFC8C8C8}},
        {"grey 16-bit with alpha", {1, 1, 4, 16, {0x8000, 0x4000}, {}, {}}, {0x40808080}},
        {"grey 8-bit without a key", {2, 1, 0, 8, {77, 200}, {}, {}}, {0x4D4D4D4D, 0xC8C8C8C8}},
    };
    for (const KeyedCase& c : cases) {
        const auto path = dir.path / "keyed.png";
        fixtures::writePngFile(path, c.picture);
        expectLoadsAs(path, c.name, c.expected);
    }
}

// Colour-mapped PNGs come out in their palette's colours with each entry's alpha
// from tRNS, whichever form SDL_image hands them over in: indices with a colour
// key for one fully transparent entry, indices alone, or RGBA it expanded them to
// for partial transparency.
TEST_F(LoadImageTest, PalettePngsComeOutInTheirColoursWithTheirAlphas)
{
    const std::vector<std::uint8_t> redGreenBlue = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    const KeyedCase cases[] = {
        {"no transparency", {3, 1, 3, 8, {0, 1, 2}, {}, redGreenBlue}, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
        {"one transparent entry",
         {3, 1, 3, 8, {0, 1, 2}, {{255, 0, 255}}, redGreenBlue},
         {0xFFFF0000, 0x0000FF00, 0xFF0000FF}},
        {"a translucent entry and a shorter tRNS",
         {3, 1, 3, 8, {2, 1, 0}, {{128, 0}}, redGreenBlue},
         {0xFF0000FF, 0x0000FF00, 0x80FF0000}},
        {"two transparent entries",
         {3, 1, 3, 8, {0, 1, 2}, {{0, 0}}, redGreenBlue},
         {0x00FF0000, 0x0000FF00, 0xFF0000FF}},
        {"4-bit indices",
         {5, 1, 3, 4, {0, 1, 2, 1, 0}, {{255, 0}}, redGreenBlue},
         {0xFFFF0000, 0x0000FF00, 0xFF0000FF, 0x0000FF00, 0xFFFF0000}},
        {"1-bit indices", {3, 1, 3, 1, {1, 0, 1}, {}, {10, 20, 30, 40, 50, 60}}, {0xFF28323C, 0xFF0A141E, 0xFF28323C}},
    };
    for (const KeyedCase& c : cases) {
        const auto path = dir.path / "keyed.png";
        fixtures::writePngFile(path, c.picture);
        expectLoadsAs(path, c.name, c.expected);
    }
}

// BMPs by the channels their headers declare: a plain 32-bit file's fourth byte
// is unused (SDL_image gives it as alpha), a 40-byte header with bit fields holds
// three masks (SDL_image reads a fourth from the first pixel), and only a later
// header's alpha mask makes alpha; palettes give their colours, opaque.
TEST_F(LoadImageTest, BmpsComeOutInTheChannelsTheirHeadersDeclare)
{
    struct BmpCase {
        const char* name;
        fixtures::BmpPicture picture;
        std::vector<Pixel> expected;
    };
    // Blue, then red: B G R 0 quads.
    const std::vector<std::uint8_t> blueRed = {0xFF, 0, 0, 0, 0, 0, 0xFF, 0};
    const BmpCase cases[] = {
        {"32-bit B G R X, X 0",
         {2, 1, 40, 32, 0, {}, {}, {}, {0x56, 0x34, 0x12, 0, 0xFF, 0, 0, 0}},
         {0xFF123456, 0xFF0000FF}},
        {"32-bit B G R X, X not 0", {1, 1, 40, 32, 0, {}, {}, {}, {0x56, 0x34, 0x12, 0x80}}, {0xFF123456}},
        {"32-bit bit fields in a 40-byte header",
         {2, 1, 40, 32, 3, {}, {0x00FF0000, 0x0000FF00, 0x000000FF}, {}, {0, 0, 0, 0xFF, 0x56, 0x34, 0x12, 0}},
         {0xFF000000, 0xFF123456}},
        {"32-bit bit fields R G B A in a version 5 header",
         {1, 1, 124, 32, 3, {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}, {}, {}, {0x80, 0x56, 0x34, 0x12}},
         {0x80123456}},
        {"32-bit plain in a version 5 header",
         {1, 1, 124, 32, 0, {0, 0, 0, 0xFF000000}, {}, {}, {1, 2, 3, 0}},
         {0xFF030201}},
        {"16-bit 5-5-5", {2, 1, 40, 16, 0, {}, {}, {}, {0x00, 0x7C, 0x1F, 0x00}}, {0xFFFF0000, 0xFF0000FF}},
        {"16-bit bit fields 5-6-5",
         {2, 1, 40, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, {}, {0xE0, 0x07, 0x00, 0xF8}},
         {0xFF00FF00, 0xFFFF0000}},
        {"8-bit palette", {3, 1, 40, 8, 0, {}, {}, blueRed, {1, 0, 1, 0}}, {0xFFFF0000, 0xFF0000FF, 0xFFFF0000}},
        {"4-bit palette", {3, 1, 40, 4, 0, {}, {}, blueRed, {0x10, 0x10, 0, 0}}, {0xFFFF0000, 0xFF0000FF, 0xFFFF0000}},
        {"1-bit palette", {3, 1, 40, 1, 0, {}, {}, blueRed, {0x40, 0, 0, 0}}, {0xFF0000FF, 0xFFFF0000, 0xFF0000FF}},
        {"RLE8",
         {4, 1, 40, 8, 1, {}, {}, blueRed, {3, 1, 1, 0, 0, 1}},
         {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFF0000FF}},
        {"RLE4", {3, 1, 40, 4, 2, {}, {}, blueRed, {3, 0x10, 0, 1}}, {0xFFFF0000, 0xFF0000FF, 0xFFFF0000}},
    };
    for (const BmpCase& c : cases) {
        const auto path = dir.path / "layout.bmp";
        fixtures::writeFile(path, fixtures::bmpBytes(c.picture));
        expectLoadsAs(path, c.name, c.expected);
    }
}

// Each channel within 2 of the expected word's, alpha exact.
bool closeColour(Pixel actual, Pixel expected)
{
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(static_cast<int>(actual >> shift & 0xFF) - static_cast<int>(expected >> shift & 0xFF)) > 2)
            return false;
    }
    return actual >> 24 == expected >> 24;
}

TEST_F(LoadImageTest, CmykAndYcckJpegsComeOutInTheirTrueColours)
{
    struct InkCase {
        const char* name;
        std::uint8_t inks[4]; // inverted, as Adobe stores them: 255 is no ink
        Pixel expected;
    };
    const InkCase cases[] = {
        {"red: magenta and yellow", {255, 0, 0, 255}, 0xFFFF0000},
        {"blue: cyan and magenta", {0, 0, 255, 255}, 0xFF0000FF},
        {"grey: half black", {255, 255, 255, 128}, 0xFF808080},
        {"paper: no ink", {255, 255, 255, 255}, 0xFFFFFFFF},
    };
    for (const bool ycck : {false, true}) {
        for (const InkCase& c : cases) {
            const auto path = dir.path / "inks.jpg";
            fixtures::writeCmykJpeg(path, 16, 8, c.inks, ycck);
            std::unique_ptr<Image> image = loadImage(path.c_str());
            ASSERT_NE(image, nullptr) << c.name << ": " << lastError();
            for (int i = 0; i < 16 * 8; ++i)
                ASSERT_TRUE(closeColour(image->pixels[i], c.expected))
                    << c.name << (ycck ? " (YCCK)" : " (CMYK)") << ": pixel " << i << " is " << std::hex
                    << image->pixels[i];
        }
    }
}

TEST_F(LoadImageTest, RefusesADeclaredSizeBeyondTheLimitBeforeDecoding)
{
    fixtures::PngPicture picture{5, 3, 2, 8, std::vector<std::uint16_t>(45, 7), {}, {}};
    const auto path = dir.path / "wide.png";
    fixtures::writePngFile(path, picture);
    EXPECT_NE(loadImage(path.c_str(), 5, 3), nullptr);
    EXPECT_EQ(loadImage(path.c_str(), 4, 3), nullptr);
    EXPECT_NE(std::string(lastError()).find("5x3"), std::string::npos) << lastError();
    EXPECT_EQ(loadImage(path.c_str(), 5, 2), nullptr);
}

TEST_F(LoadImageTest, DecodingObeysAStopFlag)
{
    Image source(64, 48);
    for (int i = 0; i < 64 * 48; ++i)
        source.pixels[i] = 0xFF000000u | static_cast<Pixel>(i * 2654435761u >> 8);
    const auto path = dir.path / "stoppable.png";
    ASSERT_TRUE(savePng(source, path.c_str())) << lastError();
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readMediaFile(path.c_str(), bytes)) << lastError();
    ImageHeader header;
    ASSERT_TRUE(readImageHeader(bytes.data(), bytes.size(), header)) << lastError();

    // Not raised, the flag changes nothing; raised, the decoder sees no bytes and
    // no picture comes back, whatever it made of them.
    volatile std::sig_atomic_t stop = 0;
    std::unique_ptr<Image> image = decodeImage(bytes, header, &stop);
    ASSERT_NE(image, nullptr) << lastError();
    ASSERT_EQ(image->width * image->height, 64 * 48);
    EXPECT_TRUE(std::equal(image->pixels, image->pixels + 64 * 48, source.pixels));
    stop = SIGTERM;
    EXPECT_EQ(decodeImage(bytes, header, &stop), nullptr);
    EXPECT_STREQ(lastError(), "stopped while decoding");
}

} // namespace
