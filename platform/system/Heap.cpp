#include "platform/system/Heap.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace Heap {

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
namespace {

constexpr std::size_t kMB = std::size_t(1) << 20;
constexpr std::size_t kLargePage = 2 * kMB;
// Room the heap keeps ahead of what is in use: address space only, pages are
// given when first written.
constexpr std::size_t kReserve = 512 * kMB;
// What stays in use after memory is given back: pages the next window's lists
// take without the system clearing them again first.
constexpr std::size_t kKept = 64 * kMB;

// The [heap] range from /proc/self/maps; false when there is none.
bool heapRange(std::uintptr_t& from, std::uintptr_t& to)
{
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps)
        return false;
    char line[512];
    bool found = false;
    while (std::fgets(line, sizeof line, maps)) {
        if (std::strstr(line, "[heap]")) {
            unsigned long a = 0, b = 0;
            found = std::sscanf(line, "%lx-%lx", &a, &b) == 2;
            from = a;
            to = b;
            break;
        }
    }
    std::fclose(maps);
    return found;
}

// One allocation beyond what is free makes the heap grow by the reserve; the
// grown range is marked for large pages (a range the heap gained later is not
// marked by itself).
void growAhead()
{
    // (volatile: the compiler may otherwise drop the pair of calls.)
    void* volatile grow = std::malloc(4 * kMB);
    std::free(grow);
    std::uintptr_t from = 0, to = 0;
    if (!heapRange(from, to))
        return;
    from = (from + kLargePage - 1) & ~(kLargePage - 1);
    to &= ~(kLargePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace

void PrepareHeap()
{
    // Blocks of list size come from the heap too, not from a mapping each
    // (32 MB is the largest threshold the allocator takes).
    mallopt(M_MMAP_THRESHOLD, int(32 * kMB));
    mallopt(M_TOP_PAD, int(kReserve));
    // Nothing is given back on its own: a list that is cleared and filled
    // again would give back and touch again the same pages every time.
    mallopt(M_TRIM_THRESHOLD, int(2 * kReserve));
    growAhead();
}

// The first kKept bytes ahead of what is in use are written once, so their
// pages stay with the process (the heap never gives back on its own); blocks
// under the mapping threshold, so they come from the heap itself. While they
// are held the heap grows ahead past them.
void keepAhead()
{
    constexpr std::size_t kBlock = 16 * kMB;
    void* blocks[kKept / kBlock];
    const long page = sysconf(_SC_PAGESIZE);
    for (void*& b : blocks) {
        b = std::malloc(kBlock);
        if (b)
            for (std::size_t at = 0; at < kBlock; at += std::size_t(page))
                static_cast<volatile char*>(b)[at] = 0;
    }
    growAhead();
    for (void* b : blocks)
        std::free(b);
}

void ReturnFreeMemory()
{
    // Every free page of every arena back to the system, but for the reserve
    // at the top of the heap: the pages the window just freed there stay, so
    // keeping the reserve writes (and the system clears) only what it lacks,
    // not the whole reserve again on every close.
    malloc_trim(kKept);
    keepAhead();
}

#else

void PrepareHeap() {}
void ReturnFreeMemory() {}

#endif

}  // namespace Heap
