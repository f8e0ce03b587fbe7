/*
 * Checks a pixel buffer's size, format and pointer and stores them, falling back to an empty
 * default image when any is unusable.
 */
#include "navsdk/navimage.h"

namespace navsdk {

int NavImage::BytesPerPixel(int format)
{
    switch (format) {
    case eImageRGB565:
        return 2;
    case eImageARGB32:
        return 4;
    default:
        return 0;
    }
}

bool NavImage::Set(int width, int height, int format, void *pixels)
{
    // An unknown format has 0 bytes per pixel, so it fails here.
    if (width < 1 || height < 1 || BytesPerPixel(format) == 0 || !pixels) {
        *this = NavImage();
        return false;
    }
    m_width = width;
    m_height = height;
    m_format = format;
    m_pixels = pixels;
    return true;
}

} // namespace navsdk
