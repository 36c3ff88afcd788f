// SPDX-License-Identifier: Zlib
#include <orvane/images/image_loader.h>

#include <orvane/images/media_file.h>

#include "core/error_report.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace orvane {

namespace {

// Reads one pixel of 2, 3 or 4 bytes as SDL stores it: 16- and 32-bit pixels are
// native words, 24-bit ones are assembled in SDL's byte order.
std::uint32_t readWord(const std::uint8_t* p, int bytesPerPixel)
{
    switch (bytesPerPixel) {
    case 2: {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case 3:
        if (SDL_BYTEORDER == SDL_LIL_ENDIAN)
            return p[0] | p[1] << 8 | std::uint32_t{p[2]} << 16;
        return std::uint32_t{p[0]} << 16 | p[1] << 8 | p[2];
    default: {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// One channel of a masked pixel word, widened (or narrowed) to 0..255 so that
// full scale stays full scale.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maximum = 0; // the channel's full scale, mask >> shift

    Channel() = default;
    explicit Channel(std::uint32_t channelMask) : mask(channelMask)
    {
        if (mask == 0)
            return;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        maximum = mask >> shift;
    }

    std::uint32_t operator()(std::uint32_t word) const
    {
        if (maximum == 0)
            return 0;
        const std::uint64_t value = (word & mask) >> shift;
        return static_cast<std::uint32_t>((value * 255 + maximum / 2) / maximum);
    }
};

// True when a 3- or 4-byte pixel holds red, green and blue in bytes 0, 1 and 2 of
// memory, the order the byte rule reads.
bool redFirst(const SDL_PixelFormat& format)
{
    const std::uint8_t red[4] = {0xFF, 0, 0, 0};
    const std::uint8_t green[4] = {0, 0xFF, 0, 0};
    const std::uint8_t blue[4] = {0, 0, 0xFF, 0};
    const int bytes = format.BytesPerPixel;
    return format.Rmask == readWord(red, bytes) && format.Gmask == readWord(green, bytes) &&
           format.Bmask == readWord(blue, bytes);
}

// How a surface's rows become Pixel words. The rule is chosen once per surface;
// each row is then converted by a loop that knows its layout.
enum class Rule {
    kGrey,      // 1 byte v: v in all four bytes
    kPalette,   // 1 byte: an index into the palette's words
    kGreyAlpha, // 2 bytes grey, alpha (SDL_image's form of a PNG grey image with tRNS)
    kRgb,       // 3 bytes red, green, blue: opaque
    kRgbKeyed,  // as kRgb, but the key colour gets alpha 0
    kRgba,      // 4 bytes red, green, blue, alpha
    kCmyk,      // 4 bytes of inverted inks C M Y K (an Adobe CMYK or YCCK JPEG)
    kMasked,    // any 2-, 3- or 4-byte layout, by its channel masks
};

struct Conversion {
    Rule rule = Rule::kMasked;
    int bytesPerPixel = 0;
    std::uint8_t key[3] = {}; // kRgbKeyed: the colour
    Channel red, green, blue, alpha;
    Pixel palette[256] = {}; // kPalette: the word of each index
};

void convertRow(const Conversion& c, const std::uint8_t* in, Pixel* out, int width)
{
    switch (c.rule) {
    case Rule::kGrey:
        for (int x = 0; x < width; ++x)
            out[x] = in[x] * 0x01010101u;
        break;
    case Rule::kPalette:
        for (int x = 0; x < width; ++x)
            out[x] = c.palette[in[x]];
        break;
    case Rule::kGreyAlpha:
        for (int x = 0; x < width; ++x, in += 2)
            out[x] = std::uint32_t{in[1]} << 24 | in[0] * 0x00010101u;
        break;
    case Rule::kRgb:
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = 0xFF000000u | std::uint32_t{in[0]} << 16 | in[1] << 8 | in[2];
        break;
    case Rule::kRgbKeyed:
        for (int x = 0; x < width; ++x, in += 3) {
            const bool isKey = in[0] == c.key[0] && in[1] == c.key[1] && in[2] == c.key[2];
            out[x] = (isKey ? 0u : 0xFF000000u) | std::uint32_t{in[0]} << 16 | in[1] << 8 | in[2];
        }
        break;
    case Rule::kRgba:
        for (int x = 0; x < width; ++x, in += 4)
            out[x] = std::uint32_t{in[3]} << 24 | std::uint32_t{in[0]} << 16 | in[1] << 8 | in[2];
        break;
    case Rule::kCmyk:
        // Adobe files store the inks inverted (255 is no ink), so each colour is
        // its ink's byte times black's, over 255, rounded to nearest.
        for (int x = 0; x < width; ++x, in += 4) {
            const std::uint32_t k = in[3];
            const std::uint32_t r = (in[0] * k + 127) / 255, g = (in[1] * k + 127) / 255, b = (in[2] * k + 127) / 255;
            out[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
        break;
    case Rule::kMasked:
        for (int x = 0; x < width; ++x, in += c.bytesPerPixel) {
            const std::uint32_t word = readWord(in, c.bytesPerPixel);
            const std::uint32_t a = c.alpha.mask ? c.alpha(word) : 255;
            out[x] = a << 24 | c.red(word) << 16 | c.green(word) << 8 | c.blue(word);
        }
        break;
    }
}

// The rule by the surface alone: the one imageFromSurface documents.
bool chooseBySurface(const SDL_Surface& surface, Conversion& c)
{
    const SDL_PixelFormat& format = *surface.format;
    const int depth = format.BitsPerPixel;
    c.bytesPerPixel = format.BytesPerPixel;
    if (depth < 8 || c.bytesPerPixel < 1 || c.bytesPerPixel > 4) {
        detail::setLastErrorf("unsupported pixel depth of %d bits", depth);
        return false;
    }
    if (depth == 8)
        c.rule = Rule::kGrey;
    else if (c.bytesPerPixel == 3 && redFirst(format))
        c.rule = Rule::kRgb;
    else if (c.bytesPerPixel == 4 && redFirst(format))
        c.rule = Rule::kRgba;
    else {
        c.rule = Rule::kMasked;
        c.red = Channel(format.Rmask);
        c.green = Channel(format.Gmask);
        c.blue = Channel(format.Bmask);
        c.alpha = Channel(format.Amask);
    }
    return true;
}

// The words of an 8-bit surface's palette: each colour opaque, or with the alpha
// alphas gives its index. An index beyond the palette (a damaged file's) is
// opaque black, as libpng's own palette expansion makes it.
void choosePalette(const SDL_Surface& surface, const std::uint8_t* alphas, Conversion& c)
{
    c.rule = Rule::kPalette;
    const SDL_Palette* palette = surface.format->palette;
    const int entries = palette && palette->colors ? std::min(std::max(palette->ncolors, 0), 256) : 0;
    for (int i = 0; i < 256; ++i) {
        if (i >= entries) {
            c.palette[i] = 0xFF000000u;
            continue;
        }
        const SDL_Color& colour = palette->colors[i];
        const std::uint32_t a = alphas ? alphas[i] : 255;
        c.palette[i] = a << 24 | std::uint32_t{colour.r} << 16 | std::uint32_t{colour.g} << 8 | colour.b;
    }
}

// The rule where the file's header knows better than the surface's format:
// colour keys (SDL_image keeps RGB keys as a colour key, truncated for 16-bit
// files, and hands grey ones over as a grey+alpha pair with red and green masks),
// palettes (whose transparency SDL_image keeps only as a colour key, and only for
// one fully transparent entry), a BMP's channels (SDL_image takes an alpha mask
// from bytes that hold none, so its surface format cannot be trusted) and the
// inverted inks of CMYK JPEGs, which it labels as blue, green, red and alpha.
bool chooseByHeader(const SDL_Surface& surface, const ImageHeader& header, Conversion& c)
{
    if (!chooseBySurface(surface, c))
        return false;
    const int bytes = c.bytesPerPixel;
    const char* expected = nullptr;
    if (header.format == ImageFormat::kJpeg && header.jpegComponents == 4) {
        c.rule = Rule::kCmyk;
        expected = bytes == 4 ? nullptr : "CMYK";
    } else if (header.format == ImageFormat::kPng && header.pngColourKey && header.pngColourType == 0) {
        c.rule = Rule::kGreyAlpha;
        expected = bytes == 2 ? nullptr : "grey with a colour key";
    } else if (header.format == ImageFormat::kPng && header.pngColourKey && header.pngColourType == 2) {
        // The decoder keeps the top 8 bits of 16-bit samples: the key is matched on
        // those, so a 16-bit key also takes the colours that differ from it only in
        // their low bits.
        const int drop = header.pngBitDepth == 16 ? 8 : 0;
        c.key[0] = static_cast<std::uint8_t>(header.keyRed >> drop);
        c.key[1] = static_cast<std::uint8_t>(header.keyGreen >> drop);
        c.key[2] = static_cast<std::uint8_t>(header.keyBlue >> drop);
        c.rule = Rule::kRgbKeyed;
        expected = bytes == 3 && redFirst(*surface.format) ? nullptr : "RGB with a colour key";
    } else if (header.format == ImageFormat::kPng && header.pngColourType == 3) {
        // Indices, or, with partial transparency, RGBA that SDL_image expanded them to.
        if (bytes == 1)
            choosePalette(surface, header.pngPaletteAlpha, c);
        else
            expected = c.rule == Rule::kRgba ? nullptr : "palette colours";
    } else if (header.format == ImageFormat::kBmp && header.bmpBitCount <= 8) {
        if (bytes == 1)
            choosePalette(surface, nullptr, c);
        else
            expected = "palette colours";
    } else if (header.format == ImageFormat::kBmp && header.bmpBitCount != 24) {
        // 15, 16 or 32 bits, read by the masks the file declares (24-bit BMPs are
        // B G R bytes, which SDL_image's masks say).
        c.rule = Rule::kMasked;
        c.red = Channel(header.bmpRedMask);
        c.green = Channel(header.bmpGreenMask);
        c.blue = Channel(header.bmpBlueMask);
        c.alpha = Channel(header.bmpAlphaMask);
        expected = bytes == (header.bmpBitCount + 7) / 8 ? nullptr : "its declared bits per pixel";
    }
    if (expected) {
        detail::setLastErrorf("the decoder gave %d-bit pixels for an image of %s", surface.format->BitsPerPixel,
                              expected);
        return false;
    }
    return true;
}

std::unique_ptr<Image> convertSurface(const SDL_Surface& surface, const Conversion& c)
{
    if (surface.w < 0 || surface.h < 0 ||
        (surface.w > 0 && surface.h > 0 &&
         (!surface.pixels || surface.pitch < std::int64_t{surface.w} * c.bytesPerPixel))) {
        detail::setLastErrorf("surface of %dx%d pixels has rows of only %d bytes", surface.w, surface.h, surface.pitch);
        return nullptr;
    }
    auto image = std::make_unique<Image>(surface.w, surface.h);
    // An empty surface may have no pixels at all: not even a row address is formed.
    if (surface.w == 0 || surface.h == 0)
        return image;
    for (int y = 0; y < surface.h; ++y) {
        const auto* in = static_cast<const std::uint8_t*>(surface.pixels) + static_cast<std::size_t>(surface.pitch) * y;
        convertRow(c, in, image->pixels + std::size_t{static_cast<unsigned>(surface.w)} * y, surface.w);
    }
    return image;
}

#ifndef __EMSCRIPTEN__ // the browser's readers are handles, and a tab gets no stop signals
// Memory read as SDL_RWFromConstMem reads it, but ending where a stop was asked
// for. The decoders read in small blocks as they go, so one that is cut short
// ends within a block's work (a JPEG decoder ends the picture early, the PNG one
// fails), and a stop signal during a long decode is answered in time.
struct StoppableMemory {
    const std::uint8_t* begin;
    std::size_t size;
    std::size_t position;
    const volatile std::sig_atomic_t* stop;
};

StoppableMemory& memoryOf(SDL_RWops* context) { return *static_cast<StoppableMemory*>(context->hidden.unknown.data1); }

int seekMemory(SDL_RWops* context, int offset, int whence)
{
    StoppableMemory& m = memoryOf(context);
    std::int64_t base = 0;
    if (whence == RW_SEEK_CUR)
        base = static_cast<std::int64_t>(m.position);
    else if (whence == RW_SEEK_END)
        base = static_cast<std::int64_t>(m.size);
    const std::int64_t target = std::clamp<std::int64_t>(base + offset, 0, static_cast<std::int64_t>(m.size));
    m.position = static_cast<std::size_t>(target);
    return static_cast<int>(target);
}

int readMemory(SDL_RWops* context, void* out, int size, int count)
{
    StoppableMemory& m = memoryOf(context);
    if (*m.stop != 0 || size <= 0 || count <= 0)
        return 0;
    const std::size_t objects =
        std::min(static_cast<std::size_t>(count), (m.size - m.position) / static_cast<std::size_t>(size));
    const std::size_t bytes = objects * static_cast<std::size_t>(size);
    std::memcpy(out, m.begin + m.position, bytes);
    m.position += bytes;
    return static_cast<int>(objects);
}

int writeNothing(SDL_RWops*, const void*, int, int)
{
    SDL_SetError("image bytes are read-only");
    return -1;
}

int closeMemory(SDL_RWops* context)
{
    delete &memoryOf(context);
    SDL_FreeRW(context);
    return 0;
}

SDL_RWops* stoppableReader(const std::vector<std::uint8_t>& bytes, const volatile std::sig_atomic_t* stop)
{
    SDL_RWops* context = SDL_AllocRW();
    if (!context) {
        detail::setLastErrorf("cannot make a reader for the image bytes: %s", SDL_GetError());
        return nullptr;
    }
    context->hidden.unknown.data1 = new (std::nothrow) StoppableMemory{bytes.data(), bytes.size(), 0, stop};
    if (!context->hidden.unknown.data1) {
        SDL_FreeRW(context);
        detail::setLastError("out of memory");
        return nullptr;
    }
    context->seek = seekMemory;
    context->read = readMemory;
    context->write = writeNothing;
    context->close = closeMemory;
    return context;
}

const char* decoderType(ImageFormat format)
{
    switch (format) {
    case ImageFormat::kJpeg: return "JPG";
    case ImageFormat::kPng: return "PNG";
    default: return "BMP";
    }
}
#endif

} // namespace

std::unique_ptr<Image> imageFromSurface(const SDL_Surface& surface)
{
    Conversion c;
    if (!chooseBySurface(surface, c))
        return nullptr;
    return convertSurface(surface, c);
}

std::unique_ptr<Image> decodeImage(const std::vector<std::uint8_t>& bytes, const ImageHeader& header,
                                   const volatile std::sig_atomic_t* stop)
{
    // The decoder reads the very bytes that were checked, from memory; it sees the
    // end of them as soon as a stop is asked for, so a slow decode ends early.
#ifdef __EMSCRIPTEN__
    // The browser's SDL_image has one decoder for every format, and no typed load.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) {
        detail::setLastErrorf("cannot make a reader for the image bytes: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Surface* surface = IMG_Load_RW(source, 1);
#else
    SDL_RWops* source =
        stop ? stoppableReader(bytes, stop) : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) {
        if (!stop)
            detail::setLastErrorf("cannot make a reader for the image bytes: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Surface* surface = IMG_LoadTyped_RW(source, 1, const_cast<char*>(decoderType(header.format)));
#endif
    if (stop && *stop != 0) {
        // Whatever the decoder made of a stream cut short is not the picture.
        SDL_FreeSurface(surface);
        detail::setLastError("stopped while decoding");
        return nullptr;
    }
    if (!surface) {
        // The decoder's own words: SDL_image's message for the file it refused.
        const char* why = IMG_GetError();
        detail::setLastError(why && *why ? why : "the decoder could not read the file");
        return nullptr;
    }
    std::unique_ptr<Image> image;
    Conversion c;
    try {
        if (chooseByHeader(*surface, header, c))
            image = convertSurface(*surface, c);
    } catch (const std::bad_alloc&) {
        detail::setLastErrorf("out of memory for an image of %dx%d pixels", surface->w, surface->h);
    }
    SDL_FreeSurface(surface);
    return image;
}

namespace {

// loadImage's steps; null with the reason, not yet naming the file, set.
std::unique_ptr<Image> loadChecked(const char* path, int maxWidth, int maxHeight)
{
    std::vector<std::uint8_t> bytes;
    ImageHeader header;
    if (!readMediaFile(path, bytes) || !readImageHeader(bytes.data(), bytes.size(), header))
        return nullptr;
    if (header.width > maxWidth || header.height > maxHeight) {
        detail::setLastErrorf("image of %dx%d pixels, more than the %dx%d taken here", header.width, header.height,
                              maxWidth, maxHeight);
        return nullptr;
    }
    return decodeImage(bytes, header);
}

} // namespace

std::unique_ptr<Image> loadImage(const char* path, int maxWidth, int maxHeight)
{
    std::unique_ptr<Image> image = loadChecked(path, maxWidth, maxHeight);
    if (!image && path)
        detail::failAfter(std::string(path) + ": ");
    return image;
}

} // namespace orvane
