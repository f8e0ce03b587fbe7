// The card budget against the heap a tile's decoding really takes. This
// program counts every block the C library hands out (Qt's strings come from
// malloc, not from operator new), so it stands alone: nothing else runs in it.
#include "../fixtures.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

extern "C" {
// The replacements below reach the C library's own allocator through these, so counting a block
// never calls back into the counting malloc.
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *block);
}

namespace {

// Bytes in use, as the allocator's blocks (size word included), and the most
// seen since the last reset.
std::atomic<int64_t> g_live { 0 };
// The test sets this to the current g_live just before decoding, so afterwards it holds the
// highest total reached during the decode.
std::atomic<int64_t> g_peak { 0 };

// Counts the usable size plus one size_t for the allocator's size word. On a 64-bit build, a block
// with 24 usable bytes counts as 32. A null block counts 0, so a failed allocation or
// free(nullptr) leaves the totals alone.
int64_t blockBytes(void *block)
{
    return block ? int64_t(malloc_usable_size(block) + sizeof(size_t)) : 0;
}

// Adds the block and raises the peak. On failure, compare_exchange_weak reloads `peak`, so the
// loop ends once another thread has stored a higher peak or this store succeeds.
void *counted(void *block)
{
    const int64_t live = g_live += blockBytes(block);
    int64_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return block;
}

// Must run while the block is still allocated, because malloc_usable_size reads the live block.
void uncount(void *block)
{
    g_live -= blockBytes(block);
}

} // namespace

extern "C" {
void *malloc(size_t size)
{
    return counted(__libc_malloc(size));
}
void *calloc(size_t count, size_t size)
{
    return counted(__libc_calloc(count, size));
}
void *realloc(void *block, size_t size)
{
    // The old block is uncounted before realloc may release it. If realloc fails with a nonzero
    // size, the old block is still valid and is counted back. realloc(block, 0) returning null
    // adds 0, so the block stays uncounted as freed.
    uncount(block);
    void *moved = __libc_realloc(block, size);
    if (!moved && size)
        return counted(block); // the old block stays
    return counted(moved);
}
void *memalign(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}
// Served by memalign as well, so blocks from both calls are counted the same way.
void *aligned_alloc(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}
int posix_memalign(void **out, size_t alignment, size_t size)
{
    // On failure, *out is left unset and ENOMEM is returned without counting anything.
    void *block = __libc_memalign(alignment, size);
    if (!block)
        return ENOMEM;
    *out = counted(block);
    return 0;
}
void free(void *block)
{
    uncount(block);
    __libc_free(block);
}
}

using namespace navsdk;
using namespace navsdk::testing;

namespace {

// One synthetic tile: `features` copies of one feature kind, each with the same name and the same
// number of points.
struct Shape
{
    const char *name;
    int features;
    uint8_t kind;
    int points; // per feature
    // An odd count gives nameBytes / 2 two-byte characters. 253 gives 126 'ä', which is 252 bytes;
    // 255 gives 127. An even count gives that many 'n's.
    int nameBytes; // of UTF-8; names of 'ä' when odd
    double west; // longitude of the first point, degrees
};

// Each feature's value is its index. Its latitude is shifted by 0.0001° per index, modulo 1000,
// and odd points step 0.001° north, so the line zigzags. Polygon kinds are closed by repeating the
// first point.
std::vector<RawFeature> features(const Shape &shape)
{
    std::vector<RawFeature> out(size_t(shape.features));
    const QString name = shape.nameBytes % 2
        ? QString(shape.nameBytes / 2, QChar(0xe4))
        : QString(shape.nameBytes, QLatin1Char('n'));
    for (int n = 0; n < shape.features; ++n) {
        RawFeature &f = out[size_t(n)];
        f.kind = shape.kind;
        f.value = n;
        f.name = name;
        for (int i = 0; i < shape.points; ++i)
            f.points.push_back(deg(shape.west + 0.001 * i, 46 + 0.0001 * (n % 1000) + 0.001 * (i % 2)));
        if (isPolygonKind(shape.kind))
            f.points.push_back(f.points.front());
    }
    return out;
}

class TileHeap : public ::testing::TestWithParam<Shape>
{
};

TEST_P(TileHeap, TheEstimateIsWithinATenthOfTheHeapDecodingTakes)
{
    const QByteArray tile = encodeTile(features(GetParam()));
    TileMeasure measure;
    ASSERT_TRUE(measureTile(tile, measure));

    std::vector<Feature> decoded;
    {
        // Warm up what the first decode makes once (the checksum table).
        std::vector<Feature> warm;
        ASSERT_TRUE(decodeTile(encodeTile({ point(eKindSounding, 0, 0, QString()) }), warm));
    }
    // The earlier warm-up decode has freed its blocks. Resetting the peak to the current live
    // total measures only this decode's growth above the baseline.
    const int64_t before = g_live.load();
    g_peak = before;
    ASSERT_TRUE(decodeTile(tile, decoded));
    const double peak = double(g_peak.load() - before);
    // What the decoded vector still holds after decoding; the peak also includes what decoding
    // made and released.
    const double held = double(g_live.load() - before);

    // Estimate divided by measured. For example, 950 kB estimated against 1000 kB measured gives
    // 0.95, which passes the 0.1 tolerance below.
    const double peakRatio = double(measure.peakBytes) / peak;
    const double heldRatio = double(measure.heldBytes) / held;
    std::printf("%-24s peak %9.1f kB estimated %9.1f kB (%.3f), held %9.1f kB estimated "
                "%9.1f kB (%.3f)\n",
                GetParam().name, peak / 1024, measure.peakBytes / 1024.0, peakRatio, held / 1024,
                measure.heldBytes / 1024.0, heldRatio);
    EXPECT_NEAR(peakRatio, 1.0, 0.1);
    EXPECT_NEAR(heldRatio, 1.0, 0.1);
    // The decoded features must number the measured features plus the measure's copies.
    EXPECT_EQ(decoded.size(), measure.features + measure.copies);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TileHeap,
    ::testing::Values(Shape { "Soundings", 20000, eKindSounding, 1, 0, -93 },
                      Shape { "ShortNames", 20000, eKindObject, 1, 4, -93 },
                      Shape { "LongNames", 100000, eKindObject, 1, 255, -93 },
                      Shape { "LongNamesAcross180", 100000, eKindObject, 1, 255, 180.5 },
                      Shape { "WideCharacterNames", 20000, eKindObject, 1, 253, -93 },
                      Shape { "Contours", 500, eKindContour, 400, 0, -93 },
                      Shape { "ShortContours", 20000, eKindContour, 2, 0, -93 },
                      Shape { "LandAcross180", 2000, eKindLand, 50, 12, 179.99 },
                      Shape { "NamedLakes", 5000, eKindLake, 6, 40, -93 }),
    [](const ::testing::TestParamInfo<Shape> &info) { return std::string(info.param.name); });

} // namespace
