// SPDX-License-Identifier: Zlib
#include <orvane/video/screen.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <stdexcept>

using namespace orvane;

namespace {

TEST(Screen, PagesFollowEachOtherAndWrapAround)
{
    Screen screen(8, 4, 2, 32);
    EXPECT_EQ(screen.page(), screen.pageStore);
    screen.advancePage();
    EXPECT_EQ(screen.page(), screen.pageStore + 8 * 4);
    screen.advancePage();
    EXPECT_EQ(screen.page(), screen.pageStore);
}

TEST(Screen, OnePageIsAlwaysCurrent)
{
    Screen screen(8, 4, 1, 32);
    screen.advancePage();
    EXPECT_EQ(screen.currentPage, 0);
    EXPECT_EQ(screen.page(), screen.pageStore);
}

TEST(Screen, PageStoreIsAlignedForVectorStores)
{
    Screen screen(3, 5, 2, 32);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(screen.pageStore) % 64, 0u);
}

TEST(Screen, RefusesSizesItCannotHold)
{
    struct Case {
        int width, height, pages, bits;
    };
    for (const Case c : {Case{-1, 4, 1, 32}, Case{4, -1, 1, 32}, Case{4, 4, 0, 32}, Case{4, 4, 1, 16}})
        EXPECT_THROW(Screen(c.width, c.height, c.pages, c.bits), std::invalid_argument)
            << c.width << "x" << c.height << " pages " << c.pages << " bits " << c.bits;
}

// Stores of more words than size_t can count bytes for fail outright, before any
// allocation, never wrapping to a small one: where size_t has 32 bits INT_MAX
// squared words would wrap to one and twice that to two, where it has 64 bits
// the pages' product would pass the largest size.
TEST(Screen, NeverMakesAShortStore)
{
    struct Case {
        int width, height, pages;
    };
    for (const Case c : {Case{INT_MAX, INT_MAX, 2}, Case{4, INT_MAX, INT_MAX}, Case{INT_MAX, INT_MAX, INT_MAX}})
        EXPECT_THROW(Screen(c.width, c.height, c.pages, 32), std::bad_alloc)
            << c.width << "x" << c.height << " pages " << c.pages;
}

} // namespace
