// libFuzzer target for the sonar recording reader: arbitrary bytes as a
// recording file on the card, indexed and read chunk by chunk, record by
// record, as the replay reads them. Build with -DORDO_FUZZ=ON and clang++.
#include "recording/recordreader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const int fd = memfd_create("recording", 0);
    if (fd < 0)
        abort();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        abort();
    RecordReader reader;
    if (reader.open(fd) != RecordReader::Ok)
        return 0;
    uint64_t lastTime = 0;
    for (unsigned chunk = 0; chunk < reader.chunkCount(); ++chunk) {
        // The index is sorted by time, so seeking is a binary search.
        if (reader.chunkTimeUs(chunk) < lastTime)
            abort();
        lastTime = reader.chunkTimeUs(chunk);
        if (reader.chunkAt(lastTime) >= reader.chunkCount())
            abort();
        if (reader.readChunk(chunk) != RecordReader::Ok)
            break;
        RecordFormat::Record record;
        volatile unsigned sum = 0;
        while (reader.nextRecord(record)) {
            if (record.size > RecordFormat::maxRecordPayload)
                abort();
            for (unsigned i = 0; i < record.size; ++i)
                sum = sum + record.data[i];
        }
    }
    return 0;
}
