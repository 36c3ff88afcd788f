/*
 * Encodes an Image as an 8-bit RGBA PNG through libpng, one row at a time. The path overload opens
 * the file and hands it to the stream overload, which builds libpng's structures and points its
 * output and error callbacks at a Sink on its own stack. writeRows then drives libpng behind a
 * setjmp. Any write or libpng error is recorded in the Sink, and control returns there by longjmp.
 * The Sink's system error, if set, or else libpng's message, becomes the single line printed on
 * standard error.
 */
#include "tools/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

using namespace orvane;

namespace {

// Where libpng's bytes go, and why writing them failed: the system's error for
// a failed write, else libpng's own message.
struct Sink {
    std::FILE* file = nullptr;
    int error = 0;
    char message[128] = {};
};

extern "C" void writeBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, sink->file) != length) {
        // fwrite may come up short without setting errno, so EIO stands in; the reason is then
        // always a system one.
        sink->error = errno != 0 ? errno : EIO;
        // png_error calls noteError, which longjmps back into writeRows, so this call never
        // returns.
        png_error(png, "write failed");
    }
}

extern "C" void flushBytes(png_structp png)
{
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    // Only the first error is kept, so a failed write's errno is not overwritten here.
    if (std::fflush(sink->file) != 0 && sink->error == 0)
        sink->error = errno;
}

extern "C" void noteError(png_structp png, png_const_charp message)
{
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    // snprintf truncates to 127 characters and always terminates the buffer.
    std::snprintf(sink->message, sizeof sink->message, "%s", message);
    // libpng requires that the error handler not return; this jumps back to writeRows's setjmp.
    png_longjmp(png, 1);
}

// Warnings are dropped rather than printed.
extern "C" void ignoreWarning(png_structp, png_const_charp) {}

// The rows of image one at a time, each turned into R G B A bytes in row just
// before libpng takes it: no copy of the whole picture is made. Only plain data
// lives in this frame across libpng's calls, which leave by longjmp on an error.
bool writeRows(png_structp png, png_infop info, const Image& image, png_bytep row)
{
    // A nonzero result means noteError jumped back here after a failure.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t width = static_cast<std::size_t>(image.width);
    for (int y = 0; y < image.height; ++y) {
        const Pixel* in = image.pixels + width * static_cast<std::size_t>(y);
        for (std::size_t x = 0; x < width; ++x) {
            const Pixel p = in[x];
            // A Pixel holds alpha in bits 24-31 and red, green and blue below it, so 0x80FF2010
            // becomes the bytes FF 20 10 80.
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

} // namespace

bool writePng(const char* path, const Image& image)
{
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::fprintf(stderr, "%s: cannot write PNG: %s\n", path, std::strerror(errno));
        return false;
    }
    bool written = writePng(file, path, image);
    // The close error is reported only when nothing was printed for the write before it.
    if (std::fclose(file) != 0 && written) {
        std::fprintf(stderr, "%s: cannot write PNG: %s\n", path, std::strerror(errno));
        written = false;
    }
    return written;
}

bool writePng(std::FILE* file, const char* name, const Image& image)
{
    // A PNG needs both sides to be at least 1.
    if (image.width <= 0 || image.height <= 0) {
        std::fprintf(stderr, "%s: cannot write an empty image\n", name);
        return false;
    }
    // Four bytes per pixel: a width of 3 gives 12 bytes.
    std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 4);
    Sink sink;
    sink.file = file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, noteError, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null png also leaves info null, so this one test covers both failed allocations.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::bad_alloc();
    }
    png_set_write_fn(png, &sink, writeBytes, flushBytes);
    // Cleared so that writeBytes can tell whether fwrite set errno.
    errno = 0;
    bool written = writeRows(png, info, image, row.data());
    png_destroy_write_struct(&png, &info);
    // Bytes still buffered in the stream fail here, not in fclose, because this overload never
    // closes the stream.
    if (written && std::fflush(file) != 0) {
        sink.error = errno;
        written = false;
    }
    if (!written)
        std::fprintf(stderr, "%s: cannot write PNG: %s\n", name,
                     sink.error != 0 ? std::strerror(sink.error) : sink.message);
    return written;
}
