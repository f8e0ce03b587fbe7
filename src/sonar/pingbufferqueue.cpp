/*
 * The writer fills the slot after m_currentPingIndex and then advances the index. The reader
 * follows with its own index.
 */
#include "pingbufferqueue.h"

PingBufferQueue::PingBufferQueue(unsigned capacity)
    : m_queue(new SonarPingBuffer[capacity])
    , m_pingCapacity(capacity)
    , m_currentPingIndex(capacity - 1)
{
}

SonarPingBuffer &PingBufferQueue::nextPing()
{
    return m_queue[wrapped(m_currentPingIndex.load(std::memory_order_relaxed))];
}

void PingBufferQueue::written()
{
    const unsigned count = m_numPings.load(std::memory_order_relaxed);
    // The count stops rising once it reaches capacity.
    if (count != m_pingCapacity)
        m_numPings.store(count + 1, std::memory_order_relaxed);
    const unsigned next = wrapped(m_currentPingIndex.load(std::memory_order_relaxed));
    m_currentPingIndex.store(next, std::memory_order_release);
}

int PingBufferQueue::getReadIndex()
{
    if (m_readIndex == m_currentPingIndex.load(std::memory_order_acquire))
        return -1;
    m_readIndex = wrapped(m_readIndex);
    return int(m_readIndex);
}
