// SPDX-License-Identifier: Zlib
#include "core/fx/rotozoom_paths.h"

#include "tests/support/core_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace orvane;

namespace {

using RotozoomVariant = Variant<RotozoomRoutine>;

// A routine's draw of the demo's texture over the whole page, as drawRotozoom
// hands it over.
void drawPage(RotozoomRoutine routine, const Pixel* texture, const RotozoomSteps& steps, Screen& screen)
{
    routine({texture, kTextureWidthBits, kTextureHeightBits}, steps, wholePageTarget(screen));
}

// Textures shared by all cases, made once: random words (alpha bytes far apart, so
// the upper channel's products wrap), the same made opaque, and alpha alternating
// between 0 and 255 texel by texel, which wraps at almost every blend.
struct Textures {
    std::unique_ptr<Image> anyAlpha, opaque, alternatingAlpha;
    Textures()
    {
        std::mt19937 random(20240611);
        constexpr int w = kRotozoomTextureWidth, h = kRotozoomTextureHeight;
        anyAlpha = fixtures::randomImage(w, h, random);
        opaque = fixtures::randomImage(w, h, random);
        alternatingAlpha = fixtures::randomImage(w, h, random);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                opaque->pixels[y * w + x] |= 0xFF000000;
                Pixel& p = alternatingAlpha->pixels[y * w + x];
                p = (p & 0x00FFFFFF) | ((x + y) % 2 ? 0xFF000000 : 0);
            }
        }
    }
    const Image& pick(std::uint32_t which) const
    {
        return which % 3 == 0 ? *anyAlpha : which % 3 == 1 ? *opaque : *alternatingAlpha;
    }
};

const Textures& textures()
{
    static const Textures shared;
    return shared;
}

// One view and page size from case number i alone. Most pages are small, a few
// hundred pixels with widths that are no multiple of any vector width; every 250th
// case is a full demo page. Half the steps come from an angle and a zoom (tiny,
// just above what rotozoomSteps refuses, to huge, either sign), half are arbitrary
// 32-bit words, as are the origins.
struct Case {
    RotozoomSteps steps;
    int width = 0, height = 0;
    std::uint32_t texture = 0;
    std::string view;
};

Case makeCase(int i)
{
    std::mt19937 random(static_cast<std::uint32_t>(i));
    Case c;
    c.texture = random();
    if (i % 250 == 0) {
        c.width = 1024;
        c.height = 768;
    } else if (i % 50 == 0) {
        c.width = 1 + static_cast<int>(random() % 1100);
        c.height = 1 + static_cast<int>(random() % 8);
    } else {
        c.width = 1 + static_cast<int>(random() % 67);
        c.height = 1 + static_cast<int>(random() % 9);
    }
    const auto originX = static_cast<std::int32_t>(random());
    const auto originY = static_cast<std::int32_t>(random());
    if (random() % 2) {
        c.steps.c = static_cast<std::int32_t>(random());
        c.steps.s = static_cast<std::int32_t>(random());
        c.steps.u0 = random();
        c.steps.v0 = random();
        c.view = "raw steps";
    } else {
        const float angle = std::uniform_real_distribution<float>(-4000, 4000)(random);
        // |zoom| from 2^-15 (65536 / zoom just under 2^31) up to 2^20.
        const float magnitude = std::exp2(std::uniform_real_distribution<float>(-14.99f, 20)(random));
        const float zoom = random() % 4 == 0 ? -magnitude : magnitude;
        if (!rotozoomSteps(angle, zoom, originX, originY, &c.steps))
            ADD_FAILURE() << "case " << i << ": steps refused for zoom " << zoom;
        c.view = "angle " + std::to_string(angle) + ", zoom " + std::to_string(zoom);
    }
    return c;
}

using RotozoomPath = fixtures::FastPathTest<RotozoomRoutine>;

TEST_P(RotozoomPath, MatchesTheScalarLoopOnRandomViewsAndTextures)
{
    const RotozoomVariant& variant = GetParam();
    for (int i = 0; i < 3000; ++i) {
        const Case c = makeCase(i);
        const Image& texture = textures().pick(c.texture);
        // The page between two others, all three filled with a canary, so a store
        // past either end of the page shows.
        Screen expected(c.width, c.height, 1, 32), actual(c.width, c.height, 3, 32);
        actual.currentPage = 1;
        fixtures::fillCanary(actual);
        drawRotozoomScalar(texture.pixels, c.steps, expected);
        drawPage(variant.routine, texture.pixels, c.steps, actual);
        ASSERT_EQ(fixtures::firstDifference(fixtures::pageWords(actual), fixtures::pageWords(expected), c.width), "")
            << "case " << i << ", " << variant.name << ": " << c.view << ", texture " << c.texture % 3 << ", page "
            << c.width << "x" << c.height;
        const std::size_t pageWords = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
        for (std::size_t w = 0; w < pageWords; ++w) {
            ASSERT_EQ(actual.pageStore[w], fixtures::canaryWord(w)) << "case " << i << ": word before the page";
            ASSERT_EQ(actual.pageStore[2 * pageWords + w], fixtures::canaryWord(2 * pageWords + w))
                << "case " << i << ": word after the page";
        }
    }
}

// Views that keep a whole page on a few texels: the last column and row, where
// x1 and y1 wrap to 0, and steps of 0 or of exactly one texel.
TEST_P(RotozoomPath, MatchesTheScalarLoopAtTheTextureEdges)
{
    const RotozoomVariant& variant = GetParam();
    const RotozoomSteps cases[] = {
        {0, 0, kTexelColumnMask << 16 | 0x8000, kTexelRowMask << 16 | 0x8000},
        {1, -1, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {65536, 0, (kTexelColumnMask - 1) << 16, (kTexelRowMask - 1) << 16},
        {0, 65536, kTexelColumnMask << 16 | 1, 0},
        {-65536, -65536, 0, 0},
        {INT32_MIN, INT32_MAX, 0x80000000u, 0x7FFFFFFFu},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        for (std::uint32_t t = 0; t < 3; ++t) {
            const Image& texture = textures().pick(t);
            Screen expected(37, 5, 1, 32), actual(37, 5, 1, 32);
            drawRotozoomScalar(texture.pixels, cases[i], expected);
            drawPage(variant.routine, texture.pixels, cases[i], actual);
            ASSERT_EQ(fixtures::firstDifference(fixtures::pageWords(actual), fixtures::pageWords(expected), 37), "")
                << "edge case " << i << ", texture " << t << ", " << variant.name;
        }
    }
}

// Textures of any allowed size, 2^widthBits x 2^heightBits random words, made
// once each: kept while the tests run.
const Image& anySizeTexture(int widthBits, int heightBits)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Image>> made;
    std::unique_ptr<Image>& texture = made[{widthBits, heightBits}];
    if (!texture) {
        std::mt19937 random(static_cast<std::uint32_t>(widthBits * 13 + heightBits));
        texture = fixtures::randomImage(1 << widthBits, 1 << heightBits, random);
    }
    return *texture;
}

// Steps for case random: half arbitrary words, half from a view with an angle
// and a zoom from tiny to huge, either sign.
RotozoomSteps anySteps(std::mt19937& random)
{
    RotozoomSteps steps;
    if (random() % 2) {
        steps = {static_cast<std::int32_t>(random()), static_cast<std::int32_t>(random()),
                 static_cast<std::uint32_t>(random()), static_cast<std::uint32_t>(random())};
        return steps;
    }
    const double magnitude = std::exp2(std::uniform_real_distribution<double>(-14.99, 12)(random));
    const RotozoomView view{std::uniform_real_distribution<double>(-100, 100)(random),
                            std::uniform_real_distribution<double>(-100, 100)(random),
                            std::uniform_real_distribution<double>(-1e4, 1e4)(random),
                            std::uniform_real_distribution<double>(-1e4, 1e4)(random),
                            std::uniform_real_distribution<double>(-100, 100)(random),
                            random() % 4 == 0 ? -magnitude : magnitude};
    if (!rotozoomViewSteps(view, &steps))
        ADD_FAILURE() << "view refused for zoom " << view.zoom;
    return steps;
}

// One side of a rectangle on a page side of size pixels: each end on the page's
// edge a third of the time, anywhere else otherwise.
std::pair<int, int> anySpan(std::mt19937& random, int size)
{
    const int first = random() % 3 == 0 ? 0 : fixtures::pick(random, 0, size - 1);
    const int end = random() % 3 == 0 ? size : fixtures::pick(random, first + 1, size);
    return {first, end};
}

// The general form: every texture size from 1 x 1 to 4096 x 4096 (1 x N and N x 1
// among them, whose masks are 0), any rectangle of the page (each of its sides on
// the page's edge a third of the time), any steps. The routines draw into the
// middle page of three filled with a canary, so that a word written outside the
// rectangle shows, and the whole store is compared.
TEST_P(RotozoomPath, MatchesTheScalarLoopOnAnyTextureAndRectangle)
{
    const RotozoomVariant& variant = GetParam();
    for (int i = 0; i < 3000; ++i) {
        std::mt19937 random(static_cast<std::uint32_t>(i));
        int widthBits = fixtures::pick(random, 0, 12);
        int heightBits = fixtures::pick(random, 0, 12);
        if (i % 300 == 0) { // the largest, and the thinnest at full length
            widthBits = i % 900 == 0 ? 12 : i % 900 == 300 ? 0 : 12;
            heightBits = i % 900 == 300 ? 12 : i % 900 == 600 ? 0 : 12;
        } else {
            while (widthBits + heightBits > 16) // a few hundred kilobytes at most
                --(random() % 2 ? widthBits : heightBits);
        }
        const Image& image = anySizeTexture(widthBits, heightBits);
        const RotozoomTexture texture{image.pixels, widthBits, heightBits};
        const int width = i % 100 == 0 ? fixtures::pick(random, 200, 1100) : fixtures::pick(random, 1, 70);
        const int height = fixtures::pick(random, 1, 20);
        const auto [left, right] = anySpan(random, width);
        const auto [top, bottom] = anySpan(random, height);
        const RotozoomSteps steps = anySteps(random);

        Screen expected(width, height, 3, 32), actual(width, height, 3, 32);
        expected.currentPage = actual.currentPage = 1;
        fixtures::fillCanary(expected);
        fixtures::fillCanary(actual);
        drawRotozoomRectScalar(texture, steps, {expected.page(), width, left, top, right, bottom});
        variant.routine(texture, steps, {actual.page(), width, left, top, right, bottom});
        ASSERT_EQ(fixtures::firstDifference(fixtures::storeWords(actual), fixtures::storeWords(expected), width), "")
            << "case " << i << ", " << variant.name << ": texture " << image.width << "x" << image.height
            << ", columns " << left << ".." << right - 1 << " and rows " << top << ".." << bottom - 1 << " of a "
            << width << "x" << height << " page (rows counted on from the page before), steps " << steps.c << ", "
            << steps.s << ", " << steps.u0 << ", " << steps.v0;
    }
}

// The wraps of small and thin textures: views parked on the last column and row
// (where the right and lower neighbours wrap to 0) and steps of 0, one texel and
// half a texel, on textures whose masks are 0 in one direction or both.
TEST_P(RotozoomPath, MatchesTheScalarLoopAtTheEdgesOfAnyTexture)
{
    const RotozoomVariant& variant = GetParam();
    const std::pair<int, int> shapes[] = {{0, 0}, {0, 3}, {3, 0}, {1, 1}, {0, 12}, {12, 0}, {4, 2}, {12, 12}};
    for (const auto& [widthBits, heightBits] : shapes) {
        const Image& image = anySizeTexture(widthBits, heightBits);
        const RotozoomTexture texture{image.pixels, widthBits, heightBits};
        const std::uint32_t lastColumn = static_cast<std::uint32_t>(image.width - 1) << 16;
        const std::uint32_t lastRow = static_cast<std::uint32_t>(image.height - 1) << 16;
        const RotozoomSteps cases[] = {
            {0, 0, lastColumn | 0x8000, lastRow | 0x8000},
            {1, -1, 0xFFFFFFFFu, 0xFFFFFFFFu},
            {65536, 0, lastColumn - 0x10000, lastRow},
            {0, 65536, lastColumn | 1, lastRow - 0x8000},
            {32768, 32768, lastColumn, lastRow},
            {-65536, -65536, 0, 0},
            {INT32_MIN, INT32_MAX, 0x80000000u, 0x7FFFFFFFu},
        };
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            for (const RotozoomTarget& area :
                 {RotozoomTarget{nullptr, 37, 0, 0, 37, 9}, RotozoomTarget{nullptr, 37, 3, 1, 34, 9},
                  RotozoomTarget{nullptr, 37, 36, 8, 37, 9}}) {
                Screen expected(37, 9, 1, 32), actual(37, 9, 1, 32);
                fixtures::fillCanary(expected);
                fixtures::fillCanary(actual);
                RotozoomTarget target = area;
                target.page = expected.page();
                drawRotozoomRectScalar(texture, cases[i], target);
                target.page = actual.page();
                variant.routine(texture, cases[i], target);
                ASSERT_EQ(fixtures::firstDifference(fixtures::pageWords(actual), fixtures::pageWords(expected), 37), "")
                    << "texture " << image.width << "x" << image.height << ", edge case " << i << ", columns "
                    << area.left << ".." << area.right - 1 << ", rows " << area.top << ".." << area.bottom - 1 << ", "
                    << variant.name;
            }
        }
    }
}

ORVANE_ON_EVERY_FAST_PATH(RotozoomPath, rotozoomVariants());

// Each level runs its preferred variant, never an alternative form, and every
// level of the family has one.
TEST(RotozoomDispatch, EachLevelRunsItsPreferredVariant)
{
    EXPECT_EQ(rotozoomRoutine(CpuLevel::scalar), drawRotozoomRectScalar);
    for (const RotozoomVariant& variant : rotozoomVariants()) {
        if (variant.kind == VariantKind::preferred)
            EXPECT_EQ(rotozoomRoutine(variant.level), variant.routine) << variant.name;
        else
            EXPECT_NE(rotozoomRoutine(variant.level), variant.routine) << variant.name;
    }
}

TEST(RotozoomDispatch, DrawsTheScalarPageUnderEveryLevelLimit)
{
    const Image& texture = textures().pick(0);
    Screen expected(203, 77, 1, 32);
    RotozoomSteps steps;
    ASSERT_TRUE(rotozoomSteps(123.4f, 0.7f, -5, 9, &steps));
    drawRotozoomScalar(texture.pixels, steps, expected);
    for (const RotozoomVariant& variant : rotozoomVariants()) {
        if (variant.kind == VariantKind::alternative)
            continue; // the same level again
        const CpuLevel level = variant.level;
        const fixtures::CpuLevelLimit limit(level);
        Screen actual(203, 77, 1, 32);
        drawRotozoom(texture, 123.4f, 0.7f, -5, 9, actual);
        EXPECT_EQ(fixtures::firstDifference(fixtures::pageWords(actual), fixtures::pageWords(expected), 203), "")
            << "limit " << cpuLevelName(level) << ", active " << cpuLevelName(activeCpuLevel());
    }
}

} // namespace
