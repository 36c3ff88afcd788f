// SPDX-License-Identifier: Zlib
#include <orvane/fx/rotozoom.h>

#include "tests/support/core_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace orvane;

namespace {

// The rotozoomer written out plainly from its closed form: each page pixel's
// sample position from its own coordinates (not by stepping), and each blend with
// exact floor division in 64 bits. The real one forms 32-bit products, so the two
// agree exactly wherever no product leaves 32 bits: whenever the four texels'
// upper channels (alpha * 256 + red) lie within 32768 of each other, which every
// texture whose neighbouring alpha bytes differ by less than 128 keeps. Elsewhere
// only green and blue, the low 16 bits, are defined.
std::int64_t floorDiv65536(std::int64_t value) { return (value - (((value % 65536) + 65536) % 65536)) / 65536; }

std::int64_t blend(std::int64_t a, std::int64_t b, std::int64_t weight) { return a + floorDiv65536((b - a) * weight); }

struct ExpectedPixel {
    Pixel value;
    Pixel definedBits; // all 32 where the products fit, else green and blue
};

// Texel addressing of a width x height texture (sides powers of two): the demo's
// 1024 x 512, or any other for drawRotozoomView.
ExpectedPixel expectedPixel(const Image& texture, const RotozoomSteps& steps, int k, int r, std::uint32_t width = 1024,
                            std::uint32_t height = 512)
{
    const auto u = static_cast<std::uint32_t>(steps.u0 + std::uint64_t(k + 1) * std::uint32_t(steps.c) -
                                              std::uint64_t(r + 1) * std::uint32_t(steps.s));
    const auto v = static_cast<std::uint32_t>(steps.v0 + std::uint64_t(k + 1) * std::uint32_t(steps.s) +
                                              std::uint64_t(r + 1) * std::uint32_t(steps.c));
    const std::uint32_t x0 = (u / 65536) % width, y0 = (v / 65536) % height;
    const std::uint32_t x1 = (x0 + 1) % width, y1 = (y0 + 1) % height;
    const std::int64_t fx = u % 65536, fy = v % 65536;
    const Pixel p00 = texture.pixels[y0 * width + x0], p10 = texture.pixels[y0 * width + x1];
    const Pixel p01 = texture.pixels[y1 * width + x0], p11 = texture.pixels[y1 * width + x1];
    Pixel result = 0;
    for (const auto& channel : {std::pair{16, 0xFFFF}, std::pair{8, 0xFF}, std::pair{0, 0xFF}}) {
        const int shift = channel.first;
        const auto c = [&](Pixel p) { return std::int64_t{(p >> shift) & channel.second}; };
        const std::int64_t top = blend(c(p00), c(p10), fx);
        const std::int64_t bottom = blend(c(p01), c(p11), fx);
        result += static_cast<Pixel>(blend(top, bottom, fy)) << shift;
    }
    const auto [low, high] = std::minmax({p00 >> 16, p10 >> 16, p01 >> 16, p11 >> 16});
    return {result, high - low <= 32768 ? 0xFFFFFFFFu : 0x0000FFFFu};
}

// The first page pixel whose defined bits differ from the closed form, or "".
std::string firstWrongPixel(const Screen& screen, const Image& texture, const RotozoomSteps& steps)
{
    for (int r = 0; r < screen.height; ++r)
        for (int k = 0; k < screen.width; ++k) {
            const ExpectedPixel expected = expectedPixel(texture, steps, k, r);
            const Pixel actual = screen.page()[static_cast<std::size_t>(r) * screen.width + k];
            if ((actual ^ expected.value) & expected.definedBits) {
                char text[96];
                std::snprintf(text, sizeof text, "page pixel (%d, %d): 0x%08X, expected 0x%08X in bits 0x%08X", k, r,
                              actual, expected.value, expected.definedBits);
                return text;
            }
        }
    return "";
}

// Random textures with alpha bytes as given: all 255, or all within 64..191 so
// that neighbours differ by less than 128, or anything.
enum class Alphas { opaque, near, any };

std::unique_ptr<Image> randomTexture(Alphas alphas, std::mt19937& random)
{
    auto texture = fixtures::randomImage(1024, 512, random);
    for (int i = 0; i < 1024 * 512; ++i) {
        Pixel& p = texture->pixels[i];
        if (alphas == Alphas::opaque)
            p |= 0xFF000000;
        else if (alphas == Alphas::near)
            p = (p & 0x00FFFFFF) | (64 + (p >> 24) % 128) << 24;
    }
    return texture;
}

std::unique_ptr<Image> opaqueTexture(std::mt19937& random) { return randomTexture(Alphas::opaque, random); }

// Case i draws a random view with seed i onto a page of 1 to 70 by 1 to 40.
void expectClosedFormOnRandomViews(const Image& texture, int cases)
{
    for (int i = 0; i < cases; ++i) {
        std::mt19937 random(i);
        const float angle = std::uniform_real_distribution<float>(-3000, 3000)(random);
        const float zoom = std::uniform_real_distribution<float>(0.02f, 30)(random) * (i % 5 ? 1 : -1);
        const auto originX = static_cast<std::int32_t>(random());
        const auto originY = static_cast<std::int32_t>(random());
        const int width = 1 + static_cast<int>(random() % 70), height = 1 + static_cast<int>(random() % 40);
        Screen screen(width, height, 1, 32);
        drawRotozoom(texture, angle, zoom, originX, originY, screen);
        RotozoomSteps steps;
        ASSERT_TRUE(rotozoomSteps(angle, zoom, originX, originY, &steps));
        ASSERT_EQ(firstWrongPixel(screen, texture, steps), "")
            << "case " << i << ": angle " << angle << ", zoom " << zoom << ", origin " << originX << ", " << originY;
    }
}

TEST(Rotozoom, StepsFollowTheAngleAndZoomWithinOneUnit)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> angles(-5000, 5000), zooms(0.01f, 50);
    for (int i = 0; i < 1000; ++i) {
        const float angle = angles(random), zoom = zooms(random) * (i % 2 ? 1 : -1);
        RotozoomSteps steps;
        ASSERT_TRUE(rotozoomSteps(angle, zoom, 5, -7, &steps)) << "case " << i;
        const long double a = static_cast<long double>(angle) / static_cast<long double>(53.6f);
        EXPECT_NEAR(steps.c, std::trunc(std::cos(a) / zoom * 65536), 1) << "case " << i;
        EXPECT_NEAR(steps.s, std::trunc(std::sin(a) / zoom * 65536), 1) << "case " << i;
        EXPECT_EQ(steps.u0, 5u << 16);
        EXPECT_EQ(steps.v0, static_cast<std::uint32_t>(-7 * 65536));
    }
}

// Opaque textures, and textures whose alpha varies but by less than 128 between
// neighbours: alpha and red blend as one 16-bit channel, so a borrow from red
// reaches alpha; every bit of every pixel is defined.
TEST(Rotozoom, MatchesTheClosedFormOnRandomViews)
{
    for (const Alphas alphas : {Alphas::opaque, Alphas::near}) {
        SCOPED_TRACE(alphas == Alphas::opaque ? "opaque texture" : "alpha bytes within 64..191");
        std::mt19937 textureRandom(11);
        const auto texture = randomTexture(alphas, textureRandom);
        expectClosedFormOnRandomViews(*texture, 200);
    }
}

TEST(Rotozoom, UnturnedUnzoomedViewCopiesTheTextureOneTexelOn)
{
    std::mt19937 random(5);
    auto texture = fixtures::randomImage(1024, 512, random); // any alpha: no blend happens
    Screen screen(1024, 768, 1, 32);
    drawRotozoom(*texture, 0, 1, 0, 0, screen);
    for (int r = 0; r < 768; ++r)
        for (int k = 0; k < 1024; ++k)
            ASSERT_EQ(screen.page()[r * 1024 + k], texture->pixels[((r + 1) % 512) * 1024 + (k + 1) % 1024])
                << "page pixel (" << k << ", " << r << ")";
}

TEST(Rotozoom, NegativeOriginsWrapLikeTheirTexelRowAndColumn)
{
    std::mt19937 random(9);
    auto texture = opaqueTexture(random);
    Screen a(40, 30, 1, 32), b(40, 30, 1, 32);
    drawRotozoom(*texture, 17.5f, 1.3f, -1, -1, a);
    drawRotozoom(*texture, 17.5f, 1.3f, 1023, 511, b);
    EXPECT_EQ(fixtures::pageWords(a), fixtures::pageWords(b));
}

// Blends of two texel columns at page pixel (0, 0), whose sample point is (C, C)
// in 16.16 at angle 0: C = 65536 / zoom.
TEST(Rotozoom, BlendsRoundDownAtEachStage)
{
    struct Case {
        const char* name;
        float zoom;        // sets fx = fy at page pixel (0, 0)
        Pixel left, right; // texel columns 0 and 1
        Pixel expected;
    };
    const Case cases[] = {
        {"black to white at one half gives 127", 2, 0xFF000000, 0xFFFFFFFF, 0xFF7F7F7F},
        {"255 toward 0 with weight 1 gives 254", 65536, 0xFFFFFFFF, 0xFF000000, 0xFFFEFEFE},
        {"0 toward 255 with weight 1 stays 0", 65536, 0xFF000000, 0xFFFFFFFF, 0xFF000000},
        {"half zoom blends texels at one half each way", 2, 0xFF204060, 0xFF406080, 0xFF305070},
    };
    for (const Case& c : cases) {
        Image texture(1024, 512);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 1024; ++x)
                texture.pixels[y * 1024 + x] = x % 2 == 0 ? c.left : c.right;
        Screen screen(1, 1, 1, 32);
        drawRotozoom(texture, 0, c.zoom, 0, 0, screen);
        EXPECT_EQ(screen.page()[0], c.expected) << c.name;
    }
}

// Texels whose alpha bytes are far apart overflow the blend's 32-bit products;
// the upper channel is then merely defined (and must never fault: the sanitizer
// build checks that), but green and blue are exact, and so is every pixel whose
// texels do not reach the overflow.
TEST(Rotozoom, TexturesWithAnyAlphaKeepGreenAndBlueExact)
{
    std::mt19937 random(13);
    const auto texture = randomTexture(Alphas::any, random);
    expectClosedFormOnRandomViews(*texture, 100);
}

TEST(Rotozoom, RefusedCallsLeaveThePageAlone)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        int textureWidth, textureHeight;
        float angle, zoom;
    };
    const Case cases[] = {
        {"texture one row short", 1024, 511, 0, 1},
        {"texture narrower with too few texels", 512, 512, 0, 1},
        {"texture twice as wide, as many texels", 2048, 512, 0, 1},
        {"texture half as wide and twice as high", 512, 1024, 0, 1},
        {"small texture", 16, 16, 0, 1},
        {"empty texture", 0, 0, 0, 1},
        {"zoom 0", 1024, 512, 0, 0},
        {"tiny zoom", 1024, 512, 0, 1e-30f},
        {"zoom just too small for 32 bits", 1024, 512, 0, 65536.0f / 2147483648.0f},
        {"infinite zoom gives steps of 0", 1024, 512, 0, kInfinity},
        {"NaN zoom", 1024, 512, 0, kNan},
        {"infinite angle", 1024, 512, kInfinity, 1},
        {"NaN angle", 1024, 512, kNan, 1},
    };
    for (const Case& c : cases) {
        Image texture(c.textureWidth, c.textureHeight);
        clearImage(&texture);
        Screen screen(8, 6, 1, 32);
        fixtures::fillCanary(screen);
        const std::vector<Pixel> before = fixtures::pageWords(screen);
        const bool accepted = drawRotozoom(texture, c.angle, c.zoom, 0, 0, screen);
        const bool drawn = fixtures::pageWords(screen) != before;
        // An infinite zoom is a valid (if dull) view: steps of 0 show one texel.
        EXPECT_EQ(drawn, c.zoom == kInfinity) << c.name;
        EXPECT_EQ(accepted, drawn) << c.name;
    }
}

// A page of no rows or no columns: the page store of a larger screen, its size
// then set to nothing, must keep every canary word.
TEST(Rotozoom, EmptyPageIsLeftUntouched)
{
    std::mt19937 random(2);
    auto texture = opaqueTexture(random);
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{16, 0}, Case{0, 16}, Case{0, 0}}) {
        Screen screen(16, 16, 1, 32);
        fixtures::fillCanary(screen);
        screen.width = c.width;
        screen.height = c.height;
        drawRotozoom(*texture, 1, 1, 0, 0, screen);
        screen.width = screen.height = 16;
        for (std::size_t i = 0; i < 16 * 16; ++i)
            ASSERT_EQ(screen.pageStore[i], fixtures::canaryWord(i)) << c.width << "x" << c.height << ", word " << i;
    }
}

// Taller textures are read as their top 512 rows: the rows below never show.
TEST(Rotozoom, TallerTexturesShowTheirTop512Rows)
{
    std::mt19937 random(21);
    const auto tall = fixtures::randomImage(1024, 700, random);
    const auto top = fixtures::randomImage(1024, 512, random);
    std::copy(tall->pixels, tall->pixels + 1024 * 512, top->pixels);
    Screen fromTall(90, 70, 1, 32), fromTop(90, 70, 1, 32);
    EXPECT_TRUE(drawRotozoom(*tall, 1234.5f, 0.3f, 7, -9, fromTall));
    EXPECT_TRUE(drawRotozoom(*top, 1234.5f, 0.3f, 7, -9, fromTop));
    EXPECT_EQ(fixtures::firstDifference(fixtures::pageWords(fromTall), fixtures::pageWords(fromTop), 90), "");
}

// drawRotozoom is drawRotozoomView of the whole page, pivot (-1, -1), showing the
// origin there, with the angle in radians: the same steps and the same page.
TEST(RotozoomView, TheDemoCallIsOneViewOfItsTexture)
{
    std::mt19937 random(17);
    const auto texture = fixtures::randomImage(1024, 512, random);
    for (int i = 0; i < 40; ++i) {
        const float angle = std::uniform_real_distribution<float>(-4000, 4000)(random);
        const float zoom = std::uniform_real_distribution<float>(0.05f, 8)(random) * (i % 3 ? 1 : -1);
        const auto originX = static_cast<std::int32_t>(random());
        const auto originY = static_cast<std::int32_t>(random());
        const RotozoomView view{
            -1,  -1, static_cast<double>(originX), static_cast<double>(originY), angle / static_cast<double>(53.6f),
            zoom};
        RotozoomSteps fromDemo, fromView;
        ASSERT_TRUE(rotozoomSteps(angle, zoom, originX, originY, &fromDemo));
        ASSERT_TRUE(rotozoomViewSteps(view, &fromView));
        EXPECT_EQ(std::tie(fromDemo.c, fromDemo.s, fromDemo.u0, fromDemo.v0),
                  std::tie(fromView.c, fromView.s, fromView.u0, fromView.v0))
            << "case " << i;
        const int width = fixtures::pick(random, 1, 90), height = fixtures::pick(random, 1, 50);
        Screen demo(width, height, 1, 32), general(width, height, 1, 32);
        ASSERT_TRUE(drawRotozoom(*texture, angle, zoom, originX, originY, demo));
        ASSERT_TRUE(drawRotozoomView(*texture, view, wholePage(general), general));
        ASSERT_EQ(fixtures::firstDifference(fixtures::pageWords(general), fixtures::pageWords(demo), width), "")
            << "case " << i << ": angle " << angle << ", zoom " << zoom;
    }
}

// Whole-texel views, where no blend happens: the pivot shows the texture point
// given, and the texture turns about it and grows by the zoom as the header's
// formula says. Texel (x, y) of the 8 x 4 texture holds x + 16 * y.
TEST(RotozoomView, ThePivotShowsTheTexturePointAndTheTextureTurnsAboutIt)
{
    Image texture(8, 4);
    for (int i = 0; i < 32; ++i)
        texture.pixels[i] = static_cast<Pixel>(i % 8 + 16 * (i / 8));
    constexpr double kQuarter = 1.5707963267948966;
    struct Case {
        const char* name;
        double angle, zoom;
        // The texture point page pixel (k, r) shows, pivot (10, 20) showing (3, 2).
        int (*x)(int k, int r);
        int (*y)(int k, int r);
    };
    const Case cases[] = {
        {"unturned", 0, 1, [](int k, int) { return 3 + (k - 10); }, [](int, int r) { return 2 + (r - 20); }},
        {"a quarter turn: rightward runs down the texture", kQuarter, 1, [](int, int r) { return 3 - (r - 20); },
         [](int k, int) { return 2 + (k - 10); }},
        {"half a turn", 2 * kQuarter, 1, [](int k, int) { return 3 - (k - 10); },
         [](int, int r) { return 2 - (r - 20); }},
        {"a zoom of -1 is half a turn", 0, -1, [](int k, int) { return 3 - (k - 10); },
         [](int, int r) { return 2 - (r - 20); }},
        {"zoom 1/2 skips every other texel", 0, 0.5, [](int k, int) { return 3 + 2 * (k - 10); },
         [](int, int r) { return 2 + 2 * (r - 20); }},
    };
    for (const Case& c : cases) {
        Screen screen(24, 30, 1, 32);
        ASSERT_TRUE(drawRotozoomView(texture, {10, 20, 3, 2, c.angle, c.zoom}, wholePage(screen), screen));
        for (int r = 0; r < 30; ++r)
            for (int k = 0; k < 24; ++k) {
                const int x = ((c.x(k, r) % 8) + 8) % 8, y = ((c.y(k, r) % 4) + 4) % 4;
                ASSERT_EQ(screen.page()[r * 24 + k], static_cast<Pixel>(x + 16 * y))
                    << c.name << ": page pixel (" << k << ", " << r << ")";
            }
    }
}

// Every texture size (1 x N and N x 1 among them), rectangle and view against the
// closed form, with texture repetition by the texture's own sides; the pixels
// outside the rectangle keep their canary.
TEST(RotozoomView, MatchesTheClosedFormOnAnyTextureAndRectangle)
{
    for (int i = 0; i < 150; ++i) {
        std::mt19937 random(static_cast<std::uint32_t>(1000 + i));
        int widthBits = fixtures::pick(random, 0, 12), heightBits = fixtures::pick(random, 0, 12);
        while (widthBits + heightBits > 14)
            --(random() % 2 ? widthBits : heightBits);
        auto texture = fixtures::randomImage(1 << widthBits, 1 << heightBits, random);
        for (int t = 0; t < texture->width * texture->height; ++t)
            texture->pixels[t] |= 0xFF000000; // opaque: every bit defined
        const int width = fixtures::pick(random, 1, 60), height = fixtures::pick(random, 1, 30);
        const PageRect rect{fixtures::pick(random, -70, 70), fixtures::pick(random, -40, 40),
                            fixtures::pick(random, 0, 100), fixtures::pick(random, 0, 60)};
        const RotozoomView view{std::uniform_real_distribution<double>(-50, 50)(random),
                                std::uniform_real_distribution<double>(-50, 50)(random),
                                std::uniform_real_distribution<double>(-5000, 5000)(random),
                                std::uniform_real_distribution<double>(-5000, 5000)(random),
                                std::uniform_real_distribution<double>(-10, 10)(random),
                                std::uniform_real_distribution<double>(0.05, 20)(random) * (i % 4 ? 1 : -1)};
        RotozoomSteps steps;
        ASSERT_TRUE(rotozoomViewSteps(view, &steps));
        Screen screen(width, height, 1, 32);
        fixtures::fillCanary(screen);
        ASSERT_TRUE(drawRotozoomView(*texture, view, rect, screen));
        for (int r = 0; r < height; ++r)
            for (int k = 0; k < width; ++k) {
                const bool inside = k >= rect.x && k < rect.x + rect.width && r >= rect.y && r < rect.y + rect.height;
                const std::size_t word = static_cast<std::size_t>(r) * width + k;
                const Pixel expected = inside
                                           ? expectedPixel(*texture, steps, k, r, texture->width, texture->height).value
                                           : fixtures::canaryWord(word);
                ASSERT_EQ(screen.page()[word], expected)
                    << "case " << i << ", texture " << texture->width << "x" << texture->height << ", rect (" << rect.x
                    << ", " << rect.y << ") " << rect.width << "x" << rect.height << ": page pixel (" << k << ", " << r
                    << ") " << (inside ? "inside" : "outside");
            }
    }
}

// What drawRotozoomView refuses, and rectangles anywhere: each case's answer and
// the pixels it changes, none outside the rectangle's part on the page.
TEST(RotozoomView, RefusesWhatItCannotDrawAndClipsTheRest)
{
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    const RotozoomView plain{3, 4, 1.5, 2.5, 0.7, 1.3};
    struct Case {
        const char* name;
        int textureWidth, textureHeight; // made with pixels; -1: a record claiming 4 x 4 with none
        RotozoomView view;
        PageRect rect;
        bool accepted;
        PageRect drawn; // the page pixels expected to change
    };
    const PageRect page{0, 0, 20, 12}, none{};
    const Case cases[] = {
        {"3x4 texture: not powers of two", 3, 4, plain, page, false, none},
        {"8192x1 texture: too wide", 8192, 1, plain, page, false, none},
        {"1x8192 texture: too high", 1, 8192, plain, page, false, none},
        {"0x0 texture", 0, 0, plain, page, false, none},
        {"4x0 texture", 4, 0, plain, page, false, none},
        {"texture record without pixels", -1, -1, plain, page, false, none},
        {"1x1 texture fills the rectangle", 1, 1, plain, page, true, page},
        {"4096x1 texture", 4096, 1, plain, page, true, page},
        {"1x4096 texture", 1, 4096, plain, page, true, page},
        {"negative rectangle width", 8, 8, plain, {2, 2, -1, 5}, false, none},
        {"negative rectangle height", 8, 8, plain, {2, 2, 5, -1}, false, none},
        {"INT_MIN rectangle width", 8, 8, plain, {2, 2, kMin, 5}, false, none},
        {"empty rectangle", 8, 8, plain, {2, 2, 0, 5}, true, none},
        {"rectangle left of the page", 8, 8, plain, {-30, 0, 30, 12}, true, none},
        {"rectangle below the page", 8, 8, plain, {0, 12, 20, 5}, true, none},
        {"rectangle at INT_MIN, INT_MAX long", 8, 8, plain, {kMin, kMin, kMax, kMax}, true, none},
        {"rectangle at INT_MAX, INT_MAX long", 8, 8, plain, {kMax, kMax, kMax, kMax}, true, none},
        {"rectangle from INT_MIN over the page", 8, 8, plain, {kMin, 0, kMax, 12}, true, none},
        {"rectangle from -5, INT_MAX long", 8, 8, plain, {-5, -5, kMax, kMax}, true, page},
        {"rectangle over the left edge", 8, 8, plain, {-5, 3, 10, 4}, true, {0, 3, 5, 4}},
        {"rectangle over the bottom right corner", 8, 8, plain, {17, 10, 10, 10}, true, {17, 10, 3, 2}},
        {"rectangle larger than the page", 8, 8, plain, {-100, -100, 1000, 1000}, true, page},
        {"zoom 0", 8, 8, {3, 4, 1.5, 2.5, 0.7, 0}, page, false, none},
        {"zoom too small for the steps", 8, 8, {3, 4, 1.5, 2.5, 0, 1.0 / 32768.5}, page, false, none},
        {"NaN angle", 8, 8, {3, 4, 1.5, 2.5, kNan, 1}, page, false, none},
        {"infinite angle", 8, 8, {3, 4, 1.5, 2.5, kInfinity, 1}, page, false, none},
        {"NaN pivot", 8, 8, {kNan, 4, 1.5, 2.5, 0.7, 1}, page, false, none},
        {"infinite texture point", 8, 8, {3, 4, 1.5, -kInfinity, 0.7, 1}, page, false, none},
        {"texture point far out wraps", 8, 8, {3, 4, 1e300, -1e300, 0.7, 1}, page, true, page},
        {"infinite zoom shows one texture point", 8, 8, {3, 4, 1.5, 2.5, 0.7, kInfinity}, page, true, page},
    };
    for (const Case& c : cases) {
        Image texture;
        std::mt19937 random(5);
        if (c.textureWidth >= 0) {
            texture = Image(c.textureWidth, c.textureHeight);
            for (std::size_t i = 0; i < std::size_t(c.textureWidth) * std::size_t(c.textureHeight); ++i)
                texture.pixels[i] = static_cast<Pixel>(random()) | 0xFF000000; // no texel is a canary word
        } else {
            texture.width = texture.height = 4;
        }
        Screen screen(20, 12, 1, 32);
        fixtures::fillCanary(screen);
        EXPECT_EQ(drawRotozoomView(texture, c.view, c.rect, screen), c.accepted) << c.name;
        for (int r = 0; r < 12; ++r)
            for (int k = 0; k < 20; ++k) {
                const bool inDrawn =
                    k >= c.drawn.x && k < c.drawn.x + c.drawn.width && r >= c.drawn.y && r < c.drawn.y + c.drawn.height;
                const std::size_t word = static_cast<std::size_t>(r) * 20 + k;
                ASSERT_EQ(screen.page()[word] != fixtures::canaryWord(word), inDrawn)
                    << c.name << ": page pixel (" << k << ", " << r << ")";
            }
    }
}

// A page of no pixels takes any view: nothing to draw, and not a refusal.
TEST(RotozoomView, EmptyPageIsLeftUntouched)
{
    Image texture(4, 4);
    clearImage(&texture);
    Screen screen(16, 16, 1, 32);
    fixtures::fillCanary(screen);
    screen.width = 0;
    EXPECT_TRUE(drawRotozoomView(texture, {}, {0, 0, 16, 16}, screen));
    screen.width = 16;
    screen.height = 0;
    EXPECT_TRUE(drawRotozoomView(texture, {}, {0, 0, 16, 16}, screen));
    screen.height = 16;
    for (std::size_t i = 0; i < 16 * 16; ++i)
        ASSERT_EQ(screen.pageStore[i], fixtures::canaryWord(i)) << "word " << i;
}

} // namespace
