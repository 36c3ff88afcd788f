// SPDX-License-Identifier: Zlib
// The drawing core's test kit: images, canary pages, page comparisons and the
// fixture that runs a test on every fast path of an operation, made on the spot.
// Needs nothing but the core, so the core's tests build without SDL.
#pragma once

#include <orvane/images/image.h>
#include <orvane/video/cpu.h>

#include "core/video/cpu_targets.h"
#include "tests/support/cpu_level_limit.h"

#include <gtest/gtest.h>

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

// The numbers of a test's random cases, 0 .. count - 1; each case seeds its
// generator with its number. ORVANE_TEST_CASE=n in the environment runs case n
// alone, to replay a failure without a rebuild.
std::vector<unsigned> caseNumbers(unsigned count);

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

// The fixture of an exactness test, "every fast path equals the scalar code": its
// parameter is one variant of an operation, the test is skipped where the
// processor cannot run it, and it starts with no level cap and leaves the cap as
// it found it. ORVANE_ON_EVERY_FAST_PATH runs a suite of such tests on every fast
// path of the build, each named after its variant ("Sse2", "Avx2ReadAhead", ...).
template <typename Routine> class FastPathTest : public testing::TestWithParam<Variant<Routine>> {
protected:
    void SetUp() override
    {
        if (!cpuLevelRuns(this->GetParam().level))
            GTEST_SKIP() << "this processor has no " << this->GetParam().name;
    }

private:
    const CpuLevelLimit restore{kNoCpuLevelLimit};
};

// A parameterised test's name: its variant's.
struct VariantName {
    template <typename Routine> std::string operator()(const testing::TestParamInfo<Variant<Routine>>& info) const
    {
        return info.param.name;
    }
};

} // namespace fixtures

// Instantiates the FastPathTest suite Suite on variants (an operation's table, the
// scalar variant first), leaving out the scalar one.
#define ORVANE_ON_EVERY_FAST_PATH(Suite, variants)                                                                     \
    INSTANTIATE_TEST_SUITE_P(EveryFastPath, Suite, testing::ValuesIn((variants).subspan(1)), fixtures::VariantName())
