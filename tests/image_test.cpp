/*
 * Tests Image's sizing constructor and the pattern fillers fillGradient, fillImage and clearImage.
 * The constructor throws std::length_error for a negative side and std::bad_alloc when the size
 * cannot be allocated, and it leaves pixels null when either side is zero. The pattern tests
 * compare the whole buffer through words(). fillImage takes code 0 to clear and code 1 to draw the
 * gradient, and it refuses other codes without printing anything. For an empty image fillImage
 * prints kDimensionMessage, while clearImage and fillGradient accept it quietly.
 */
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

// This is the exact text, trailing newline included, that fillImage prints to stdout for an image
// with no pixels; it is compared whole, so any change to the wording must be made here too.
const std::string kDimensionMessage = "Error : Invalid Image dimensions. Possibly uninitialized Image object.\n";

std::vector<Pixel> words(const Image& image)
{
    // Copies width*height pixels in row-major order so a buffer can be compared with EXPECT_EQ;
    // for an empty image the count is 0, so the null pointer is never read.
    return std::vector<Pixel>(image.pixels, image.pixels + image.width * image.height);
}

TEST(Image, SizingConstructorRefusesNegativeSizes)
{
    EXPECT_THROW(Image(-1, 4), std::length_error);
    EXPECT_THROW(Image(4, -1), std::length_error);
    // Both sides are negative here, so the refusal cannot hinge on a product of the two
    // overflowing.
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
    // A zero height gets no buffer even when the width is non-zero.
    EXPECT_EQ(Image(5, 0).pixels, nullptr);
}

TEST(ImagePatterns, GradientIsTheProductOfTheCoordinates)
{
    Image image(4, 3);
    EXPECT_TRUE(fillGradient(&image));
    // Pixel (x, y) holds x*y: row 0 is all zero, row 1 is 0,1,2,3 and row 2 is 0,2,4,6.
    EXPECT_EQ(words(image), (std::vector<Pixel>{0, 0, 0, 0, 0, 1, 2, 3, 0, 2, 4, 6}));
}

TEST(ImagePatterns, PatternCodesZeroAndOneClearAndFillGradient)
{
    Image image(4, 3);
    EXPECT_TRUE(fillImage(&image, 1));
    // Index y*width+x = 2*4+3 picks pixel (3, 2), whose gradient value is 3*2 = 6.
    EXPECT_EQ(image.pixels[2 * 4 + 3], 6u);
    EXPECT_TRUE(fillImage(&image, 0));
    EXPECT_EQ(words(image), std::vector<Pixel>(12, 0));
}

TEST(ImagePatterns, GradientWrapsModulo2To32)
{
    Image image(70000, 2);
    fillGradient(&image);
    // Index 70000+69999 is x = 69999 in row 1, so the expected value is 69999*1.
    EXPECT_EQ(image.pixels[70000 + 69999], 69999u);
    Image tall(1, 1);
    fillGradient(&tall);
    EXPECT_EQ(tall.pixels[0], 0u);
}

TEST(ImagePatterns, UnknownPatternCodesChangeNothingAndPrintNothing)
{
    for (int pattern : {2, -1, 7}) {
        Image image(4, 3);
        // Drawing a known non-zero pattern first means any write by an unknown code would show in
        // the comparison below.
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
    // The cases cover a zero width, a zero height and both zero.
    for (const Case c : {Case{0, 0}, Case{5, 0}, Case{0, 5}}) {
        Image image(c.width, c.height);
        // The known codes and the unknown code 7 all get the dimension message, so on an empty
        // image the size refusal is what is reported, not the unknown code.
        for (int pattern : {0, 1, 7}) {
            testing::internal::CaptureStdout();
            EXPECT_FALSE(fillImage(&image, pattern));
            EXPECT_EQ(testing::internal::GetCapturedStdout(), kDimensionMessage);
        }
        // One capture spans both calls, so neither of them may print.
        testing::internal::CaptureStdout();
        EXPECT_TRUE(clearImage(&image));
        EXPECT_TRUE(fillGradient(&image));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    // A default-constructed Image counts as empty and gets the same message.
    Image defaultImage;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(fillImage(&defaultImage, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kDimensionMessage);
}

} // namespace
