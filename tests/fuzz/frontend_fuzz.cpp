// libFuzzer target for the live sonar path: the persistence filter and the
// bottom detector fed with arbitrary front-end answers, cell buffers and
// arguments. Build with -DORDO_FUZZ=ON and clang++.
#include "sonar/depthalgorithm.h"
#include "sonar/pingbufferqueue.h"
#include "sonar/signalprocessor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Reads the fuzz input front to back; zeros once it runs out.
class Input
{
public:
    Input(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool empty() const { return m_position >= m_size; }
    uint8_t byte() { return empty() ? 0 : m_data[m_position++]; }
    unsigned word() { return unsigned(byte()) | unsigned(byte()) << 8; }
    size_t take(uint8_t *out, size_t length)
    {
        const size_t n = std::min(length, m_size - std::min(m_position, m_size));
        if (n)
            std::memcpy(out, m_data + m_position, n);
        m_position += n;
        return n;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_position = 0;
};

// A front-end whose every answer comes from the fuzz input, with short and
// failed reads when the input says so.
class FuzzTransport : public SpiTransport
{
public:
    explicit FuzzTransport(Input &input)
        : m_input(input)
    {
    }
    int open() override { return m_input.byte() % 8 == 0 ? -1 : 0; }
    bool isOpen() const override { return true; }
    int handle() const override { return 1; }
    int write(const uint8_t *, unsigned length) override { return int(length); }
    int read(uint8_t *data, unsigned length) override
    {
        const uint8_t control = m_input.byte();
        if (control == 0xFF)
            return -1;
        const unsigned wanted = control & 1 ? length * (control >> 1) / 127 : length;
        return int(m_input.take(data, std::min(wanted, length)));
    }
    void sleepMicroseconds(unsigned) override { }

private:
    Input &m_input;
};

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_frontend: %s\n", what);
    std::abort();
}

const float scales[] = { SignalProcessor::samplesPerMeter, 1.0f, 0.001f, 26.042f, 1000.0f };
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input input(data, size);
    FuzzTransport transport(input);
    // Fresh state for every input, so that a crash reproduces from its file.
    PingBufferQueue ring(4);
    SonarDepthAlgorithm detector;
    SignalProcessor link(&transport);
    link.setPingBuffer(&ring);

    while (!input.empty()) {
        const uint8_t op = input.byte();
        const uint8_t rejection = input.byte();
        link.setCorrelationCount(uint8_t(input.byte() % 8));
        link.setRangeMode(SignalProcessor::RangeMode(op >> 7));
        link.setConeAngle(SignalProcessor::ConeAngle((op >> 6) & 1));
        switch (op % 3) {
        case 0: { // a whole ping against a hostile front-end
            const float depth = float(input.word()) / 256.0f;
            const float range = float(input.word()) / 256.0f;
            link.ping(depth, range);
            break;
        }
        case 1: { // the filter with arbitrary arguments and samples
            const unsigned n = input.word() * 2;
            const unsigned decimation = input.byte();
            std::memset(link.receivedBuffer(), 0, SignalProcessor::maxTransferSamples);
            input.take(link.receivedBuffer(),
                       input.word() % (SignalProcessor::maxTransferSamples + 1));
            link.correlateSampleData(n, decimation);
            break;
        }
        default: { // the detector on arbitrary cells and counts
            unsigned cells = std::min(input.word() % (SignalProcessor::maxPingSamples + 1),
                                      SignalProcessor::maxPingSamples);
            cells = unsigned(input.take(link.correlatedBuffer(), cells));
            input.take(link.correlationCountBuffer(), cells);
            const float scale = scales[rejection % 5];
            const float depth = detector.get(link.correlatedBuffer(), link.correlationCountBuffer(),
                                             cells, scale, rejection);
            // Threads carry over from earlier pings, which may have been longer.
            if (depth < 0.0f || depth > float(SignalProcessor::maxPingSamples) / scale + 1.0f)
                fail("detector depth outside every ping");
            continue;
        }
        }
        const float depth
            = detector.get(link.correlatedBuffer(), link.correlationCountBuffer(),
                           link.numSamples(), SignalProcessor::samplesPerMeter, rejection);
        if (depth < 0.0f || depth > 108.0f)
            fail("depth beyond the longest ping");
        ring.written();
    }
    return 0;
}
