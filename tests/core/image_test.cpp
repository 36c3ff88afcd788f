#include <orvane/images/image.h>

#include "tests/support/core_fixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

using namespace orvane;

namespace {

const std::string kDimensionMessage = "Error : Invalid Image dimensions. Possibly uninitialized Image object.\n";

std::vector<Pixel> words(const Image& image)
{
    return std::vector<Pixel>(image.pixels, image.pixels + image.width * image.height);
}

TEST(Image, SizingConstructorRefusesNegativeSizes)
{
    EXPECT_THROW(Image(-1, 4), std::length_error);
    EXPECT_THROW(Image(4, -1), std::length_error);
    EXPECT_THROW(Image(INT_MIN, INT_MIN), std::length_error);
}

TEST(Image, SizingConstructorNeverMakesAShortAllocation)
{
    // 2^31-1 squared words is far beyond any heap: the allocation must fail
    // outright rather than wrap to something small.
    EXPECT_THROW(Image(INT_MAX, INT_MAX), std::bad_alloc);
}

TEST(Image, EmptyImagesHaveNoPixels)
{
    EXPECT_EQ(Image().pixels, nullptr);
    EXPECT_EQ(Image(0, 0).pixels, nullptr);
    EXPECT_EQ(Image(5, 0).pixels, nullptr);
}

TEST(ImagePatterns, GradientIsTheProductOfTheCoordinates)
{
    Image image(4, 3);
    EXPECT_TRUE(fillGradient(&image));
    EXPECT_EQ(words(image), (std::vector<Pixel>{0, 0, 0, 0, 0, 1, 2, 3, 0, 2, 4, 6}));
}

TEST(ImagePatterns, PatternCodesZeroAndOneClearAndFillGradient)
{
    Image image(4, 3);
    EXPECT_TRUE(fillImage(&image, 1));
    EXPECT_EQ(image.pixels[2 * 4 + 3], 6u);
    EXPECT_TRUE(fillImage(&image, 0));
    EXPECT_EQ(words(image), std::vector<Pixel>(12, 0));
}

// The gradient word is the whole product, not a colour cut to 24 bits: past 2^24
// it reaches the alpha byte. (Wrapping at 2^32 would take an image of 16 GiB.)
// 65537 x 257 pixels (64 MiB) reach x * y = 65536 * 256 = 2^24 in the last one.
TEST(ImagePatterns, GradientProductReachesTheAlphaByte)
{
    Image image(65537, 257);
    fillGradient(&image);
    const auto at = [&](std::size_t x, std::size_t y) { return image.pixels[y * 65537 + x]; };
    EXPECT_EQ(at(65536, 256), 0x01000000u);
    EXPECT_EQ(at(65535, 256), 0x00FFFF00u);
    EXPECT_EQ(at(65536, 255), 0x00FF0000u);
    EXPECT_EQ(at(40000, 200), 8000000u);
    EXPECT_EQ(at(65536, 0), 0u);
    Image single(1, 1);
    fillGradient(&single);
    EXPECT_EQ(single.pixels[0], 0u);
}

TEST(ImagePatterns, UnknownPatternCodesChangeNothingAndPrintNothing)
{
    for (int pattern : {2, -1, 7}) {
        Image image(4, 3);
        fillGradient(&image);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(fillImage(&image, pattern)) << pattern;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(words(image), (std::vector<Pixel>{0, 0, 0, 0, 0, 1, 2, 3, 0, 2, 4, 6})) << pattern;
    }
}

TEST(ImagePatterns, EmptyImagesGetTheMessageFromFillButNotFromClearOrGradient)
{
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{0, 0}, Case{5, 0}, Case{0, 5}}) {
        Image image(c.width, c.height);
        for (int pattern : {0, 1, 7}) {
            testing::internal::CaptureStdout();
            EXPECT_FALSE(fillImage(&image, pattern));
            EXPECT_EQ(testing::internal::GetCapturedStdout(), kDimensionMessage);
        }
        testing::internal::CaptureStdout();
        EXPECT_TRUE(clearImage(&image));
        EXPECT_TRUE(fillGradient(&image));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    Image defaultImage;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(fillImage(&defaultImage, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kDimensionMessage);
}

} // namespace
