// Counts the bytes the test binary holds through operator new, so tests can measure the peak of one call.
#include "PeakMemory.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace {

// Holds the sum of malloc_usable_size over live blocks, which can exceed the sizes requested, so a
// 1-byte request counts for its whole block.
std::atomic<std::int64_t> gCurrent{0};
std::atomic<std::int64_t> gPeak{0};

void* Allocate(std::size_t size)
{
    // A request for 0 bytes becomes 1, since malloc(0) may return null and that would be taken for
    // a failed allocation.
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    // fetch_add returns the total before the addition, so the block size is added again to get the
    // total that includes this block.
    const auto now = gCurrent.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p))) +
                     static_cast<std::int64_t>(malloc_usable_size(p));
    std::int64_t peak = gPeak.load();
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has stored one at least as high.
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void Release(void* p) noexcept
{
    if (!p) return;
    // The size must be read before free, while the block is still valid.
    gCurrent.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)));
    std::free(p);
}

} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* p) noexcept
{
    Release(p);
}
void operator delete[](void* p) noexcept
{
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Release(p);
}

namespace QMX::Persistence::Testing {

void ResetPeakMemory()
{
    gPeak.store(gCurrent.load());
}

std::int64_t PeakMemoryAboveStart(std::int64_t start)
{
    return gPeak.load() - start;
}

std::int64_t CurrentMemory()
{
    return gCurrent.load();
}

} // namespace QMX::Persistence::Testing
