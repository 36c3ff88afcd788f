// SPDX-License-Identifier: Zlib
#include <orvane/images/scaled_blit.h>

#include "tests/support/core_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace orvane;

namespace {

void blitWithMode(int mode, const Image& image, Screen& screen)
{
    const int previous = gScaleMode;
    gScaleMode = mode;
    blitScaled(image, screen);
    gScaleMode = previous;
}

void blitWithFilter(ScaleFilter filter, const Image& image, Screen& screen)
{
    blitWithMode(static_cast<int>(filter), image, screen);
}

std::size_t storeWords(const Screen& screen)
{
    return static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height) *
           static_cast<std::size_t>(screen.pageCount);
}

// The first word of the whole store (every page) that is no longer canary, or "".
std::string firstTouchedWord(const Screen& screen)
{
    for (std::size_t k = 0; k < storeWords(screen); ++k) {
        if (screen.pageStore[k] != fixtures::canaryWord(k))
            return "store word " + std::to_string(k) + " was written";
    }
    return "";
}

// Pictures: rows top to bottom separated by '/', 'X' and 'o' standing for two colours.
struct Colours {
    const char* name;
    Pixel x;
    Pixel o;
};

std::unique_ptr<Image> imageFromPicture(const std::string& picture, const Colours& colours)
{
    const int width = static_cast<int>(picture.find('/') == std::string::npos ? picture.size() : picture.find('/'));
    const int height = static_cast<int>(std::count(picture.begin(), picture.end(), '/')) + 1;
    auto image = std::make_unique<Image>(width, height);
    std::size_t k = 0;
    for (char c : picture) {
        if (c != '/')
            image->pixels[k++] = c == 'X' ? colours.x : colours.o;
    }
    return image;
}

// The current page as a picture; words of neither colour show as '?'.
std::string pictureOfPage(const Screen& screen, const Colours& colours)
{
    std::string picture;
    const Pixel* page = screen.page();
    for (int y = 0; y < screen.height; ++y) {
        if (y > 0)
            picture += '/';
        for (int x = 0; x < screen.width; ++x) {
            const Pixel p = page[static_cast<std::size_t>(y) * screen.width + x];
            picture += p == colours.x ? 'X' : p == colours.o ? 'o' : '?';
        }
    }
    return picture;
}

// The rule tables evaluated afresh for one page word (px, py) of the unclipped
// output, with the neighbours read through a clamping at(); written apart from the
// blit on purpose, sub-pixel by sub-pixel, so that the two can be compared.
Pixel plainEvaluation(const Image& image, ScaleFilter filter, std::int64_t px, std::int64_t py)
{
    const int f = scaleFactor(filter);
    const std::int64_t x = px / f;
    const std::int64_t y = py / f;
    const std::int64_t i = px % f;
    const std::int64_t j = py % f;
    const auto at = [&](std::int64_t u, std::int64_t v) {
        u = std::clamp<std::int64_t>(u, 0, image.width - 1);
        v = std::clamp<std::int64_t>(v, 0, image.height - 1);
        return image.pixels[v * image.width + u];
    };
    const Pixel A = at(x - 1, y - 1), B = at(x, y - 1), C = at(x + 1, y - 1);
    const Pixel D = at(x - 1, y), E = at(x, y), F = at(x + 1, y);
    const Pixel G = at(x - 1, y + 1), H = at(x, y + 1), I = at(x + 1, y + 1);
    const bool top = j == 0, bottom = j == f - 1, left = i == 0, right = i == f - 1;

    if (filter == ScaleFilter::doubling)
        return E;
    if (filter == ScaleFilter::scale2x || filter == ScaleFilter::scale3x) {
        if (B == H || D == F)
            return E;
        if (top && left)
            return D == B ? D : E;
        if (top && right)
            return B == F ? F : E;
        if (bottom && left)
            return D == H ? D : E;
        if (bottom && right)
            return H == F ? F : E;
        // Only Scale3x has middle sub-pixels.
        if (top)
            return (D == B && E != C) || (B == F && E != A) ? B : E;
        if (bottom)
            return (D == H && E != I) || (H == F && E != G) ? H : E;
        if (left)
            return (D == B && E != G) || (D == H && E != A) ? D : E;
        if (right)
            return (B == F && E != I) || (H == F && E != C) ? F : E;
        return E;
    }
    // Eagle: a corner takes its diagonal neighbour when its three neighbours agree.
    if (top && left)
        return D == A && A == B ? A : E;
    if (top && right)
        return B == C && C == F ? C : E;
    if (bottom && left)
        return D == G && G == H ? G : E;
    return F == I && I == H ? I : E;
}

// Requires every word of the store to be what the page would hold after blitting
// image onto a canary-filled store: the plain evaluation inside both the page and
// the output rectangle, the canary everywhere else (other pages included).
// With a position and an alpha rule: the output rectangle starts at page pixel
// (x, y), and under ScaledAlpha::skipTransparent an alpha-0 word of the plain
// evaluation leaves the canary.
std::string firstWrongWordAt(const Screen& screen, const Image& image, ScaleFilter filter, std::int64_t x,
                             std::int64_t y, ScaledAlpha alpha)
{
    const std::int64_t f = scaleFactor(filter);
    const std::size_t pageWords = static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height);
    const std::size_t pageStart = pageWords * static_cast<std::size_t>(screen.currentPage);
    for (std::size_t k = 0; k < storeWords(screen); ++k) {
        Pixel expected = fixtures::canaryWord(k);
        std::string where = "store word " + std::to_string(k);
        if (k >= pageStart && k < pageStart + pageWords) {
            const std::int64_t px = static_cast<std::int64_t>((k - pageStart) % screen.width);
            const std::int64_t py = static_cast<std::int64_t>((k - pageStart) / screen.width);
            where = "page (" + std::to_string(px) + ", " + std::to_string(py) + ")";
            const std::int64_t ox = px - x, oy = py - y; // in the output rectangle
            if (ox >= 0 && oy >= 0 && ox < f * image.width && oy < f * image.height) {
                const Pixel word = plainEvaluation(image, filter, ox, oy);
                if (alpha == ScaledAlpha::copy || word >> 24 != 0)
                    expected = word;
            }
        }
        if (screen.pageStore[k] != expected) {
            char text[64];
            std::snprintf(text, sizeof text, ": 0x%08X, expected 0x%08X", screen.pageStore[k], expected);
            return where + text;
        }
    }
    return "";
}

std::string firstWrongWord(const Screen& screen, const Image& image, ScaleFilter filter)
{
    return firstWrongWordAt(screen, image, filter, 0, 0, ScaledAlpha::copy);
}

struct WorkedExample {
    const char* name;
    const char* source;
    const char* expected[4]; // by filter, in gScaleMode order
};

const WorkedExample kWorkedExamples[] = {
    {"one pixel", "X", {"XX/XX", "XX/XX", "XXX/XXX/XXX", "XX/XX"}},
    {"corner",
     "Xo/oo",
     {"XXoo/XXoo/oooo/oooo", "XXoo/Xooo/oooo/oooo", "XXXooo/XXoooo/Xooooo/oooooo/oooooo/oooooo",
      "XXoo/Xooo/oooo/oooo"}},
    {"isolated pixel",
     "ooo/oXo/ooo",
     {"oooooo/oooooo/ooXXoo/ooXXoo/oooooo/oooooo", "oooooo/oooooo/ooXXoo/ooXXoo/oooooo/oooooo",
      "ooooooooo/ooooooooo/ooooooooo/oooXXXooo/oooXXXooo/oooXXXooo/ooooooooo/ooooooooo/ooooooooo",
      "oooooo/oooooo/oooooo/oooooo/oooooo/oooooo"}},
    {"diagonal",
     "Xoo/oXo/ooX",
     {"XXoooo/XXoooo/ooXXoo/ooXXoo/ooooXX/ooooXX", "XXoooo/XoXooo/oXXXoo/ooXXXo/oooXoX/ooooXX",
      "XXXoooooo/XXoXooooo/XooXooooo/oXXXXXooo/oooXXXooo/oooXXXXXo/oooooXooX/oooooXoXX/ooooooXXX",
      "XXoooo/XXoooo/ooXooo/oooXoo/ooooXX/ooooXX"}},
    {"one row",
     "XoXXo",
     {"XXooXXXXoo/XXooXXXXoo", "XXooXXXXoo/XXooXXXXoo", "XXXoooXXXXXXooo/XXXoooXXXXXXooo/XXXoooXXXXXXooo",
      "XXooXXXXoo/XXooXXXXoo"}},
    {"one column",
     "X/o/o/X",
     {"XX/XX/oo/oo/oo/oo/XX/XX", "XX/XX/oo/oo/oo/oo/XX/XX", "XXX/XXX/XXX/ooo/ooo/ooo/ooo/ooo/ooo/XXX/XXX/XXX",
      "XX/XX/oo/oo/oo/oo/XX/XX"}},
    {"one colour",
     "ooo/ooo",
     {"oooooo/oooooo/oooooo/oooooo", "oooooo/oooooo/oooooo/oooooo",
      "ooooooooo/ooooooooo/ooooooooo/ooooooooo/ooooooooo/ooooooooo", "oooooo/oooooo/oooooo/oooooo"}},
};

// Colour pairs that must all behave as two different colours: equality is on the
// whole word, so a difference in the alpha byte alone counts.
const Colours kColourPairs[] = {
    {"two opaque colours", 0xFF2040A0, 0xFFF0E0D0},
    {"transparent X, opaque o of the same red, green, blue", 0x00336699, 0xFF336699},
    {"opaque X, transparent o of the same red, green, blue", 0xFF336699, 0x00336699},
    {"alphas 0x80 and 0x7F, same red, green, blue", 0x80ABCDEF, 0x7FABCDEF},
};

TEST(ScaledBlit, WorkedExamplesComeOutAsDrawnInEveryMode)
{
    for (const Colours& colours : kColourPairs) {
        for (const WorkedExample& example : kWorkedExamples) {
            const auto image = imageFromPicture(example.source, colours);
            for (const ScaleFilter filter : kScaleFilters) {
                SCOPED_TRACE(std::string(example.name) + ", " + scaleFilterName(filter) + ", " + colours.name);
                const int f = scaleFactor(filter);
                Screen screen(f * image->width, f * image->height, 1, 32);
                fixtures::fillCanary(screen);
                blitWithFilter(filter, *image, screen);
                EXPECT_EQ(pictureOfPage(screen, colours), example.expected[static_cast<int>(filter)]);
            }
        }
    }
}

TEST(ScaledBlit, OutOfRangeModeWritesNothing)
{
    std::mt19937 random(1);
    const auto image = fixtures::randomImage(3, 3, random);
    for (int mode : {4, -1, 5, INT_MAX, INT_MIN}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        Screen screen(9, 9, 2, 32);
        fixtures::fillCanary(screen);
        blitWithMode(mode, *image, screen);
        EXPECT_EQ(firstTouchedWord(screen), "");
    }
}

TEST(ScaledBlit, ImageWithoutPixelsWritesNothing)
{
    const struct {
        int width, height;
    } sizes[] = {{0, 0}, {0, 3}, {3, 0}, {-1, 3}, {3, -1}, {-2, -2}, {INT_MIN, 4}, {4, INT_MIN}};
    for (const auto& size : sizes) {
        Image image; // no pixels: nothing may be read
        image.width = size.width;
        image.height = size.height;
        for (const ScaleFilter filter : kScaleFilters) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + ", " +
                         scaleFilterName(filter));
            Screen screen(9, 9, 2, 32);
            fixtures::fillCanary(screen);
            blitWithFilter(filter, image, screen);
            EXPECT_EQ(firstTouchedWord(screen), "");
        }
    }
}

// An image over a store of at most 64 words: all of a small image, or only the
// start of one whose size claims far more. On a small page only the first few
// pixels of such an image's one row or column are in reach, so a clipped blit
// reads inside the store; one that works out f * width in 32 bits, or walks the
// whole image, does not. Its words come from three colours, two of which differ
// only in alpha, so that the rules fire.
struct StoredImage {
    std::vector<Pixel> store;
    Image image;
    StoredImage(int width, int height, std::mt19937& random)
        : store(static_cast<std::size_t>(std::min<std::int64_t>(std::int64_t{width} * height, 64)))
    {
        const Pixel colours[] = {0xFF336699, 0x00336699, 0xFFF0E0D0};
        for (Pixel& p : store)
            p = colours[random() % 3];
        image.width = width;
        image.height = height;
        image.pixels = store.data();
    }
    ~StoredImage() { image.pixels = nullptr; } // the store is not the Image's to free
    StoredImage(const StoredImage&) = delete;
    StoredImage& operator=(const StoredImage&) = delete;
};

// Every word of the store must end as the plain evaluation inside both the current
// page and the output rectangle, and as the canary everywhere else. With two
// pages, a block row that spills past the bottom of the first lands in the second,
// and one that spills past the right edge lands in the next row.
TEST(ScaledBlit, DrawsOnlyTheOutputRectangleClippedToTheCurrentPage)
{
    const struct {
        const char* what;
        int imageWidth, imageHeight;
        int pageWidth, pageHeight, pages, currentPage;
    } cases[] = {
        {"a page larger than any output", 3, 2, 13, 11, 1, 0},
        {"the first page of two", 3, 3, 9, 9, 2, 0},
        {"the second page of two", 3, 3, 9, 9, 2, 1},
        {"one column short of doubling's 10: the last blocks lose their right half", 5, 4, 9, 8, 2, 0},
        {"one row short of doubling's 8", 5, 4, 10, 7, 2, 0},
        {"fits doubling, one column and one row short of Scale3x's 15 x 12", 5, 4, 14, 11, 2, 0},
        {"short both ways, and not a whole number of blocks", 5, 4, 7, 5, 2, 0},
        {"wider than any output, but short", 5, 4, 20, 3, 2, 0},
        {"tall, but narrow", 5, 4, 3, 20, 2, 0},
        {"one pixel", 5, 4, 1, 1, 2, 0},
        {"no columns: no store at all", 5, 4, 0, 6, 2, 0},
        {"no rows", 5, 4, 6, 0, 2, 0},
        {"an image claiming INT_MAX x 1", INT_MAX, 1, 7, 5, 2, 0},
        {"an image claiming 1 x INT_MAX", 1, INT_MAX, 7, 5, 2, 0},
    };
    std::mt19937 random(2);
    for (const auto& c : cases) {
        const StoredImage stored(c.imageWidth, c.imageHeight, random);
        for (const ScaleFilter filter : kScaleFilters) {
            SCOPED_TRACE(std::string(c.what) + ": " + std::to_string(c.imageWidth) + "x" +
                         std::to_string(c.imageHeight) + " image, " + std::to_string(c.pageWidth) + "x" +
                         std::to_string(c.pageHeight) + " page " + std::to_string(c.currentPage + 1) + " of " +
                         std::to_string(c.pages) + ", " + scaleFilterName(filter));
            Screen screen(c.pageWidth, c.pageHeight, c.pages, 32);
            screen.currentPage = c.currentPage;
            fixtures::fillCanary(screen);
            blitWithFilter(filter, stored.image, screen);
            EXPECT_EQ(firstWrongWord(screen, stored.image, filter), "");
        }
    }
}

// Case i draws with seed i: an image of 1 to 9 rows, and 1 to 9 pixels wide in
// even cases, 10 to 60 in odd ones (the widest fast path takes 16 pixels at a time
// between a left and a right neighbour), in two or three colours, two of which
// differ only in alpha, on a page from a little smaller to a little larger than the
// output.
TEST(ScaledBlit, AgreesWithPlainEvaluationOnRandomImages)
{
    bool reported[std::size(kScaleFilters)] = {};
    for (const unsigned number : fixtures::caseNumbers(2000)) {
        std::mt19937 random(number);
        const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

        Pixel palette[3];
        palette[0] = static_cast<Pixel>(random());
        palette[1] = palette[0] ^ (static_cast<Pixel>(pick(1, 255)) << 24);
        palette[2] = static_cast<Pixel>(random());
        std::shuffle(std::begin(palette), std::end(palette), random);
        const int colours = pick(2, 3);
        Image image(number % 2 ? pick(10, 60) : pick(1, 9), pick(1, 9));
        for (std::size_t k = 0; k < static_cast<std::size_t>(image.width) * image.height; ++k)
            image.pixels[k] = palette[pick(0, colours - 1)];
        const int widthChange = pick(-3, 2);
        const int heightChange = pick(-3, 2);

        for (const ScaleFilter filter : kScaleFilters) {
            bool& reportedOne = reported[static_cast<int>(filter)];
            if (reportedOne)
                continue;
            const int f = scaleFactor(filter);
            Screen screen(std::max(0, f * image.width + widthChange), std::max(0, f * image.height + heightChange), 2,
                          32);
            fixtures::fillCanary(screen);
            blitWithFilter(filter, image, screen);
            const std::string wrong = firstWrongWord(screen, image, filter);
            if (!wrong.empty()) {
                ADD_FAILURE() << "case " << number << ", " << scaleFilterName(filter) << ", image " << image.width
                              << "x" << image.height << ", page " << screen.width << "x" << screen.height << ": "
                              << wrong;
                reportedOne = true; // one report per filter is enough to replay it
            }
        }
    }
}

// Case i draws with seed i: an image of 1 to 40 by 1 to 12 pixels in two or three
// colours (two differing only in alpha, and half the time one of them alpha 0) at a
// position from wholly off the page on one side to wholly off on the other, with
// both alpha rules and every filter, on the first page of two.
TEST(ScaledBlitAt, AgreesWithPlainEvaluationAnywhereOnThePage)
{
    for (unsigned number = 0; number < 500; ++number) {
        std::mt19937 random(number);
        const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        Pixel palette[3];
        palette[0] = static_cast<Pixel>(random());
        if (pick(0, 1) == 0)
            palette[0] &= 0x00FFFFFF;
        palette[1] = palette[0] ^ (static_cast<Pixel>(pick(1, 255)) << 24);
        palette[2] = static_cast<Pixel>(random());
        std::shuffle(std::begin(palette), std::end(palette), random);
        const int colours = pick(2, 3);
        Image image(pick(1, 40), pick(1, 12));
        for (std::size_t k = 0; k < static_cast<std::size_t>(image.width) * image.height; ++k)
            image.pixels[k] = palette[pick(0, colours - 1)];
        const int pageWidth = pick(1, 90), pageHeight = pick(1, 40);
        for (const ScaleFilter filter : kScaleFilters) {
            const int f = scaleFactor(filter);
            const int x = pick(-f * image.width - 2, pageWidth + 2);
            const int y = pick(-f * image.height - 2, pageHeight + 2);
            for (const ScaledAlpha alpha : {ScaledAlpha::copy, ScaledAlpha::skipTransparent}) {
                Screen screen(pageWidth, pageHeight, 2, 32);
                fixtures::fillCanary(screen);
                ASSERT_TRUE(blitScaledAt(image, filter, x, y, alpha, screen));
                const std::string wrong = firstWrongWordAt(screen, image, filter, x, y, alpha);
                ASSERT_EQ(wrong, "") << "case " << number << ", " << scaleFilterName(filter) << ", image "
                                     << image.width << "x" << image.height << " at (" << x << ", " << y << ") "
                                     << (alpha == ScaledAlpha::copy ? "copied" : "without its transparent words")
                                     << ", page " << pageWidth << "x" << pageHeight;
            }
        }
    }
}

// A sprite whose corners and middle are transparent ('o', alpha 0), doubled at
// (1, 1) over a page left as it was ('.'): it keeps its shape, and copying it
// instead puts its transparent words down too.
TEST(ScaledBlitAt, LeavingOutTransparentWordsKeepsTheSpritesShape)
{
    const Colours colours{"opaque X, transparent o", 0xFFE04030, 0x00E04030};
    const auto sprite = imageFromPicture("oXo/XoX/oXo", colours);
    Screen screen(8, 8, 1, 32);
    fixtures::fillCanary(screen);
    const auto picture = [&] {
        std::string page = pictureOfPage(screen, colours);
        std::replace(page.begin(), page.end(), '?', '.');
        return page;
    };
    ASSERT_TRUE(blitScaledAt(*sprite, ScaleFilter::doubling, 1, 1, ScaledAlpha::skipTransparent, screen));
    EXPECT_EQ(picture(), "......../...XX.../...XX.../.XX..XX./.XX..XX./...XX.../...XX.../........");
    ASSERT_TRUE(blitScaledAt(*sprite, ScaleFilter::doubling, 1, 1, ScaledAlpha::copy, screen));
    EXPECT_EQ(picture(), "......../.ooXXoo./.ooXXoo./.XXooXX./.XXooXX./.ooXXoo./.ooXXoo./........");
}

// What blitScaledAt refuses, and positions anywhere: each case's answer, and the
// store must hold exactly the clipped picture (nothing, for a refusal). Images that
// claim more pixels than they hold (StoredImage) show that only the part in reach
// of the page is read.
TEST(ScaledBlitAt, RefusesWhatItCannotDrawAndClipsTheRest)
{
    const struct {
        const char* what;
        int imageWidth, imageHeight; // over a store of at most 64 words
        bool pixels;                 // false: a record with no pixels
        ScaleFilter filter;
        int x, y;
        ScaledAlpha alpha;
        bool accepted;
    } cases[] = {
        {"an empty image", 0, 0, true, ScaleFilter::eagle, 0, 0, ScaledAlpha::copy, false},
        {"no columns", 0, 5, true, ScaleFilter::eagle, 0, 0, ScaledAlpha::copy, false},
        {"negative width", -3, 4, true, ScaleFilter::eagle, 0, 0, ScaledAlpha::copy, false},
        {"negative height", 3, -4, true, ScaleFilter::eagle, 0, 0, ScaledAlpha::copy, false},
        {"INT_MIN height", 3, INT_MIN, true, ScaleFilter::eagle, 0, 0, ScaledAlpha::copy, false},
        {"a record of 4x4 without pixels", 4, 4, false, ScaleFilter::eagle, 0, 0, ScaledAlpha::copy, false},
        {"filter 4", 4, 4, true, static_cast<ScaleFilter>(4), 0, 0, ScaledAlpha::copy, false},
        {"filter -1", 4, 4, true, static_cast<ScaleFilter>(-1), 0, 0, ScaledAlpha::copy, false},
        {"alpha rule 2", 4, 4, true, ScaleFilter::eagle, 0, 0, static_cast<ScaledAlpha>(2), false},
        {"at INT_MIN, INT_MIN", 4, 4, true, ScaleFilter::scale3x, INT_MIN, INT_MIN, ScaledAlpha::copy, true},
        {"at INT_MAX, INT_MAX", 4, 4, true, ScaleFilter::scale3x, INT_MAX, INT_MAX, ScaledAlpha::copy, true},
        {"at INT_MAX, 0", 4, 4, true, ScaleFilter::doubling, INT_MAX, 0, ScaledAlpha::skipTransparent, true},
        {"at 0, INT_MIN", 4, 4, true, ScaleFilter::doubling, 0, INT_MIN, ScaledAlpha::skipTransparent, true},
        {"just off the left edge", 4, 4, true, ScaleFilter::scale2x, -8, 1, ScaledAlpha::copy, true},
        {"one column on the page at the left", 4, 4, true, ScaleFilter::scale2x, -7, 1, ScaledAlpha::copy, true},
        {"one row on the page at the bottom", 4, 4, true, ScaleFilter::scale3x, 2, 10, ScaledAlpha::copy, true},
        {"just off the bottom", 4, 4, true, ScaleFilter::scale3x, 2, 11, ScaledAlpha::copy, true},
        {"over the top left corner", 5, 4, true, ScaleFilter::eagle, -3, -5, ScaledAlpha::skipTransparent, true},
        {"over the bottom right corner", 5, 4, true, ScaleFilter::scale3x, 7, 8, ScaledAlpha::copy, true},
        {"INT_MAX x 1 from -20", INT_MAX, 1, true, ScaleFilter::doubling, -20, 2, ScaledAlpha::skipTransparent, true},
        {"1 x INT_MAX from 3, -30", 1, INT_MAX, true, ScaleFilter::eagle, 3, -30, ScaledAlpha::copy, true},
    };
    std::mt19937 random(4);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + std::to_string(c.imageWidth) + "x" + std::to_string(c.imageHeight) +
                     " at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
        const StoredImage stored(std::max(c.imageWidth, 0), std::max(c.imageHeight, 0), random);
        Image& image = const_cast<Image&>(stored.image);
        image.width = c.imageWidth;
        image.height = c.imageHeight;
        if (!c.pixels)
            image.pixels = nullptr;
        Screen screen(11, 11, 2, 32);
        fixtures::fillCanary(screen);
        EXPECT_EQ(blitScaledAt(image, c.filter, c.x, c.y, c.alpha, screen), c.accepted);
        if (c.accepted)
            EXPECT_EQ(firstWrongWordAt(screen, image, c.filter, c.x, c.y, c.alpha), "");
        else
            EXPECT_EQ(firstTouchedWord(screen), "");
    }
}

} // namespace
