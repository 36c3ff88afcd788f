// Writes an Image as an 8-bit RGBA PNG file (alpha from the Pixel's top byte).
#pragma once

#include <orvane/images/image.h>

#include <cstdio>

// Returns false, after one line on standard error naming the file, when it cannot
// be written.
bool writePng(const char* path, const orvane::Image& image);

// The same into an open stream, which is flushed but not closed; name is for the
// message.
bool writePng(std::FILE* file, const char* name, const orvane::Image& image);
