// SPDX-License-Identifier: Zlib
#include "tests/support/media_writers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>
#include <png.h>

namespace fixtures {

void writePngFile(const std::filesystem::path& path, const PngPicture& picture)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    // ASSERT_NE returns from this function on failure, so the later code never sees a null file.
    ASSERT_NE(file, nullptr) << path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng longjmps back here on any error during the calls below; the structs and file are
    // released before FAIL returns.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        FAIL() << "libpng could not write " << path;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Only complete triples become palette entries: 7 bytes give 2 colours and the seventh byte is
    // ignored.
    for (std::size_t i = 0; i + 2 < picture.palette.size(); i += 3)
        palette.push_back({picture.palette[i], picture.palette[i + 1], picture.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_color_16 key{};
    std::vector<png_byte> alphas;
    if (picture.trns) {
        const std::vector<std::uint16_t>& t = *picture.trns;
        // For a palette image the values are alphas narrowed to bytes, one per palette index. For
        // the other types they are a single key colour.
        if (picture.colourType == 3) {
            alphas.assign(t.begin(), t.end());
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
        } else {
            // gray and red both come from the first value, so one list serves grey (one value) and
            // RGB (three values); green and blue default to 0 when absent.
            key.gray = t[0];
            key.red = t[0];
            key.green = t.size() > 1 ? t[1] : 0;
            key.blue = t.size() > 2 ? t[2] : 0;
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    png_write_info(png, info);
    // Samples per pixel by colour type: 2 gives 3, 4 gives 2, 6 gives 4, and 0 or 3 give 1.
    // samples must hold perRow * height values.
    const int channels = picture.colourType == 2 ? 3 : picture.colourType == 4 ? 2 : picture.colourType == 6 ? 4 : 1;
    const std::size_t perRow = static_cast<std::size_t>(picture.width) * channels;
    std::vector<png_byte> row;
    for (int y = 0; y < picture.height; ++y) {
        row.clear();
        const std::uint16_t* in = picture.samples.data() + perRow * y;
        // 16-bit samples go out high byte first, as PNG stores them.
        if (picture.bitDepth == 16) {
            for (std::size_t i = 0; i < perRow; ++i) {
                row.push_back(static_cast<png_byte>(in[i] >> 8));
                row.push_back(static_cast<png_byte>(in[i]));
            }
        } else if (picture.bitDepth == 8) {
            row.assign(in, in + perRow);
        } else {
            // Packed samples, the first in the high bits.
            row.assign((perRow * picture.bitDepth + 7) / 8, 0);
            // Worked example at depth 2: sample 0 is shifted by 6, sample 1 by 4, sample 2 by 2,
            // all into byte 0. Each sample must fit in bitDepth bits, or it spills into its
            // neighbour's field.
            for (std::size_t i = 0; i < perRow; ++i) {
                const std::size_t bit = i * picture.bitDepth;
                row[bit / 8] |= static_cast<png_byte>(in[i] << (8 - picture.bitDepth - bit % 8));
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

void writeCmykJpeg(const std::filesystem::path& path, int width, int height, const std::uint8_t inks[4], bool ycck)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 4;
    // libjpeg's jpeg_set_defaults reads in_color_space, so it must be set first;
    // jpeg_set_colorspace then picks the colour space stored in the file.
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, ycck ? JCS_YCCK : JCS_CMYK); // writes the Adobe marker
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // One row is built once, with the four ink bytes repeated per pixel (width 2: i0 i1 i2 i3 i0
    // i1 i2 i3), and written height times.
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 4);
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = inks[i % 4];
    JSAMPROW rows[1] = {row.data()};
    for (int y = 0; y < height; ++y)
        jpeg_write_scanlines(&cinfo, rows, 1);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    // "wb" truncates any existing file, so an empty bytes vector leaves an empty file.
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    if (!bytes.empty()) { // fwrite may not be handed the null data of an empty vector
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size()) << path;
    }
    std::fclose(file);
}

} // namespace fixtures
