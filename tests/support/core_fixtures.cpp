// SPDX-License-Identifier: Zlib
#include "tests/support/core_fixtures.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

using namespace orvane;

namespace fixtures {

TempDir::TempDir()
{
    // mkdtemp replaces the trailing XXXXXX in place, so on success the string's buffer holds the
    // name of the folder it created.
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    // path is set only after the folder exists; if the constructor throws, the destructor never
    // runs.
    path = pattern;
}

TempDir::~TempDir()
{
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

int pick(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

std::vector<unsigned> caseNumbers(unsigned count)
{
    // Without the variable, every case number 0 .. count - 1 is returned in order.
    const char* replay = std::getenv("ORVANE_TEST_CASE");
    if (!replay) {
        std::vector<unsigned> all(count);
        for (unsigned number = 0; number < count; ++number)
            all[number] = number;
        return all;
    }
    unsigned number = 0;
    const char* end = replay + std::strlen(replay);
    const auto [stop, problem] = std::from_chars(replay, end, number);
    // This rejects an empty value, trailing text such as "12x" and a number out of range;
    // ADD_FAILURE marks the test failed, and the empty list runs no case.
    if (problem != std::errc() || stop != end || replay == end) {
        ADD_FAILURE() << "ORVANE_TEST_CASE=" << replay << " is not a case number";
        return {};
    }
    return {number};
}

std::unique_ptr<Image> solidImage(int width, int height, Pixel colour)
{
    auto image = std::make_unique<Image>(width, height);
    // The size_t product keeps width * height from overflowing int.
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * static_cast<std::size_t>(height); ++i)
        image->pixels[i] = colour;
    return image;
}

std::unique_ptr<Image> randomImage(int width, int height, std::mt19937& random)
{
    auto image = std::make_unique<Image>(width, height);
    // Each mt19937 draw is 32 bits, so every byte of a word, alpha included, is random.
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * static_cast<std::size_t>(height); ++i)
        image->pixels[i] = static_cast<Pixel>(random());
    return image;
}

// The index times an odd constant, wrapped to 32 bits, is XORed into a fixed high half, so
// neighbouring words differ; index 0 gives 0xC0DE0000.
Pixel canaryWord(std::size_t index) { return 0xC0DE0000u ^ static_cast<Pixel>(index * 2654435761u); }

void fillCanary(Screen& screen)
{
    // The count covers every page, width * height * pageCount words, not just the current one.
    const std::size_t words = static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height) *
                              static_cast<std::size_t>(screen.pageCount);
    for (std::size_t i = 0; i < words; ++i)
        screen.pageStore[i] = canaryWord(i);
}

std::vector<Pixel> pageWords(const Screen& screen)
{
    // page() is the current page only; storeWords copies the whole pageStore.
    const Pixel* page = screen.page();
    return std::vector<Pixel>(page, page + static_cast<std::size_t>(screen.width) * screen.height);
}

std::vector<Pixel> storeWords(const Screen& screen)
{
    const std::size_t words = static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height) *
                              static_cast<std::size_t>(screen.pageCount);
    return std::vector<Pixel>(screen.pageStore, screen.pageStore + words);
}

std::string firstDifference(const std::vector<Pixel>& actual, const std::vector<Pixel>& expected, int width)
{
    if (actual.size() != expected.size())
        return "sizes differ: " + std::to_string(actual.size()) + " against " + std::to_string(expected.size());
    // A width of zero or less is treated as one word per row, so x is always 0 and y is the index.
    const std::size_t rowWords = width > 0 ? static_cast<std::size_t>(width) : 1;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i]) {
            char text[128];
            // With width 1024, index 1030 is reported as pixel (6, 1).
            std::snprintf(text, sizeof text, "pixel (%zu, %zu): 0x%08X, expected 0x%08X", i % rowWords, i / rowWords,
                          actual[i], expected[i]);
            return text;
        }
    }
    // An empty string means equal, which is what tests compare against with EXPECT_EQ.
    return "";
}

} // namespace fixtures
