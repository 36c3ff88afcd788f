// SPDX-License-Identifier: Zlib
#include <orvane/images/png_file.h>

#include "core/error_report.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace orvane {

namespace {

// Where libpng's bytes go, and why writing them failed: the system's error for a
// failed write, else libpng's own message.
struct Sink {
    // The stream libpng writes to; the caller opens and closes it.
    std::FILE* file = nullptr;
    // errno of the first failed write or flush, EIO when the call set none; 0 means libpng's
    // message is the reason.
    int error = 0;
    // libpng's error text, cut to 159 characters by snprintf.
    char message[160] = {};
};

// libpng calls this for each piece of output. A short fwrite records the cause, then png_error
// passes through noteError and longjmps back to writeRows, so this never returns after a failure.
extern "C" void writeBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, sink->file) != length) {
        sink->error = errno != 0 ? errno : EIO;
        png_error(png, "write failed");
    }
}

extern "C" void flushBytes(png_structp png)
{
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    // Only the first cause is kept. Unlike a failed write, a failed flush does not stop libpng.
    if (std::fflush(sink->file) != 0 && sink->error == 0)
        sink->error = errno != 0 ? errno : EIO;
}

extern "C" void noteError(png_structp png, png_const_charp message)
{
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", message);
    // libpng's error handler must not return. This jumps to the setjmp in writeRows, which then
    // returns false.
    png_longjmp(png, 1);
}

extern "C" void ignoreWarning(png_structp, png_const_charp) {}

// The rows of image one at a time, each turned into R G B A bytes in row just
// before libpng takes it: no copy of the whole picture is made. Only plain data
// lives in this frame across libpng's calls, which leave by longjmp on an error.
bool writeRows(png_structp png, png_infop info, const Image& image, png_bytep row)
{
    // Any png_error in the calls below lands here a second time with a nonzero result.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const auto width = static_cast<std::size_t>(image.width);
    for (int y = 0; y < image.height; ++y) {
        const Pixel* in = image.pixels + width * static_cast<std::size_t>(y);
        for (std::size_t x = 0; x < width; ++x) {
            const Pixel p = in[x];
            // A Pixel packs A R G B from the high byte down. For example, 0x80FF2010 becomes the
            // bytes FF 20 10 80.
            row[4 * x + 0] = static_cast<png_byte>(p >> 16);
            row[4 * x + 1] = static_cast<png_byte>(p >> 8);
            row[4 * x + 2] = static_cast<png_byte>(p);
            row[4 * x + 3] = static_cast<png_byte>(p >> 24);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

bool fail(std::string& error, const char* name, const char* reason)
{
    error = std::string(name) + ": " + reason;
    return false;
}

// Refuses what savePng cannot write, before any file is touched.
bool checkImage(const Image& image, const char* name, std::string& error)
{
    char reason[96];
    if (image.width <= 0 || image.height <= 0 || !image.pixels) {
        std::snprintf(reason, sizeof reason, "cannot save an empty image (%dx%d%s)", image.width, image.height,
                      image.pixels || image.width <= 0 || image.height <= 0 ? "" : ", no pixels");
        return fail(error, name, reason);
    }
    if (image.width > kPngMaxSide || image.height > kPngMaxSide) {
        std::snprintf(reason, sizeof reason, "cannot save a %dx%d image: more than %d pixels a side", image.width,
                      image.height, kPngMaxSide);
        return fail(error, name, reason);
    }
    return true;
}

bool writeChecked(const Image& image, std::FILE* file, const char* name, std::string& error)
{
    // Allocated before libpng's structures, so a bad_alloc here leaves nothing to free. The row
    // holds width × 4 bytes, and checkImage has already capped the width.
    std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 4);
    Sink sink;
    sink.file = file;
    // The sink is also libpng's error pointer, which is how noteError finds it.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, noteError, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null info (or a null png) means allocation failed. png_destroy_write_struct takes a null
    // png too.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::bad_alloc();
    }
    png_set_write_fn(png, &sink, writeBytes, flushBytes);
    // Cleared so that a failed fwrite that sets no errno reports EIO rather than a stale error.
    errno = 0;
    bool written = writeRows(png, info, image, row.data());
    // Freed whether the rows were written or not.
    png_destroy_write_struct(&png, &info);
    // Bytes still buffered in the FILE may fail to reach the file only now.
    if (written && std::fflush(file) != 0) {
        sink.error = errno != 0 ? errno : EIO;
        written = false;
    }
    // A system error is preferred over libpng's message.
    if (!written)
        return fail(error, name, sink.error != 0 ? std::strerror(sink.error) : sink.message);
    return true;
}

} // namespace

namespace {

bool saveToStream(const Image& image, std::FILE* file, const char* name, std::string& error)
{
    if (!name)
        name = "(a stream without a name)";
    // The image is checked before the stream, so a bad image is reported even when file is null.
    if (!checkImage(image, name, error))
        return false;
    if (!file)
        return fail(error, name, "no stream to write to (a null file)");
    return writeChecked(image, file, name, error);
}

bool saveToPath(const Image& image, const char* path, std::string& error)
{
    if (!path) {
        error = "no file name (a null path)";
        return false;
    }
    if (!checkImage(image, path, error))
        return false;
    // This creates the file or truncates an existing one, so a failure afterwards would leave a
    // damaged file behind.
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return fail(error, path, std::strerror(errno));
    // Only a regular file is removed after a failed write: a device or a FIFO
    // named as the output is never unlinked.
    struct stat status {};
    // Decided once, right after opening, so removeWritten never looks the name up again.
    const bool regular = fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
    const auto removeWritten = [&] {
        if (regular)
            std::remove(path);
    };
    bool written = false;
    try {
        // writeChecked may throw bad_alloc. The file is closed, and removed if it is regular,
        // before the exception goes on.
        written = writeChecked(image, file, path, error);
    } catch (...) {
        std::fclose(file);
        removeWritten();
        throw;
    }
    // A failed fclose becomes the reason only when the write had succeeded, so an earlier reason
    // is kept.
    if (std::fclose(file) != 0 && written)
        written = fail(error, path, std::strerror(errno));
    if (!written)
        removeWritten();
    return written;
}

} // namespace

bool savePng(const Image& image, std::FILE* file, const char* name)
{
    std::string error;
    // detail::fail runs only when saving failed, and it reports the built message.
    return saveToStream(image, file, name, error) || detail::fail(std::move(error));
}

bool savePng(const Image& image, const char* path)
{
    std::string error;
    return saveToPath(image, path, error) || detail::fail(std::move(error));
}

} // namespace orvane
