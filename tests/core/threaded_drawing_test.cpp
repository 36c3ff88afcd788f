// SPDX-License-Identifier: Zlib
// The drawing operations that share a page among threads, through their public
// entry points, at 1, 2, 3 and 7 threads and every level this processor runs:
// each page must equal, bit for bit, the one the plain scalar code draws alone.
// The band threshold is lowered so that small pages are cut into bands too, and a
// demo-sized page is drawn with the operations' own thresholds.
#include "core/fx/rotozoom_paths.h"
#include "core/video/drawing_bands.h"
#include <orvane/fx/rotozoom.h>
#include <orvane/images/scaled_blit.h>
#include <orvane/images/sprite_blit.h>
#include <orvane/video/drawing_threads.h>

#include "tests/support/core_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace orvane;
using fixtures::pick;

namespace {

// The levels to run: those of the rotozoomer's table (every operation has the same
// ones) that this processor runs, each once (the entry points run each level's
// preferred form; the alternatives have their own exactness tests).
std::vector<CpuLevel> levels()
{
    std::vector<CpuLevel> found;
    for (const Variant<RotozoomRoutine>& variant : rotozoomVariants())
        if (variant.kind == VariantKind::preferred && cpuLevelRuns(variant.level))
            found.push_back(variant.level);
    return found;
}

// The parameter is the thread count. Each test draws its reference single-threaded
// at the scalar level, then the same at every level on the threads.
class ThreadedDrawing : public testing::TestWithParam<int> {
protected:
    int previousThreads = 0;
    std::int64_t previousOverride = 0;

    void SetUp() override
    {
        previousThreads = setDrawingThreads(1);
        previousOverride = setMinBandPixelsOverride(0);
    }
    void TearDown() override
    {
        setDrawingThreads(previousThreads);
        setMinBandPixelsOverride(previousOverride);
    }

    // Case i's page: on every period-th case (case 0 among them) the demo's
    // 1024 x 768, drawn at the operations' own band thresholds; on any other 1 to
    // maxWidth x 1 to maxHeight pixels, cut into bands as fine as they go.
    struct CasePage {
        bool demo;
        int width, height;
        std::int64_t minBandPixels() const { return demo ? 0 : 1; }
    };
    static CasePage casePage(int i, int period, int maxWidth, int maxHeight, std::mt19937& random)
    {
        if (i % period == 0)
            return {true, 1024, 768};
        const int width = pick(random, 1, maxWidth);
        return {false, width, pick(random, 1, maxHeight)};
    }

    // Draws reference(screen) once, on one thread at the scalar level, then
    // draw(screen) at every level on GetParam() threads, each into the middle page
    // of three filled with a canary, and compares the whole store: the page drawn
    // and the words around it. minBandPixels 0 keeps the operations' own thresholds.
    template <typename Reference, typename Draw>
    void compare(int width, int height, std::int64_t minBandPixels, const std::string& what, Reference reference,
                 Draw draw)
    {
        Screen expected(width, height, 3, 32);
        expected.currentPage = 1;
        fixtures::fillCanary(expected);
        {
            const fixtures::CpuLevelLimit scalar(CpuLevel::scalar);
            reference(expected);
        }
        for (const CpuLevel level : levels()) {
            const fixtures::CpuLevelLimit limit(level);
            Screen actual(width, height, 3, 32);
            actual.currentPage = 1;
            fixtures::fillCanary(actual);
            setDrawingThreads(GetParam());
            setMinBandPixelsOverride(minBandPixels);
            draw(actual);
            setDrawingThreads(1);
            setMinBandPixelsOverride(0);
            ASSERT_EQ(fixtures::firstDifference(fixtures::storeWords(actual), fixtures::storeWords(expected), width),
                      "")
                << what << ", level " << cpuLevelName(level) << ", " << GetParam() << " threads";
        }
    }
};

// Textures as in the rotozoomer's own exactness tests: random words, the same
// opaque, and alpha alternating texel by texel (the upper channel's products wrap).
const Image& texture(int which)
{
    static const std::vector<std::unique_ptr<Image>> shared = [] {
        std::mt19937 random(7);
        std::vector<std::unique_ptr<Image>> made;
        for (int i = 0; i < 3; ++i)
            made.push_back(fixtures::randomImage(kRotozoomTextureWidth, kRotozoomTextureHeight, random));
        for (std::size_t w = 0; w < std::size_t{kRotozoomTextureWidth} * kRotozoomTextureHeight; ++w) {
            made[1]->pixels[w] |= 0xFF000000;
            made[2]->pixels[w] = (made[2]->pixels[w] & 0x00FFFFFF) | (w % 2 ? 0xFF000000 : 0);
        }
        return made;
    }();
    return *shared[static_cast<std::size_t>(which % 3)];
}

// Random views on pages of 1 to 300 x 1 to 100 pixels, cut into bands of a
// granule; near a quarter turn the fast paths walk columns in blocks, which a band
// edge must not disturb. Every 40th case is a demo page at the real threshold.
TEST_P(ThreadedDrawing, RotozoomerDrawsTheScalarPage)
{
    for (int i = 0; i < 120; ++i) {
        std::mt19937 random(static_cast<std::uint32_t>(i));
        const CasePage page = casePage(i, 40, 300, 100, random);
        const float angle = i % 3 == 0 ? std::uniform_real_distribution<float>(-4000, 4000)(random)
                                       : static_cast<float>(53.6 * std::numbers::pi / 2) +
                                             std::uniform_real_distribution<float>(-2, 2)(random);
        const float magnitude = std::exp2(std::uniform_real_distribution<float>(-14.99f, 20)(random));
        const float zoom = pick(random, 0, 3) == 0 ? -magnitude : magnitude;
        const auto originX = static_cast<std::int32_t>(random());
        const auto originY = static_cast<std::int32_t>(random());
        const Image& source = texture(i);
        RotozoomSteps steps;
        ASSERT_TRUE(rotozoomSteps(angle, zoom, originX, originY, &steps)) << "case " << i;
        compare(
            page.width, page.height, page.minBandPixels(),
            "case " + std::to_string(i) + ": angle " + std::to_string(angle) + ", zoom " + std::to_string(zoom) +
                ", page " + std::to_string(page.width) + "x" + std::to_string(page.height),
            [&](Screen& screen) { drawRotozoomScalar(source.pixels, steps, screen); },
            [&](Screen& screen) { drawRotozoom(source, angle, zoom, originX, originY, screen); });
    }
}

// A sprite with transparent runs and scattered transparent words.
std::unique_ptr<Image> randomSprite(int width, int height, std::mt19937& random)
{
    auto sprite = fixtures::randomImage(width, height, random);
    const int transparentPercent = pick(random, 0, 100);
    for (std::size_t w = 0; w < std::size_t(width) * std::size_t(height); ++w)
        if (pick(random, 0, 99) < transparentPercent)
            sprite->pixels[w] &= 0x00FFFFFF;
    return sprite;
}

// Swarms of 0 to 60 overlapping copies, some off the page on any side, each of
// them drawn over the ones before it whichever band it falls in.
TEST_P(ThreadedDrawing, SpriteSwarmDrawsWhatBlitSpriteDrawsInOrder)
{
    for (int i = 0; i < 150; ++i) {
        std::mt19937 random(static_cast<std::uint32_t>(i));
        const CasePage page = casePage(i, 50, 200, 120, random);
        const int spriteWidth = page.demo ? 148 : pick(random, 1, 70);
        const int spriteHeight = page.demo ? 149 : pick(random, 1, 70);
        const auto sprite = randomSprite(spriteWidth, spriteHeight, random);
        std::vector<SpritePosition> positions(static_cast<std::size_t>(page.demo ? 53 : pick(random, 0, 60)));
        for (SpritePosition& p : positions) {
            p.x = pick(random, -sprite->width - 5, page.width + 5);
            p.y = pick(random, -sprite->height - 5, page.height + 5);
        }
        if (i == 1)
            positions.push_back({INT32_MIN, INT32_MAX}); // far off, no overflow
        compare(
            page.width, page.height, page.minBandPixels(),
            "case " + std::to_string(i) + ": " + std::to_string(positions.size()) + " copies of " +
                std::to_string(sprite->width) + "x" + std::to_string(sprite->height) + " on " +
                std::to_string(page.width) + "x" + std::to_string(page.height),
            [&](Screen& screen) {
                for (const SpritePosition& p : positions)
                    blitSprite(*sprite, p.x, p.y, screen);
            },
            [&](Screen& screen) {
                blitSprites(*sprite, positions.data(), static_cast<int>(positions.size()), screen);
            });
    }
}

// Every filter on pictures that fill the page, overhang it or fall short of it:
// bands of source rows, f page rows each, the last one clipped.
TEST_P(ThreadedDrawing, UpscalerDrawsTheScalarPage)
{
    const int previousMode = gScaleMode;
    for (int i = 0; i < 160; ++i) {
        std::mt19937 random(static_cast<std::uint32_t>(i));
        const CasePage page = casePage(i, 40, 160, 120, random);
        // Few colours, so that the filters' equalities hold often.
        const int pictureWidth = page.demo ? 400 : pick(random, 1, 90);
        const int pictureHeight = page.demo ? 300 : pick(random, 1, 70);
        auto image = std::make_unique<Image>(pictureWidth, pictureHeight);
        const Pixel palette[] = {0xFF000000, 0xFFFFFFFF, 0x00FF0000, static_cast<Pixel>(random())};
        for (std::size_t w = 0; w < std::size_t(image->width) * std::size_t(image->height); ++w)
            image->pixels[w] = palette[pick(random, 0, 3)];
        gScaleMode = i % 4;
        compare(
            page.width, page.height, page.minBandPixels(),
            "case " + std::to_string(i) + ": mode " + std::to_string(gScaleMode) + ", picture " +
                std::to_string(image->width) + "x" + std::to_string(image->height) + " on " +
                std::to_string(page.width) + "x" + std::to_string(page.height),
            [&](Screen& screen) { blitScaled(*image, screen); }, [&](Screen& screen) { blitScaled(*image, screen); });
    }
    gScaleMode = previousMode;
}

// The general rotozoomer: textures of any allowed size, rectangles anywhere on
// the page (bands are cut from the rectangle's own rows), any view.
TEST_P(ThreadedDrawing, RotozoomViewDrawsTheScalarRectangle)
{
    for (int i = 0; i < 80; ++i) {
        std::mt19937 random(static_cast<std::uint32_t>(1000 + i));
        int widthBits = pick(random, 0, 12), heightBits = pick(random, 0, 12);
        while (widthBits + heightBits > 14)
            --(random() % 2 ? widthBits : heightBits);
        const auto source = fixtures::randomImage(1 << widthBits, 1 << heightBits, random);
        const int width = pick(random, 1, 300), height = pick(random, 1, 100);
        const PageRect rect{pick(random, -40, width), pick(random, -40, height), pick(random, 0, 340),
                            pick(random, 0, 140)};
        const RotozoomView view{std::uniform_real_distribution<double>(-100, 400)(random),
                                std::uniform_real_distribution<double>(-100, 200)(random),
                                std::uniform_real_distribution<double>(-1e4, 1e4)(random),
                                std::uniform_real_distribution<double>(-1e4, 1e4)(random),
                                std::uniform_real_distribution<double>(-10, 10)(random),
                                std::uniform_real_distribution<double>(0.1, 8)(random)};
        compare(
            width, height, 1,
            "case " + std::to_string(i) + ": texture " + std::to_string(source->width) + "x" +
                std::to_string(source->height) + ", rectangle (" + std::to_string(rect.x) + ", " +
                std::to_string(rect.y) + ") " + std::to_string(rect.width) + "x" + std::to_string(rect.height) +
                " on " + std::to_string(width) + "x" + std::to_string(height),
            [&](Screen& screen) { drawRotozoomView(*source, view, rect, screen); },
            [&](Screen& screen) { drawRotozoomView(*source, view, rect, screen); });
    }
}

// The upscaler at any position, with both alpha rules: bands of the source rows
// that reach the page.
TEST_P(ThreadedDrawing, UpscalerAtAPositionDrawsTheScalarPage)
{
    for (int i = 0; i < 120; ++i) {
        std::mt19937 random(static_cast<std::uint32_t>(2000 + i));
        const int width = pick(random, 1, 160), height = pick(random, 1, 120);
        auto image = std::make_unique<Image>(pick(random, 1, 90), pick(random, 1, 70));
        const Pixel palette[] = {0xFF000000, 0xFFFFFFFF, 0x00FF0000, static_cast<Pixel>(random())};
        for (std::size_t w = 0; w < std::size_t(image->width) * std::size_t(image->height); ++w)
            image->pixels[w] = palette[pick(random, 0, 3)];
        const ScaleFilter filter = kScaleFilters[i % 4];
        const int f = scaleFactor(filter);
        const int x = pick(random, -f * image->width, width), y = pick(random, -f * image->height, height);
        const ScaledAlpha alpha = i % 2 ? ScaledAlpha::skipTransparent : ScaledAlpha::copy;
        compare(
            width, height, 1,
            "case " + std::to_string(i) + ": " + scaleFilterName(filter) + ", picture " + std::to_string(image->width) +
                "x" + std::to_string(image->height) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ") on " +
                std::to_string(width) + "x" + std::to_string(height),
            [&](Screen& screen) { blitScaledAt(*image, filter, x, y, alpha, screen); },
            [&](Screen& screen) { blitScaledAt(*image, filter, x, y, alpha, screen); });
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, ThreadedDrawing, testing::Values(1, 2, 3, 7),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
