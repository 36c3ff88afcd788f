// SPDX-License-Identifier: Zlib
#include <orvane/error.h>
#include <orvane/images/media_file.h>

#include "tests/support/core_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace orvane;

namespace {

// Each TEST_F builds a fresh fixture, so every test gets its own TempDir and names such as "file"
// cannot clash between tests.
struct MediaFileTest : testing::Test {
    fixtures::TempDir dir;

    std::string read(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes)
    {
        // Folds readMediaFile's success flag and lastError() into one string, "" on success and
        // the message otherwise, so each case checks outcome and reason in a single EXPECT_EQ.
        return readMediaFile(path.c_str(), bytes) ? "" : lastError();
    }
};

TEST_F(MediaFileTest, ReadsARegularFileWhole)
{
    const auto path = dir.path / "file";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Since 7 and 256 share no factor, i * 7 truncated to a byte runs through every value once in
    // each 256 bytes; for example, i = 37 gives 259, stored as 3.
    std::vector<std::uint8_t> written(70000);
    for (std::size_t i = 0; i < written.size(); ++i)
        written[i] = static_cast<std::uint8_t>(i * 7);
    std::fwrite(written.data(), 1, written.size(), file);
    std::fclose(file);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(read(path, bytes), "");
    // Comparing the whole vector catches dropped, repeated or reordered bytes, not only a wrong
    // length.
    EXPECT_EQ(bytes, written);
}

// None of these may block or be read: each is refused at once by its kind.
TEST_F(MediaFileTest, RefusesWhatIsNoRegularFile)
{
    const auto fifo = dir.path / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto link = dir.path / "zero";
    // Reached through a link, the reader must see the device behind it; reading /dev/zero to its
    // end would never finish.
    std::filesystem::create_symlink("/dev/zero", link);
    const struct {
        std::filesystem::path path;
        const char* error;
    } cases[] = {
        {fifo, "not a regular file but a FIFO"},
        {link, "not a regular file but a character device"},
        {dir.path, "not a regular file but a directory"},
        {dir.path / "absent", "No such file or directory"},
    };
    for (const auto& c : cases) {
        // Emscripten's file system under node makes a plain file for mkfifo: no
        // FIFO to refuse there.
        if (c.path == fifo && !std::filesystem::is_fifo(fifo)) {
#ifndef __EMSCRIPTEN__
            ADD_FAILURE() << "mkfifo made no FIFO";
#endif
            continue;
        }
        // The vector starts non-empty, so the check below proves a refusal clears the output
        // rather than leaving it untouched.
        std::vector<std::uint8_t> bytes{1, 2, 3};
        EXPECT_EQ(read(c.path, bytes), c.error) << c.path;
        EXPECT_TRUE(bytes.empty()) << c.path;
    }
}

TEST_F(MediaFileTest, TakesTheCapAndRefusesOneByteMore)
{
    const auto path = dir.path / "sparse";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    std::vector<std::uint8_t> bytes;
    // truncate gives a file of exactly the cap in zero bytes without writing them, which shows the
    // cap itself is accepted.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(kMediaFileMaxBytes)), 0);
    EXPECT_EQ(read(path, bytes), "");
    EXPECT_EQ(bytes.size(), kMediaFileMaxBytes);
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(kMediaFileMaxBytes) + 1), 0);
    // The expected text names the limit as 33554432 bytes (32 MiB). The vector filled by the
    // accepted read above must come back emptied.
    EXPECT_EQ(read(path, bytes), "file of more than 33554432 bytes");
    EXPECT_TRUE(bytes.empty());
}

} // namespace
