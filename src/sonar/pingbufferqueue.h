#pragma once

#include "pingbuffer.h"

#include <atomic>
#include <memory>

// The ring of pings between the sonar thread (the one writer) and the
// display (the one reader). No lock: the writer fills only the record after
// the current one and publishes it with written(); the reader picks up the
// newest published index with getReadIndex().
class PingBufferQueue
{
public:
    explicit PingBufferQueue(unsigned capacity);

    SonarPingBuffer *queue() { return m_queue.get(); }
    const SonarPingBuffer *queue() const { return m_queue.get(); }
    unsigned pingCapacity() const { return m_pingCapacity; }
    unsigned numPings() const { return m_numPings.load(std::memory_order_relaxed); }
    unsigned currentPingIndex() const { return m_currentPingIndex.load(std::memory_order_acquire); }

    SonarPingBuffer &currentPing() { return m_queue[currentPingIndex()]; }
    // Writer side: the record to fill next, then written() to publish it.
    SonarPingBuffer &nextPing();
    void written();

    // Reader side: the next unread index, or -1 when caught up.
    int getReadIndex();

private:
    unsigned wrapped(unsigned index) const { return index + 1 == m_pingCapacity ? 0 : index + 1; }

    std::unique_ptr<SonarPingBuffer[]> m_queue;
    const unsigned m_pingCapacity;
    std::atomic<unsigned> m_numPings {0};
    // Written by the writer with release, so that a reader that sees an index
    // also sees every sample of the record behind it.
    std::atomic<unsigned> m_currentPingIndex;
    unsigned m_readIndex = 0;
};
