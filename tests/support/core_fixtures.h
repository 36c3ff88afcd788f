// The drawing core's test kit: images, canary pages, page comparisons and the
// variant tables' names, made on the spot. Needs nothing but the core, so the
// core's tests build without SDL.
#pragma once

#include <orvane/images/image.h>

#include "tests/support/cpu_level_limit.h"
#include "core/video/cpu_targets.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace orvane {

// Names a variant in test output instead of its bytes.
template <typename Routine> void PrintTo(const Variant<Routine>& variant, std::ostream* out) { *out << variant.name; }

} // namespace orvane

namespace fixtures {

using namespace orvane;

// A folder under the system's temporary folder, removed with its contents.
struct TempDir {
    std::filesystem::path path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// A number from low to high, both included.
int pick(std::mt19937& random, int low, int high);

// An image of one colour.
std::unique_ptr<Image> solidImage(int width, int height, Pixel colour);

// An image of random words (every byte random, alpha included).
std::unique_ptr<Image> randomImage(int width, int height, std::mt19937& random);

// Fills the whole page store (every page) with a pattern no drawing produces by
// chance, so that a test can require untouched words to keep it.
void fillCanary(Screen& screen);
Pixel canaryWord(std::size_t index);

// The words of the current page, or of every page, for comparisons.
std::vector<Pixel> pageWords(const Screen& screen);
std::vector<Pixel> storeWords(const Screen& screen);

// The first difference as "pixel (x, y): 0x..., expected 0x..." for rows of width
// words (y counts on into the next page of a store), or "" when equal. The one
// reporter of every exactness test.
std::string firstDifference(const std::vector<Pixel>& actual, const std::vector<Pixel>& expected, int width);

} // namespace fixtures
