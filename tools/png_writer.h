// Writes an Image as an 8-bit RGBA PNG file (alpha from the Pixel's top byte), a
// row at a time from the image: beside it, only a row's bytes and the
// compressor's state are held.
#pragma once

#include <orvane/images/image.h>

#include <cstdio>

// Returns false, after one line on standard error naming the file and the
// reason (the system's, such as "File too large", for a failed write), when it
// cannot be written; throws std::bad_alloc when memory for the writer runs out.
bool writePng(const char* path, const orvane::Image& image);

// The same into an open stream, which is flushed but not closed; name is for the
// message.
bool writePng(std::FILE* file, const char* name, const orvane::Image& image);
