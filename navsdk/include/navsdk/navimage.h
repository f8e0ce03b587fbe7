#pragma once

namespace navsdk {

// Pixel formats of NavImage.
enum ENavImageFormat : int {
    eImageInvalid = 0,
    eImageRGB565 = 4, // 16-bit words, red in the high bits (QImage::Format_RGB16)
    eImageARGB32 = 9, // 32-bit words 0xAARRGGBB, straight alpha (QImage::Format_ARGB32)
};

// A view of pixels owned elsewhere (an icon cache, the viewer's buffer).
// Rows are packed: the stride is the width times the pixel size.
class NavImage
{
public:
    NavImage() = default;
    NavImage(int width, int height, int format, void *pixels)
    {
        Set(width, height, format, pixels);
    }

    // Returns false, and leaves the image empty, on a size below 1, an
    // unknown format or missing pixels.
    bool Set(int width, int height, int format, void *pixels);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetFormat() const { return m_format; }
    void *GetPixels() const { return m_pixels; }
    int GetBytesPerLine() const { return m_width * BytesPerPixel(m_format); }
    bool IsEmpty() const { return m_pixels == nullptr; }

    static int BytesPerPixel(int format);

private:
    int m_width = 0;
    int m_height = 0;
    int m_format = eImageInvalid;
    void *m_pixels = nullptr;
};

} // namespace navsdk
