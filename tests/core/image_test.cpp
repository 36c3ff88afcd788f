// SPDX-License-Identifier: Zlib
#include <orvane/images/image.h>

#include "tests/support/core_fixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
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
    EXPECT_THROW(Image(-1, 4), std::invalid_argument);
    EXPECT_THROW(Image(4, -1), std::invalid_argument);
    EXPECT_THROW(Image(INT_MIN, INT_MIN), std::invalid_argument);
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

// Moves are what a vector relies on to grow without copying; copies must be asked for.
static_assert(std::is_nothrow_move_constructible_v<Image>);
static_assert(std::is_nothrow_move_assignable_v<Image>);
static_assert(!std::is_copy_constructible_v<Image>);
static_assert(!std::is_copy_assignable_v<Image>);

void expectEmpty(const Image& image, const char* what)
{
    EXPECT_EQ(image.width, 0) << what;
    EXPECT_EQ(image.height, 0) << what;
    EXPECT_EQ(image.pixels, nullptr) << what;
}

// A width x height image whose word i is base + i, made and returned by value.
Image numberedImage(int width, int height, Pixel base)
{
    Image image(width, height);
    for (int i = 0; i < width * height; ++i)
        image.pixels[i] = base + static_cast<Pixel>(i);
    return image;
}

TEST(ImageValue, MovingHandsOverTheStoreAndEmptiesTheSource)
{
    Image source = numberedImage(4, 3, 100);
    Pixel* const store = source.pixels;

    Image moved(std::move(source));
    EXPECT_EQ(moved.pixels, store); // the store itself, no pixel copied
    EXPECT_EQ(moved.width, 4);
    EXPECT_EQ(moved.height, 3);
    expectEmpty(source, "moved-from by construction");

    // Assigning over an image with a store of its own frees that store (the
    // leak checker of the sanitizer build sees it otherwise).
    Image target = numberedImage(2, 2, 7);
    target = std::move(moved);
    EXPECT_EQ(target.pixels, store);
    EXPECT_EQ(words(target), words(numberedImage(4, 3, 100)));
    expectEmpty(moved, "moved-from by assignment");

    Image& alias = target; // through a reference, as a generic swap or sort does
    target = std::move(alias);
    EXPECT_EQ(target.pixels, store) << "moving an image onto itself lost its store";
    EXPECT_EQ(target.width, 4);
    EXPECT_EQ(target.height, 3);
    EXPECT_EQ(words(target), words(numberedImage(4, 3, 100)));

    // A moved-from image is an ordinary empty image: assignable and fillable.
    target = std::move(source);
    expectEmpty(target, "assigned an empty image");
    source = numberedImage(1, 1, 5);
    EXPECT_EQ(source.pixels[0], 5u);
}

TEST(ImageValue, ImagesLiveInAVectorThroughItsGrowthAndErasure)
{
    std::vector<Image> images;
    std::vector<Pixel*> stores;
    for (int i = 0; i < 40; ++i) { // several reallocations
        images.push_back(numberedImage(1 + i % 7, 1 + i % 5, static_cast<Pixel>(i) << 16));
        stores.push_back(images.back().pixels);
    }
    images.emplace_back(); // an empty one among them
    images.erase(images.begin() + 3, images.begin() + 10);
    stores.erase(stores.begin() + 3, stores.begin() + 10);
    ASSERT_EQ(images.size(), 34u);
    for (std::size_t k = 0; k < 33; ++k) {
        const int i = static_cast<int>(k < 3 ? k : k + 7);
        EXPECT_EQ(images[k].pixels, stores[k]) << "image " << i << " was copied, not moved";
        EXPECT_EQ(words(images[k]), words(numberedImage(1 + i % 7, 1 + i % 5, static_cast<Pixel>(i) << 16)))
            << "image " << i;
    }
    expectEmpty(images.back(), "the empty image");
}

TEST(ImageValue, CopyIsEqualAndIndependent)
{
    std::mt19937 random(22);
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{1, 9}, std::pair{9, 1}}) {
        const auto original = fixtures::randomImage(width, height, random);
        const std::vector<Pixel> before = words(*original);
        Image copy = copyImage(*original);
        ASSERT_EQ(copy.width, width);
        ASSERT_EQ(copy.height, height);
        ASSERT_NE(copy.pixels, original->pixels);
        EXPECT_EQ(words(copy), before) << width << "x" << height;

        const int last = width * height - 1;
        copy.pixels[last] = ~copy.pixels[last];
        EXPECT_EQ(words(*original), before) << "writing the copy changed the original";
        const std::vector<Pixel> copyBefore = words(copy);
        original->pixels[0] = ~original->pixels[0];
        EXPECT_EQ(words(copy), copyBefore) << "writing the original changed the copy";
    }
}

TEST(ImageValue, CopyOfAnEmptyOrFalseRecord)
{
    Image empty;
    expectEmpty(copyImage(empty), "copy of a default image");
    const Image noRows(5, 0);
    const Image copy = copyImage(noRows);
    EXPECT_EQ(copy.width, 5);
    EXPECT_EQ(copy.height, 0);
    EXPECT_EQ(copy.pixels, nullptr);

    // Records filled in by hand, the way a reader of the plain fields may.
    Image claimsPixels;
    claimsPixels.width = 4;
    claimsPixels.height = 3;
    try {
        copyImage(claimsPixels);
        ADD_FAILURE() << "a 4x3 record without pixels was copied";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "copyImage: a 4x3 image without pixels");
    }
    Image negative;
    negative.width = -2;
    negative.height = 3;
    EXPECT_THROW(copyImage(negative), std::invalid_argument);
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
#ifdef __EMSCRIPTEN__
    // Under node a line written while GoogleTest captures standard output ends
    // the program; the message is checked in the native builds.
    GTEST_SKIP() << "standard output cannot be captured here";
#endif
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
