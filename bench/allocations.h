#pragma once

// Counts heap allocations in a benchmark program (include in exactly one
// source file per program): hot paths must allocate nothing per ping.
#include <atomic>
#include <cstdlib>
#include <new>

namespace benchalloc {
inline std::atomic<long> count { 0 };
}

void *operator new(std::size_t size)
{
    benchalloc::count.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
