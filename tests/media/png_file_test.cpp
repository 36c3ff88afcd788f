// SPDX-License-Identifier: Zlib
#include <orvane/error.h>
#include <orvane/images/png_file.h>

#include "tests/support/core_fixtures.h"

#include <gtest/gtest.h>
#include <png.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

using namespace orvane;

namespace {

// The file read back by libpng's own reader as 0xAARRGGBB words; empty, with
// the reason in *problem, when it is no PNG it can read.
std::vector<Pixel> readBack(const std::filesystem::path& path, int* width, int* height, std::string* problem)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        *problem = png.message;
        return {};
    }
    png.format = PNG_FORMAT_BGRA; // bytes B G R A: little-endian 0xAARRGGBB words
    std::vector<Pixel> words(static_cast<std::size_t>(png.width) * png.height);
    if (!png_image_finish_read(&png, nullptr, words.data(), 0, nullptr)) {
        *problem = png.message;
        return {};
    }
    *width = static_cast<int>(png.width);
    *height = static_cast<int>(png.height);
    return words;
}

struct PngFileTest : testing::Test {
    fixtures::TempDir dir;
};

// Random words, alpha included, come back word for word: an 8-bit RGBA file.
TEST_F(PngFileTest, SavedPicturesReadBackWordForWord)
{
    std::mt19937 random(3);
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{37, 23}, std::pair{1, 300}, std::pair{513, 2}}) {
        const auto image = fixtures::randomImage(width, height, random);
        const auto path = dir.path / "picture.png";
        ASSERT_TRUE(savePng(*image, path.c_str())) << lastError();
        int readWidth = 0, readHeight = 0;
        std::string problem;
        const std::vector<Pixel> words = readBack(path, &readWidth, &readHeight, &problem);
        ASSERT_EQ(problem, "");
        ASSERT_EQ(readWidth, width);
        ASSERT_EQ(readHeight, height);
        const std::vector<Pixel> saved(image->pixels, image->pixels + std::size_t(width) * height);
        EXPECT_EQ(fixtures::firstDifference(words, saved, width), "") << width << "x" << height;
    }
}

// An existing file is replaced whole, a larger one by a smaller picture too.
TEST_F(PngFileTest, AnExistingFileIsReplaced)
{
    const auto path = dir.path / "frame.png";
    ASSERT_TRUE(savePng(*fixtures::solidImage(300, 200, 0xFF102030), path.c_str())) << lastError();
    ASSERT_TRUE(savePng(*fixtures::solidImage(2, 3, 0x80FFEEDD), path.c_str())) << lastError();
    int width = 0, height = 0;
    std::string problem;
    EXPECT_EQ(readBack(path, &width, &height, &problem), std::vector<Pixel>(6, 0x80FFEEDD)) << problem;
}

// Pictures it cannot save are refused before any file is made, each with its reason.
TEST_F(PngFileTest, RefusesPicturesItCannotSaveBeforeMakingAFile)
{
    Pixel store[4] = {};
    const struct {
        int width, height;
        bool pixels;
        const char* reason;
    } cases[] = {
        {0, 0, false, "cannot save an empty image (0x0)"},
        {0, 4, true, "cannot save an empty image (0x4)"},
        {-3, 4, true, "cannot save an empty image (-3x4)"},
        {4, INT_MIN, true, "cannot save an empty image (4x-2147483648)"},
        {2, 2, false, "cannot save an empty image (2x2, no pixels)"},
        {1000001, 1, true, "cannot save a 1000001x1 image: more than 1000000 pixels a side"},
        {1, INT_MAX, true, "cannot save a 1x2147483647 image: more than 1000000 pixels a side"},
    };
    for (const auto& c : cases) {
        Image image; // a record over a small store: nothing past it may be read
        image.width = c.width;
        image.height = c.height;
        image.pixels = c.pixels ? store : nullptr;
        const auto path = dir.path / "refused.png";
        EXPECT_FALSE(savePng(image, path.c_str())) << c.reason;
        EXPECT_EQ(lastError(), path.string() + ": " + c.reason);
        EXPECT_FALSE(std::filesystem::exists(path)) << c.reason;
        EXPECT_FALSE(savePng(image, stdout, "standard output")) << c.reason;
        EXPECT_EQ(lastError(), std::string("standard output: ") + c.reason);
        image.pixels = nullptr; // the store is not the Image's to free
    }
}

TEST_F(PngFileTest, NamesFilesThatCannotBeOpenedOrWritten)
{
    const auto picture = fixtures::solidImage(64, 64, 0xFF336699);
    const auto missing = dir.path / "no such folder" / "frame.png";
    EXPECT_FALSE(savePng(*picture, missing.c_str()));
    EXPECT_EQ(lastError(), missing.string() + ": No such file or directory");
    EXPECT_FALSE(savePng(*picture, dir.path.c_str()));
    EXPECT_EQ(lastError(), dir.path.string() + ": Is a directory");
    // A full device, through the stream form (the device is never the file's to remove).
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(savePng(*picture, full, "/dev/full"));
    EXPECT_STREQ(lastError(), "/dev/full: No space left on device");
    std::fclose(full);
}

// A write that fails part way (here at a 1000-byte file size limit, lowered for
// the call alone) leaves no half-written file behind, and says why.
TEST_F(PngFileTest, AFileCutShortIsRemoved)
{
    std::mt19937 random(8);
    const auto noise = fixtures::randomImage(200, 200, random); // 160 kB that will not compress
    const auto path = dir.path / "cut.png";
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead
    const rlimit limit{1000, previous.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool saved = savePng(*noise, path.c_str());
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(lastError(), path.string() + ": File too large");
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Into an open stream: from where it stands, which is left open for more.
TEST_F(PngFileTest, WritesIntoAnOpenStreamFromWhereItStands)
{
    const auto path = dir.path / "stream";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("before", file);
    ASSERT_TRUE(savePng(*fixtures::solidImage(5, 5, 0xFF00FF00), file, "the stream")) << lastError();
    EXPECT_GE(std::fputs("after", file), 0);
    ASSERT_EQ(std::fclose(file), 0);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    char start[14] = {};
    ASSERT_EQ(std::fread(start, 1, sizeof start, in), sizeof start);
    std::fclose(in);
    EXPECT_EQ(std::memcmp(start, "before\x89PNG\r\n\x1a\n", sizeof start), 0);
    EXPECT_GT(std::filesystem::file_size(path), 6u + 8u + 5u);
}

} // namespace
