// upscale INPUT OUTPUT.png: draws INPUT through each upscaling filter and writes one
// PNG holding, left to right, the source at 1x and the doubling, Scale2x, Scale3x and
// Eagle results, on a grey checkerboard where the image is transparent. The PNG is
// written to a new file beside OUTPUT and renamed over it only once complete, so a
// failed write leaves whatever OUTPUT was; OUTPUT may be INPUT.
#include <orvane/images/image_loader.h>
#include <orvane/images/png_file.h>
#include <orvane/images/scaled_blit.h>

#include <SDL_image.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

using namespace orvane;

namespace {

constexpr int kGap = 8;    // between panels and around them
constexpr int kSquare = 8; // side of a checkerboard square
constexpr Pixel kLight = 0xFF9C9C9C;
constexpr Pixel kDark = 0xFF747474;
constexpr int kLargestPicture = 16384; // pixels each way, to keep memory sensible
// The largest source whose picture keeps within kLargestPicture, by the layout below.
constexpr int kLargestSourceWidth = (kLargestPicture - 6 * kGap) / 10;
constexpr int kLargestSourceHeight = (kLargestPicture - 2 * kGap) / 3;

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

extern "C" void stopRequested(int signalNumber)
{
    if (gTemporary[0] != '\0')
        unlink(gTemporary);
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
    return target;
}

// Writes picture to a new file beside the target and renames it over the target
// once it is complete. Only the new file is ever removed, and only when writing it
// failed. False after one line on standard error.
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
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigprocmask(SIG_BLOCK, &stops, &previous);
    const int fd = mkstemp(temporary.data());
    if (fd >= 0)
        std::memcpy(gTemporary, temporary.c_str(), temporary.size() + 1);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (fd < 0) {
        std::fprintf(stderr, "upscale: cannot create a file in %s: %s\n", folder.c_str(), std::strerror(errno));
        return false;
    }
    // The new file takes the old one's permissions, or those a new file would have.
    struct stat old {};
    mode_t mode;
    if (stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    std::FILE* file = fdopen(fd, "wb");
    std::string pngError;
    bool written = file && savePng(picture, file, outputPath, pngError);
    if (file && !written)
        std::fprintf(stderr, "upscale: cannot write %s\n", pngError.c_str());
    int error = 0;
    if (written && (std::fflush(file) != 0 || fsync(fd) != 0)) {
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
        if (error != 0)
            std::fprintf(stderr, "upscale: cannot write %s: %s\n", outputPath, std::strerror(error));
        return false;
    }
    return true;
}

int run(const char* inputPath, const char* outputPath)
{
    if (!endsWithPng(outputPath)) {
        std::fprintf(stderr, "upscale: %s: the output is a PNG file; give it a name ending in .png\n", outputPath);
        return 2;
    }
    const auto image = loadImage(inputPath, kLargestSourceWidth, kLargestSourceHeight);
    if (!image) {
        std::fprintf(stderr, "upscale: cannot load %s: %s\n", inputPath, IMG_GetError());
        return 1;
    }
    if (image->width <= 0 || image->height <= 0 || image->width > kLargestSourceWidth ||
        image->height > kLargestSourceHeight) {
        std::fprintf(stderr, "upscale: %s: a %dx%d image is too large or empty to show\n", inputPath, image->width,
                     image->height);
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
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    try {
        return run(argv[1], argv[2]);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "upscale: %s: out of memory for its picture\n", argv[1]);
        return 1;
    }
}
