// SPDX-License-Identifier: Zlib
#include <orvane/fx/scene.h>

#include "tests/support/fake_clock.h"
#include "tests/support/fixtures.h"
#include <orvane/fx/rotozoom.h>
#include <orvane/images/image_set.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace orvane;

namespace {

constexpr Pixel kMarker = 0xFF00FF01; // the one-pixel sprite's colour; no texture holds it

// Textures of four solid colours and a one-pixel sprite, so the page shows which
// texture was drawn and where each sprite landed.
struct SceneTest : testing::Test {
    Screen screen{1024, 768, 1, 32};

    SceneTest()
    {
        for (int i = 0; i < 4; ++i)
            gImages[i] = fixtures::solidImage(1024, 512, fixtures::textureColour(i));
        gImages[kSpriteIndex] = fixtures::solidImage(1, 1, kMarker);
    }
    ~SceneTest() override
    {
        for (auto& slot : gImages)
            slot.reset();
        gFakeClock = FakeClock{};
    }

    std::vector<std::pair<int, int>> markers() const
    {
        std::vector<std::pair<int, int>> found;
        for (int i = 0; i < 1024 * 768; ++i)
            if (screen.page()[i] == kMarker)
                found.emplace_back(i % 1024, i / 1024);
        return found;
    }
};

TEST_F(SceneTest, SpriteCountGrowsEvery500MillisecondsFrom3Seconds)
{
    struct Case {
        std::uint32_t tA;
        std::size_t sprites;
    };
    for (const Case c : {Case{0, 0}, Case{2000, 0}, Case{2999, 0}, Case{3000, 1}, Case{3499, 1}, Case{3500, 2},
                         Case{28999, 52}, Case{29000, 53}}) {
        scriptFakeClock({c.tA, 0, 0});
        drawScene(screen);
        // Three readings to start with, then four for each sprite.
        EXPECT_EQ(gFakeClock.reads, 3 + 4 * c.sprites) << "at " << c.tA << " ms";
    }
}

TEST_F(SceneTest, TextureChangesEvery4096MillisecondsInFileOrder)
{
    struct Case {
        std::uint32_t tB;
        int texture;
    };
    for (const Case c : {Case{0, 0}, Case{4095, 0}, Case{4096, 1}, Case{8191, 1}, Case{8192, 2}, Case{12288, 3},
                         Case{16383, 3}, Case{16384, 0}, Case{0xFFFFFFFFu, 3}}) {
        scriptFakeClock({0, c.tB, 0});
        drawScene(screen);
        EXPECT_EQ(screen.page()[0], fixtures::textureColour(c.texture)) << "at " << c.tB << " ms";
        EXPECT_EQ(screen.page()[1024 * 768 - 1], fixtures::textureColour(c.texture)) << "at " << c.tB << " ms";
    }
}

// The three opening readings have separate jobs: the first counts sprites, the
// second picks the texture, the third turns it.
TEST_F(SceneTest, OpeningClockReadingsCountPickAndTurn)
{
    std::mt19937 random(4);
    gImages[1] = fixtures::randomImage(1024, 512, random);
    const std::uint32_t tC = 12345;
    scriptFakeClock({0, 4096 + 5, tC});
    drawScene(screen);
    EXPECT_EQ(gFakeClock.reads, 3u);

    Screen expected(1024, 768, 1, 32);
    drawRotozoom(*gImages[1], static_cast<float>(tC / 64.0), 1, 0, 0, expected);
    EXPECT_EQ(fixtures::firstDifference(fixtures::pageWords(screen), fixtures::pageWords(expected), 1024), "");
}

// The worked examples: sprite 0 with every reading at 3 s, sprite 1 with every
// reading at 3.5 s.
TEST_F(SceneTest, SpritesLandWhereTheWorkedExamplesPutThem)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> script;
        std::pair<int, int> expected; // the last sprite's position
    };
    const Case cases[] = {
        {"sprite 0 at 3 s", {3000, 0, 0, 3000, 3000, 3000, 3000}, {510, 344}},
        {"sprite 1 at 3.5 s", {3500, 0, 0, 0, 0, 0, 0, 3500, 3500, 3500, 3500}, {197, 331}},
    };
    for (const Case& c : cases) {
        scriptFakeClock(c.script);
        drawScene(screen);
        const std::vector<std::pair<int, int>> found = markers();
        EXPECT_NE(std::find(found.begin(), found.end(), c.expected), found.end())
            << c.name << ": no sprite at (" << c.expected.first << ", " << c.expected.second << ")";
    }
}

// Sprite i's top-left corner from its four clock readings, by the formula: each
// sum formed term by term as written, each constant a float widened to double.
std::pair<int, int> spritePosition(int i, std::uint32_t t1, std::uint32_t t2, std::uint32_t t3, std::uint32_t t4)
{
    const double id = i;
    const double x1 = std::sin(double{0.001f} * t1 + id);
    const double x2 = std::sin(((double{0.0009f} * t2 + id) + id) + id);
    const double y1 = std::sin(double{0.0007f} * t3 + id);
    const double y2 = std::sin((double{0.002f} * t4 + id) + id);
    return {static_cast<int>(180.0 * x1 + 200.0 * x2 + 400.0), static_cast<int>(100.0 * y1 + 150.0 * y2 + 300.0)};
}

// Every sprite of the frame, at several clock values: the clock starts at start
// and moves on by step per reading, so tA = start and sprite i reads start +
// (3 + 4i) * step onwards. The count is floor(tA / 500) - 5, worked out apart.
TEST_F(SceneTest, EverySpriteLandsWhereItsSineTermsPutIt)
{
    struct Case {
        std::uint32_t start, step;
    };
    for (const Case c : {Case{3000, 0}, Case{3500, 0}, Case{3500, 1}, Case{10007, 0}, Case{17000, 3}, Case{29000, 0},
                         Case{29000, 1}, Case{61234, 7}}) {
        setFakeClock(c.start, c.step);
        drawScene(screen);
        const int count = static_cast<int>(c.start / 500) - 5;
        std::vector<std::pair<int, int>> expected;
        for (int i = 0; i < count; ++i) {
            const std::uint32_t t = c.start + static_cast<std::uint32_t>(3 + 4 * i) * c.step;
            expected.push_back(spritePosition(i, t, t + c.step, t + 2 * c.step, t + 3 * c.step));
        }
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        std::vector<std::pair<int, int>> found = markers();
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected) << count << " sprites from " << c.start << " ms, " << c.step << " ms a reading";
    }
}

// Each of a sprite's four readings feeds its own sine term, in the order X1, X2,
// Y1, Y2: distinct readings place the sprite by the formula only in that order.
TEST_F(SceneTest, EachSpriteReadsTheClockOncePerSineTerm)
{
    const std::uint32_t t1 = 1000, t2 = 2500, t3 = 4000, t4 = 7300;
    scriptFakeClock({3000, 0, 0, t1, t2, t3, t4});
    drawScene(screen);
    const double x = 180 * std::sin(double{0.001f} * t1) + 200 * std::sin(double{0.0009f} * t2) + 400;
    const double y = 100 * std::sin(double{0.0007f} * t3) + 150 * std::sin(double{0.002f} * t4) + 300;
    const std::vector<std::pair<int, int>> expected = {{static_cast<int>(x), static_cast<int>(y)}};
    EXPECT_EQ(markers(), expected);
}

TEST_F(SceneTest, UnturnedBackgroundAtClockZeroShowsTexelsOneOn)
{
    std::mt19937 random(8);
    gImages[0] = fixtures::randomImage(1024, 512, random);
    scriptFakeClock({0, 0, 0});
    drawScene(screen);
    EXPECT_EQ(screen.page()[0], gImages[0]->pixels[1 * 1024 + 1]);
    EXPECT_EQ(screen.page()[767 * 1024 + 1023], gImages[0]->pixels[(768 % 512) * 1024 + 0]);
}

} // namespace
