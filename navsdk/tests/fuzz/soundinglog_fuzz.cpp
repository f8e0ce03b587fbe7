// Feeds arbitrary bytes to the depth-log reader. A log it accepts must hold
// only sane soundings, which the writer keeps as they are and writes back
// into a log the reader takes again.
#include "soundinglog.h"

#include <cstdlib>

using namespace navsdk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    std::vector<Sounding> soundings;
    if (!parseSoundingLog(bytes, soundings))
        return 0;
    QByteArray again = QByteArray(kSoundingLogHeader) + '\n';
    for (const Sounding &s : soundings) {
        if (!(std::abs(s.latitude) <= 90 && std::abs(s.longitude) <= 180 && s.depthM > 0))
            std::abort();
        // What the reader takes, the writer would write as it is.
        Sounding copy = s;
        if (!sanitizeSounding(copy) || copy.fixQuality != s.fixQuality
            || std::isnan(copy.speedKn) != std::isnan(s.speedKn)
            || std::isnan(copy.temperatureC) != std::isnan(s.temperatureC))
            std::abort();
        again += formatSounding(s);
    }
    std::vector<Sounding> reread;
    if (!parseSoundingLog(again, reread) || reread.size() != soundings.size())
        std::abort();
    return 0;
}
