// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The one translation unit that instantiates stb's PNG writer and resizer. Pictures are read
// by the platform's decoders, never by stb; the writer deflates through zlib (picture.cpp).
unsigned char* PngDeflate(unsigned char* data, int length, int* outLength, int quality);

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STBIW_ZLIB_COMPRESS PngDeflate
#include <stb_image_resize.h>
#include <stb_image_write.h>
