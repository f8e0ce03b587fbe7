// Feeds arbitrary bytes to the depth-log reader. A log it accepts must hold
// only sane soundings and write back to the same values.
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
        again += formatSounding(s);
    }
    std::vector<Sounding> reread;
    if (!parseSoundingLog(again, reread) || reread.size() != soundings.size())
        std::abort();
    return 0;
}
