// Large arrays on huge pages. A study of millions of ratings reads arrays of hundreds of
// megabytes at random (names, units, pairs); in 4 KiB pages every such read misses the TLB and
// every first touch faults, which cost as much as the work itself. Where the kernel gives huge
// pages on request (transparent huge pages in "madvise" mode), each allocation of some
// megabytes asks for them; elsewhere the request does nothing.
#include <sys/mman.h>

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
