// SPDX-License-Identifier: Zlib
#include <orvane/images/media_file.h>

#include "core/error_report.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

const char* kindOfFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    return "of an unknown kind";
}

std::string notRegular(mode_t mode) { return std::string("not a regular file but ") + kindOfFile(mode); }

std::string tooLarge() { return "file of more than " + std::to_string(kMediaFileMaxBytes) + " bytes"; }

// Closes the file however the read ends, an allocation failure included.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
};

bool readWhole(const char* path, std::vector<std::uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    // Not even opened when it is no regular file: opening some devices acts on them.
    struct stat status {};
    if (stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
        error = notRegular(status.st_mode);
        return false;
    }
    // The name may have been pointed elsewhere since, so the file opened is checked
    // again. O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const Descriptor file{open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    const int fd = file.fd;
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (fstat(fd, &status) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = notRegular(status.st_mode);
        return false;
    }
    if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) > kMediaFileMaxBytes) {
        error = tooLarge();
        return false;
    }
    // The size is only a hint (a file may grow while it is read, and some report
    // 0): read to the end, but never past the cap.
    bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > kMediaFileMaxBytes) {
                error = tooLarge();
                bytes.clear();
                return false;
            }
            bytes.resize(std::min(bytes.size() * 2 + 4096, kMediaFileMaxBytes + 1));
        }
        const ssize_t got = read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::strerror(errno);
            bytes.clear();
            return false;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > kMediaFileMaxBytes) {
        error = tooLarge();
        bytes.clear();
        return false;
    }
    bytes.resize(filled);
    return true;
}

} // namespace

bool readMediaFile(const char* path, std::vector<std::uint8_t>& bytes)
{
    std::string error;
    try {
        if (!path) {
            bytes.clear();
            return detail::fail("no file name (a null path)");
        }
        if (readWhole(path, bytes, error))
            return true;
    } catch (const std::bad_alloc&) {
        bytes.clear();
        bytes.shrink_to_fit();
        error = "out of memory to read it";
    }
    return detail::fail(std::move(error));
}

} // namespace orvane
