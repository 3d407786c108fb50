// Large arrays on huge pages. A study of millions of ratings reads arrays of hundreds of
// megabytes at random (names, units, pairs); in 4 KiB pages every such read misses the TLB and
// every first touch faults, which cost as much as the work itself. Where the kernel gives huge
// pages on request (transparent huge pages in "madvise" mode), each allocation of some
// megabytes asks for them; elsewhere the request does nothing.
#include "heap_setup.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <new>

// The sanitizers bring their own operator new, which this must not hide.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
constexpr std::size_t kAskedFrom = 2 * kHugePage;

void* Allocate(std::size_t size) {
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) throw std::bad_alloc();
    if (size >= kAskedFrom) {
        // the whole huge pages inside the block; malloc's own bookkeeping stays outside them
        const auto address = reinterpret_cast<std::uintptr_t>(memory);
        const std::uintptr_t begin = (address + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t end = (address + size) & ~(kHugePage - 1);
        if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
    return memory;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

#endif

namespace ratemark {
namespace {

// The stretch of the heap before its first huge page, held for the whole run. (volatile: an
// allocation nobody reads may otherwise be left out by the compiler.)
void* volatile heldBeforeHugePage = nullptr;

}  // namespace

// A run of the command line is short: every page it touches for the first time costs a fault,
// which on virtual machines costs more than the work on the page. So glibc's heap is asked to
// grow 32 MiB at a time, the first such step is offered for huge pages (one fault per 2 MiB),
// and memory freed during the run is kept for reuse instead of being returned and faulted in
// again. Blocks of 32 MiB and more still get a mapping of their own.
void SetUpHeap() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    constexpr int kStep = 32 << 20;
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, kStep);
    mallopt(M_TRIM_THRESHOLD, 4 * kStep);
    mallopt(M_TOP_PAD, kStep);
    // A block larger than what the heap has free makes it grow by a step now.
    void* probe = std::malloc(256 << 10);
    if (probe == nullptr) return;
    const auto from = reinterpret_cast<std::uintptr_t>(probe);
    const auto to = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    const std::uintptr_t begin = (from + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = to & ~(kHugePage - 1);
    if (to == static_cast<std::uintptr_t>(-1) || end <= begin) {
        std::free(probe);
        return;
    }
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    std::free(probe);
    // The heap up to the first huge page would otherwise take the run's first allocations, up
    // to 2 MiB of them in 4 KiB pages, each page a fault. That stretch is held, untouched (it
    // costs address space, not memory), so that what the run allocates starts on the huge page.
    constexpr std::uintptr_t kChunkHeader = 2 * sizeof(std::size_t);
    if (begin - from > 2 * kChunkHeader) {
        heldBeforeHugePage = std::malloc(begin - from - 2 * kChunkHeader);
    }
#endif
}

}  // namespace ratemark
