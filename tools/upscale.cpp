// SPDX-License-Identifier: Zlib
// upscale INPUT OUTPUT.png: draws INPUT through each upscaling filter and writes one
// PNG holding, left to right, the source at 1x and the doubling, Scale2x, Scale3x and
// Eagle results, on a grey checkerboard where the image is transparent. The PNG is
// written to a new file beside OUTPUT and renamed over it only once complete, so a
// failed or interrupted write leaves whatever OUTPUT was; OUTPUT may be INPUT.
#include <orvane/error.h>
#include <orvane/images/image_loader.h>
#include <orvane/images/media_file.h>
#include <orvane/images/png_file.h>
#include <orvane/images/scaled_blit.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

using namespace orvane;

namespace {

constexpr int kGap = 8;    // between panels and around them
constexpr int kSquare = 8; // side of a checkerboard square
constexpr Pixel kLight = 0xFF9C9C9C;
constexpr Pixel kDark = 0xFF747474;
constexpr int kLargestPicture = 16384; // pixels each way
// The largest source whose picture keeps within kLargestPicture, by the layout below.
constexpr int kLargestSourceWidth = (kLargestPicture - 6 * kGap) / 10;
constexpr int kLargestSourceHeight = (kLargestPicture - 2 * kGap) / 3;
// The memory upscale keeps within: its pictures (the source, the output picture
// and the largest enlarged panel, Scale3x's, all drawn at once) may take
// kPictureBudget; the rest is for the input file while it is decoded (at most
// 32 MiB, gone before the pictures are made), the decoder's copy of the source
// beside it, the PNG writer (a row and its compressor) and the program itself.
constexpr std::uint64_t kMemoryBudget = std::uint64_t{512} << 20;
constexpr std::uint64_t kPictureBudget = std::uint64_t{448} << 20;

// The bytes of the three pictures for a width x height source.
std::uint64_t pictureBytes(std::uint64_t width, std::uint64_t height)
{
    const std::uint64_t picture = (kGap + 10 * width + 5 * kGap) * (kGap + 3 * height + kGap);
    return 4 * (width * height + picture + 9 * width * height);
}

// Panels left to right by the gScaleMode that draws them; -1 is the source itself.
constexpr int kPanelModes[] = {-1, 0, 1, 2, 3};

int panelScale(int mode)
{
    return mode < 0 ? 1 : scaleFactor(static_cast<ScaleFilter>(mode));
}

void fillCheckerboard(Image& picture)
{
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixels[static_cast<std::size_t>(y) * picture.width + x] =
                (x / kSquare + y / kSquare) % 2 ? kDark : kLight;
}

// Copies a width x height block of rows into picture at (left, top). The PNG
// shows what the sprite blit would draw: alpha 0 leaves the background, any
// other alpha puts the colour down opaque.
void drawPanel(Image& picture, int left, int top, const Pixel* rows, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const Pixel* source = rows + static_cast<std::size_t>(y) * width;
        Pixel* target = picture.pixels + static_cast<std::size_t>(top + y) * picture.width + left;
        for (int x = 0; x < width; ++x) {
            if (source[x] >> 24 != 0)
                target[x] = source[x] | 0xFF000000u;
        }
    }
}

// The new file while it is being written, so that a stop signal can remove it:
// nothing else is ever left behind.
char gTemporary[PATH_MAX + 32] = {};

// Each stop signal's line, written whole from the handler.
constexpr char kStoppedByInt[] = "upscale: stopped by SIGINT; the output is not written\n";
constexpr char kStoppedByTerm[] = "upscale: stopped by SIGTERM; the output is not written\n";
constexpr char kStoppedByHup[] = "upscale: stopped by SIGHUP; the output is not written\n";
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void stopRequested(int signalNumber)
{
    if (gTemporary[0] != '\0')
        unlink(gTemporary);
    const char* line = signalNumber == SIGINT    ? kStoppedByInt
                       : signalNumber == SIGTERM ? kStoppedByTerm
                                                 : kStoppedByHup;
    const std::size_t length = signalNumber == SIGINT    ? sizeof kStoppedByInt - 1
                               : signalNumber == SIGTERM ? sizeof kStoppedByTerm - 1
                                                         : sizeof kStoppedByHup - 1;
    ssize_t written = write(STDERR_FILENO, line, length);
    static_cast<void>(written);
    _exit(128 + signalNumber);
}

bool endsWithPng(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".png";
}

// The file that writing outputPath must replace: the path itself, or where its
// symbolic link leads (the link is kept). Empty, after a message, when that is
// something other than a regular file or a place for a new one.
std::string replacementTarget(const char* outputPath)
{
    struct stat status {};
    if (lstat(outputPath, &status) != 0)
        return outputPath; // a new file
    std::string target = outputPath;
    if (S_ISLNK(status.st_mode)) {
        char resolved[PATH_MAX];
        if (!realpath(outputPath, resolved)) {
            std::fprintf(stderr, "upscale: %s: a symbolic link to nothing usable (%s); not replaced\n", outputPath,
                         std::strerror(errno));
            return {};
        }
        target = resolved;
        if (stat(resolved, &status) != 0)
            return target;
    }
    if (!S_ISREG(status.st_mode)) {
        std::fprintf(stderr, "upscale: %s: not a regular file; not replaced\n", outputPath);
        return {};
    }
    // As cp does, a file we may not write is not replaced (the new file would
    // only need the folder to be writable).
    if (access(target.c_str(), W_OK) != 0) {
        std::fprintf(stderr, "upscale: %s: %s; not replaced\n", outputPath, std::strerror(errno));
        return {};
    }
    return target;
}

// Writes picture to a new file beside the target and renames it over the target
// once it is complete. Only the new file is ever removed, and only when writing it
// failed, whatever the failure (the file-size limit, memory running out, a stop
// signal). False after one line on standard error.
bool replaceWithPng(const char* outputPath, const Image& picture)
{
    const std::string target = replacementTarget(outputPath);
    if (target.empty())
        return false;
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string temporary = (slash == std::string::npos ? "" : folder) + ".upscale-XXXXXX";
    if (temporary.size() >= sizeof gTemporary) {
        std::fprintf(stderr, "upscale: %s: too long a name\n", outputPath);
        return false;
    }
    // Signals wait while the name is recorded, so the handler never sees half of it.
    sigset_t stops, previous;
    sigemptyset(&stops);
    for (int stop : kStopSignals)
        sigaddset(&stops, stop);
    sigprocmask(SIG_BLOCK, &stops, &previous);
    const int fd = mkstemp(temporary.data());
    if (fd >= 0)
        std::memcpy(gTemporary, temporary.c_str(), temporary.size() + 1);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (fd < 0) {
        std::fprintf(stderr, "upscale: cannot create a file in %s: %s\n", folder.c_str(), std::strerror(errno));
        return false;
    }
    // The new file takes the old one's owner (where we may give it) and
    // permissions, or those a new file would have.
    struct stat old {};
    mode_t mode;
    if (stat(target.c_str(), &old) == 0) {
        if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Not ours to give: the new file stays ours, as a copy would be.
        }
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    std::FILE* file = fdopen(fd, "wb");
    bool written = false;
    int error = file ? 0 : errno;
    const char* failure = nullptr;
    try {
        written = file && savePng(picture, file, outputPath);
        if (file && !written)
            std::fprintf(stderr, "upscale: cannot write %s\n", lastError());
    } catch (const std::bad_alloc&) {
        failure = "out of memory while writing it";
    }
    if (written && fsync(fd) != 0) {
        error = errno;
        written = false;
    }
    if (file ? std::fclose(file) != 0 : close(fd) != 0) {
        if (written)
            error = errno;
        written = false;
    }
    sigprocmask(SIG_BLOCK, &stops, &previous);
    if (written && std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        written = false;
    }
    if (!written)
        std::remove(temporary.c_str());
    gTemporary[0] = '\0';
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (!written) {
        if (failure)
            std::fprintf(stderr, "upscale: cannot write %s: %s\n", outputPath, failure);
        else if (error != 0)
            std::fprintf(stderr, "upscale: cannot write %s: %s\n", outputPath, std::strerror(error));
        return false;
    }
    return true;
}

// The source image, decoded once its header shows a size whose pictures keep
// within the limits; null after one line on standard error.
std::unique_ptr<Image> loadSource(const char* inputPath)
{
    std::vector<std::uint8_t> bytes;
    ImageHeader header;
    if (!readMediaFile(inputPath, bytes) || !readImageHeader(bytes.data(), bytes.size(), header)) {
        std::fprintf(stderr, "upscale: cannot load %s: %s\n", inputPath, lastError());
        return nullptr;
    }
    if (header.width > kLargestSourceWidth || header.height > kLargestSourceHeight) {
        std::fprintf(stderr, "upscale: %s: a %dx%d image is too large to show: at most %dx%d (%d pixels each way)\n",
                     inputPath, header.width, header.height, kLargestSourceWidth, kLargestSourceHeight,
                     kLargestPicture);
        return nullptr;
    }
    const std::uint64_t needed = pictureBytes(static_cast<std::uint64_t>(header.width), header.height);
    if (needed > kPictureBudget) {
        std::fprintf(stderr,
                     "upscale: %s: a %dx%d image is too large to show: its pictures need %llu MiB, more than the %llu "
                     "MiB of upscale's %llu MiB\n",
                     inputPath, header.width, header.height,
                     static_cast<unsigned long long>((needed + (1 << 20) - 1) >> 20),
                     static_cast<unsigned long long>(kPictureBudget >> 20),
                     static_cast<unsigned long long>(kMemoryBudget >> 20));
        return nullptr;
    }
    std::unique_ptr<Image> image = decodeImage(bytes, header);
    if (!image)
        std::fprintf(stderr, "upscale: cannot load %s: %s\n", inputPath, lastError());
    return image;
}

int run(const char* inputPath, const char* outputPath)
{
    if (!endsWithPng(outputPath)) {
        std::fprintf(stderr, "upscale: %s: the output is a PNG file; give it a name ending in .png\n", outputPath);
        return 2;
    }
    const auto image = loadSource(inputPath);
    if (!image)
        return 1;
    if (image->width <= 0 || image->height <= 0 || image->width > kLargestSourceWidth ||
        image->height > kLargestSourceHeight ||
        pictureBytes(static_cast<std::uint64_t>(image->width), static_cast<std::uint64_t>(image->height)) >
            kPictureBudget) {
        std::fprintf(stderr, "upscale: %s: the decoder gave a %dx%d image, too large or empty to show\n", inputPath,
                     image->width, image->height);
        return 1;
    }
    const int width = kGap + 10 * image->width + 5 * kGap;
    const int height = kGap + 3 * image->height + kGap;

    Image picture(width, height);
    fillCheckerboard(picture);
    int left = kGap;
    for (int mode : kPanelModes) {
        const int f = panelScale(mode);
        if (mode < 0) {
            drawPanel(picture, left, kGap, image->pixels, image->width, image->height);
        } else {
            Screen screen(f * image->width, f * image->height, 1, 32);
            gScaleMode = mode;
            blitScaled(*image, screen);
            drawPanel(picture, left, kGap, screen.page(), screen.width, screen.height);
        }
        left += f * image->width + kGap;
    }
    return replaceWithPng(outputPath, picture) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: upscale INPUT OUTPUT.png\n");
        return 2;
    }
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = stopRequested;
    for (int stop : kStopSignals)
        sigaction(stop, &action, nullptr);
    // Past the file-size limit a write then fails with EFBIG, which is reported
    // and cleaned up like any failed write, instead of ending the program there.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return run(argv[1], argv[2]);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "upscale: %s: out of memory for its picture\n", argv[1]);
        return 1;
    }
}
