// SPDX-License-Identifier: Zlib
// Every upscaler fast path against the plain scalar code, bit for bit, through
// blitScaled and blitScaledAt with the processor level capped at the path's level
// and at scalar.
#include "core/images/scaled_blit_paths.h"
#include <orvane/images/scaled_blit.h>
#include <orvane/video/cpu.h>

#include "tests/support/core_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace orvane;

namespace {

using fixtures::pick;

// An image of two or three colours, two of which differ only in alpha, laid out
// either as independent random pixels or as random rectangles and diagonals, the
// shapes that make the rules fire.
void paintImage(Image& image, std::mt19937& random)
{
    Pixel palette[3];
    palette[0] = static_cast<Pixel>(random());
    palette[1] = palette[0] ^ (static_cast<Pixel>(pick(random, 1, 255)) << 24);
    palette[2] = static_cast<Pixel>(random());
    std::shuffle(std::begin(palette), std::end(palette), random);
    const int colours = pick(random, 2, 3);
    const auto at = [&](int x, int y) -> Pixel& { return image.pixels[static_cast<std::size_t>(y) * image.width + x]; };
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            at(x, y) = palette[pick(random, 0, colours - 1)];
    if (pick(random, 0, 1) == 0)
        return;
    for (int shape = pick(random, 1, 12); shape > 0; --shape) {
        const Pixel colour = palette[pick(random, 0, colours - 1)];
        const int x0 = pick(random, 0, image.width - 1), y0 = pick(random, 0, image.height - 1);
        const int size = pick(random, 1, std::max(image.width, image.height));
        const bool diagonal = pick(random, 0, 1) == 0;
        for (int d = 0; d < size; ++d)
            for (int e = 0; e < (diagonal ? 1 : size); ++e) {
                const int x = diagonal ? x0 + d : x0 + e;
                const int y = diagonal ? y0 + (pick(random, 0, 3) ? d : d + 1) : y0 + d;
                if (x < image.width && y < image.height)
                    at(x, y) = colour;
            }
    }
}

class ScaledBlitPaths : public fixtures::FastPathTest<const ScaleRowPaths*> {
protected:
    void TearDown() override { gScaleMode = savedMode; }
    const int savedMode = gScaleMode;
};

// Case i seeds with i: an image from 1x1 to 40x40 (every twentieth case up to
// 300x120, so rows span many vectors), every filter, on a page from a few blocks
// narrower and shorter than the output to a few wider and taller, drawn on the
// middle of three canary-filled pages.
TEST_P(ScaledBlitPaths, MatchesTheScalarCodeOnRandomImagesAndPages)
{
    for (const unsigned number : fixtures::caseNumbers(2000)) {
        std::mt19937 random(number);
        const bool large = number % 20 == 19;
        Image image(pick(random, 1, large ? 300 : 40), pick(random, 1, large ? 120 : 40));
        paintImage(image, random);
        const int widthChange = pick(random, 0, 3) == 0 ? -pick(random, 0, 3 * image.width) : pick(random, -7, 9);
        const int heightChange = pick(random, 0, 3) == 0 ? -pick(random, 0, 3 * image.height) : pick(random, -4, 4);

        for (const ScaleFilter filter : kScaleFilters) {
            const int f = scaleFactor(filter);
            const int pageWidth = std::max(1, f * image.width + widthChange);
            const int pageHeight = std::max(1, f * image.height + heightChange);
            Screen expected(pageWidth, pageHeight, 3, 32), actual(pageWidth, pageHeight, 3, 32);
            for (Screen* screen : {&expected, &actual}) {
                screen->advancePage();
                fixtures::fillCanary(*screen);
            }
            gScaleMode = static_cast<int>(filter);
            setCpuLevelLimit(CpuLevel::scalar);
            blitScaled(image, expected);
            setCpuLevelLimit(GetParam().level);
            blitScaled(image, actual);
            const std::string wrong =
                fixtures::firstDifference(fixtures::storeWords(actual), fixtures::storeWords(expected), pageWidth);
            ASSERT_EQ(wrong, "") << "case " << number << ", " << GetParam().name << ", " << scaleFilterName(filter)
                                 << ", image " << image.width << "x" << image.height << ", page " << pageWidth << "x"
                                 << pageHeight << " (the middle page starts at word "
                                 << static_cast<std::size_t>(pageWidth) * pageHeight << ")";
        }
    }
}

// blitScaledAt anywhere, with both alpha rules: case i seeds with i, an image as
// above (half the time with one colour made transparent, alpha 0), every filter at
// a position from a little off the page's left or top edge to a little off its
// right or bottom edge (each edge crossed in some cases), on the middle of three
// canary-filled pages; every fifth case a page wider than the output, so that rows
// hold long runs for the fast paths beside their clipped ends.
TEST_P(ScaledBlitPaths, MatchesTheScalarCodeAnywhereWithEitherAlphaRule)
{
    for (unsigned number = 0; number < 1500; ++number) {
        std::mt19937 random(number);
        Image image(pick(random, 1, number % 20 == 19 ? 300 : 40), pick(random, 1, 30));
        paintImage(image, random);
        if (pick(random, 0, 1) == 0) {
            const Pixel hidden = image.pixels[pick(random, 0, image.width * image.height - 1)];
            for (int k = 0; k < image.width * image.height; ++k)
                if (image.pixels[k] == hidden)
                    image.pixels[k] &= 0x00FFFFFF;
        }
        for (const ScaleFilter filter : kScaleFilters) {
            const int f = scaleFactor(filter);
            const int pageWidth = number % 5 == 0 ? f * image.width + pick(random, 0, 40) : pick(random, 1, 90);
            const int pageHeight = pick(random, 1, 40);
            const int x = pick(random, -f * image.width / 2 - 3, pageWidth - f * image.width / 2 + 3);
            const int y = pick(random, -f * image.height / 2 - 3, pageHeight - f * image.height / 2 + 3);
            for (const ScaledAlpha alpha : {ScaledAlpha::copy, ScaledAlpha::skipTransparent}) {
                Screen expected(pageWidth, pageHeight, 3, 32), actual(pageWidth, pageHeight, 3, 32);
                for (Screen* screen : {&expected, &actual}) {
                    screen->advancePage();
                    fixtures::fillCanary(*screen);
                }
                setCpuLevelLimit(CpuLevel::scalar);
                ASSERT_TRUE(blitScaledAt(image, filter, x, y, alpha, expected));
                setCpuLevelLimit(GetParam().level);
                ASSERT_TRUE(blitScaledAt(image, filter, x, y, alpha, actual));
                const std::string wrong =
                    fixtures::firstDifference(fixtures::storeWords(actual), fixtures::storeWords(expected), pageWidth);
                ASSERT_EQ(wrong, "") << "case " << number << ", " << GetParam().name << ", " << scaleFilterName(filter)
                                     << (alpha == ScaledAlpha::copy ? " copied" : " without transparent words")
                                     << ", image " << image.width << "x" << image.height << " at (" << x << ", " << y
                                     << "), page " << pageWidth << "x" << pageHeight
                                     << " (the middle page starts at word "
                                     << static_cast<std::size_t>(pageWidth) * pageHeight << ")";
            }
        }
    }
}

ORVANE_ON_EVERY_FAST_PATH(ScaledBlitPaths, scaledBlitVariants());

} // namespace
