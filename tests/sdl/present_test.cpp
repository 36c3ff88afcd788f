// SPDX-License-Identifier: Zlib
// The SDL layer's half of the screen: the video mode, presenting and flipping.
#include <orvane/error.h>
#include <orvane/video/present.h>

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace orvane;

namespace {

// Tests here replace gVideoSurface with surfaces of their own, so the fixture saves the one in
// place and restores it on destruction.
struct PresentTest : testing::Test {
    fixtures::SdlVideo sdl;
    SDL_Surface* previous = gVideoSurface;
    ~PresentTest() override { gVideoSurface = previous; }
};

TEST_F(PresentTest, CreateScreenSetsWindowedModeWithCaption)
{
    // Requests a 64 by 48 windowed screen with two pages at 32 bits.
    Screen* screen = createScreen(64, 48, 2, 32, false);
    ASSERT_NE(screen, nullptr) << lastError();
    ASSERT_NE(gVideoSurface, nullptr);
    EXPECT_EQ(gVideoSurface->w, 64);
    EXPECT_EQ(gVideoSurface->h, 48);
    EXPECT_EQ(gVideoSurface->flags & SDL_FULLSCREEN, 0u);
    char* title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    // With no caption argument, the window gets this default title.
    EXPECT_STREQ(title, "Orvane Framework Test");
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    delete screen;
}

TEST_F(PresentTest, CreateScreenInFullScreenHidesTheCursor)
{
    Screen* screen = createScreen(64, 48, 2, 32, true);
    ASSERT_NE(screen, nullptr) << lastError();
    EXPECT_NE(gVideoSurface->flags & SDL_FULLSCREEN, 0u);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    delete screen;
}

// Each flip must show the page drawn just before it and then advance currentPage, wrapping from 1
// back to 0. The pattern i * 7 + p differs between pages, so showing the wrong page fails the
// memcmp.
TEST_F(PresentTest, FlipPresentsTheCurrentPageThenAdvances)
{
    Screen* screen = createScreen(64, 48, 2, 32, false);
    ASSERT_NE(screen, nullptr) << lastError();
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < 64 * 48; ++i)
            screen->page()[i] = static_cast<Pixel>(i * 7 + p);
        const std::vector<Pixel> drawn = fixtures::pageWords(*screen);
        screen->flip();
        EXPECT_EQ(screen->currentPage, (p + 1) % 2);
        const auto* shown = static_cast<const Pixel*>(gVideoSurface->pixels);
        EXPECT_EQ(std::memcmp(shown, drawn.data(), drawn.size() * sizeof(Pixel)), 0) << "page " << p;
    }
    delete screen;
}

// A surface whose rows are further apart than the page's, or smaller than the
// page, gets each row at its pitch and never a word beyond its rows.
TEST_F(PresentTest, CopiesRowByRowIntoPaddedOrSmallerSurfaces)
{
    // Surface size and row pitch, with the pitch counted in 32-bit words.
    struct Case {
        int surfaceWidth, surfaceHeight, pitchWords;
    };
    for (const Case c : {Case{6, 4, 9}, Case{4, 3, 5}, Case{6, 2, 6}}) {
        // Eight extra words follow the last row, and everything starts as a sentinel. Any word
        // present does not write must keep that value.
        std::vector<Pixel> memory(static_cast<std::size_t>(c.pitchWords) * c.surfaceHeight + 8, 0xDEADBEEF);
        SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(memory.data(), c.surfaceWidth, c.surfaceHeight, 32,
                                                        c.pitchWords * 4, 0xFF0000, 0xFF00, 0xFF, 0);
        ASSERT_NE(surface, nullptr);
        gVideoSurface = surface;
        // A 6 by 4 single-page screen holding the values 1 to 24.
        Screen screen(6, 4, 1, 32);
        for (int i = 0; i < 24; ++i)
            screen.page()[i] = static_cast<Pixel>(i + 1);
        present(screen);
        for (int y = 0; y < c.surfaceHeight; ++y)
            for (int x = 0; x < c.pitchWords; ++x) {
                // For the 4 by 3 surface with pitch 5, only columns 0 to 3 of rows 0 to 2 receive
                // page values; for example (2, 1) gets 1 * 6 + 2 + 1 = 9. Column 4 and the
                // trailing words keep the sentinel.
                const Pixel expected =
                    x < std::min(6, c.surfaceWidth) && y < 4 ? static_cast<Pixel>(y * 6 + x + 1) : 0xDEADBEEF;
                ASSERT_EQ(memory[static_cast<std::size_t>(y) * c.pitchWords + x], expected)
                    << "surface " << c.surfaceWidth << "x" << c.surfaceHeight << " at (" << x << ", " << y << ")";
            }
        EXPECT_EQ(memory.back(), 0xDEADBEEF);
        SDL_FreeSurface(surface);
    }
}

// A surface in another channel order (a browser's canvas keeps red, green, blue,
// alpha bytes; another keeps alpha-free words with blue on top) gets each colour
// at its masks and full alpha, at its pitch, clipped to the smaller size.
TEST_F(PresentTest, MovesColoursToTheMasksOfOtherLayouts)
{
    // The first two cases keep red in the lowest byte and alpha in the top byte. The third puts
    // blue in the top byte and has no alpha mask.
    struct Case {
        std::uint32_t red, green, blue, alpha;
        int surfaceWidth, surfaceHeight, pitchWords;
    };
    for (const Case c :
         {Case{0xFF, 0xFF00, 0xFF0000, 0xFF000000, 6, 4, 6}, Case{0xFF, 0xFF00, 0xFF0000, 0xFF000000, 4, 3, 7},
          Case{0xFF00, 0xFF0000, 0xFF000000, 0, 7, 5, 8}}) {
        std::vector<Pixel> memory(static_cast<std::size_t>(c.pitchWords) * c.surfaceHeight + 8, 0xDEADBEEF);
        SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(memory.data(), c.surfaceWidth, c.surfaceHeight, 32,
                                                        c.pitchWords * 4, c.red, c.green, c.blue, c.alpha);
        ASSERT_NE(surface, nullptr);
        gVideoSurface = surface;
        Screen screen(6, 4, 1, 32);
        for (int i = 0; i < 24; ++i)
            screen.page()[i] = 0x01020304u * static_cast<Pixel>(i + 1) ^ (i % 2 ? 0xFF000000u : 0u);
        present(screen);
        for (int y = 0; y < c.surfaceHeight; ++y)
            for (int x = 0; x < c.pitchWords; ++x) {
                Pixel expected = 0xDEADBEEF;
                if (x < std::min(6, c.surfaceWidth) && y < 4) {
                    const Pixel p = screen.page()[y * 6 + x];
                    const std::uint8_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
                    std::uint8_t bytes[4]; // as the surface holds them, lowest first
                    if (c.red == 0xFF)
                        bytes[0] = r, bytes[1] = g, bytes[2] = b, bytes[3] = 0xFF;
                    else
                        bytes[0] = 0, bytes[1] = r, bytes[2] = g, bytes[3] = b;
                    // Pixel 0 is 0x01020304, so r = 2, g = 3 and b = 4. The first layout expects
                    // 0xFF040302; the alpha-free layout expects 0x04030200.
                    expected = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<Pixel>(bytes[3]) << 24;
                }
                ASSERT_EQ(memory[static_cast<std::size_t>(y) * c.pitchWords + x], expected)
                    << "red mask " << std::hex << c.red << std::dec << ", surface " << c.surfaceWidth << "x"
                    << c.surfaceHeight << " at (" << x << ", " << y << ")";
            }
        EXPECT_EQ(memory.back(), 0xDEADBEEF);
        SDL_FreeSurface(surface);
    }
}

// Without a video surface, flip still turns the page, from 0 to 1.
TEST(Present, WithoutAVideoSurfaceDoesNothing)
{
    SDL_Surface* previous = gVideoSurface;
    gVideoSurface = nullptr;
    Screen screen(4, 4, 2, 32);
    screen.flip();
    EXPECT_EQ(screen.currentPage, 1);
    gVideoSurface = previous;
}

// SDL frees the video surface in SDL_Quit and may replace it in a new video mode:
// a Screen outliving it never touches it (the memcheck run of this test shows no
// read), says so, and works again once createScreen has been called anew.
TEST(ScreenLifetime, APageIsNeverPresentedOnASurfaceSdlHasFreed)
{
    // This test opens and closes its own SDL session instead of using the fixture.
    SDL_Surface* previous = gVideoSurface;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Screen* screen = createScreen(64, 48, 2, 32, false);
    ASSERT_NE(screen, nullptr) << lastError();
    EXPECT_TRUE(present(*screen));
    SDL_Quit();
    // Once SDL_Quit has run, present must refuse, report the gone surface and leave gVideoSurface
    // null.
    EXPECT_FALSE(present(*screen));
    EXPECT_NE(std::string(lastError()).find("video surface is gone"), std::string::npos) << lastError();
    EXPECT_EQ(gVideoSurface, nullptr);
    screen->flip(); // drops the frame, still turns the page
    EXPECT_EQ(screen->currentPage, 1);

    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Starting SDL again is not enough. Only a new createScreen lets the older Screen present
    // again.
    EXPECT_FALSE(present(*screen)) << "a new SDL session does not bring the old surface back";
    Screen* again = createScreen(64, 48, 2, 32, false);
    ASSERT_NE(again, nullptr) << lastError();
    EXPECT_TRUE(present(*screen));
    delete again;
    delete screen;
    SDL_Quit();
    gVideoSurface = previous;
}

TEST_F(PresentTest, CreateScreenTakesTheProgramsCaptionAndRefusesOtherDepths)
{
    // The optional last argument replaces the default caption.
    Screen* screen = createScreen(64, 48, 2, 32, false, "My Game");
    ASSERT_NE(screen, nullptr) << lastError();
    char* title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    EXPECT_STREQ(title, "My Game");
    delete screen;
    // Every depth other than 32 is refused with an error naming 32-bit. The current surface must
    // be left exactly as it was.
    for (const int bits : {0, 8, 16, 24, 64, -32}) {
        SDL_Surface* before = gVideoSurface;
        EXPECT_EQ(createScreen(64, 48, 2, bits, false), nullptr) << bits << " bits";
        EXPECT_NE(std::string(lastError()).find("32-bit"), std::string::npos) << lastError();
        EXPECT_EQ(gVideoSurface, before) << "nothing changed for " << bits << " bits";
    }
}

} // namespace
