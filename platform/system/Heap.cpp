#include "platform/system/Heap.h"

#include <algorithm>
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

// The first `bytes` ahead of what is in use are written once, so their pages
// stay with the process (the heap never gives back on its own); blocks under
// the mapping threshold, so they come from the heap itself. While they are
// held the heap grows ahead past them.
void keepAhead(std::size_t bytes)
{
    constexpr std::size_t kBlock = 16 * kMB;
    void* blocks[kKept / kBlock] = {};
    const long page = sysconf(_SC_PAGESIZE);
    for (std::size_t i = 0; i < kKept / kBlock && bytes > 0; ++i) {
        const std::size_t size = std::min(bytes, kBlock);
        bytes -= size;
        blocks[i] = std::malloc(size);
        if (blocks[i])
            for (std::size_t at = 0; at < size; at += std::size_t(page))
                static_cast<volatile char*>(blocks[i])[at] = 0;
    }
    growAhead();
    for (void* b : blocks)
        std::free(b);
}

// Gives back the top of the heap beyond `pad` bytes, and nothing below it: a
// large block freed while the thresholds are low trims the top (and only the
// top) on the way.
void trimTop(std::size_t pad)
{
    mallopt(M_TOP_PAD, int(pad));
    mallopt(M_TRIM_THRESHOLD, int(pad));
    void* volatile block = std::malloc(kMB);
    std::free(block);
    mallopt(M_TOP_PAD, int(kReserve));
    mallopt(M_TRIM_THRESHOLD, int(2 * kReserve));
}

// The free bytes of every arena but its top: blocks freed below blocks still
// in use. Unknown (the largest size) when the allocator does not tell.
std::size_t freeBelowTops()
{
    char* text = nullptr;
    std::size_t length = 0;
    FILE* out = open_memstream(&text, &length);
    if (!out)
        return SIZE_MAX;
    const bool told = malloc_info(0, out) == 0;
    std::fclose(out);
    // Each arena lists its free blocks by size, with their bytes in "total";
    // its top is not among them (the totals of the arenas, given as "size",
    // count it).
    std::size_t bytes = told && text ? 0 : SIZE_MAX;
    constexpr char kTotal[] = " total=\"";
    for (const char* at = bytes == 0 ? std::strstr(text, kTotal) : nullptr; at; at = std::strstr(at + 1, kTotal))
        bytes += std::size_t(std::strtoull(at + sizeof kTotal - 1, nullptr, 10));
    std::free(text);
    return bytes;
}

void ReturnFreeMemory()
{
    // The reserve kept for the next window is kKept bytes in all. The blocks
    // the window freed below blocks still in use (between the data store's
    // cached pages, say) are the first of it when they fit in it: the next
    // window's rows take them first, and handing them back would only have the
    // system clear them again during its opening. The top of the heap keeps the
    // rest of the reserve. When they do not fit, every free page of every
    // arena goes back, but for the reserve at the top of the heap: the pages
    // the window just freed there stay, so keeping the reserve writes (and the
    // system clears) only what it lacks.
    const std::size_t inside = freeBelowTops();
    if (inside <= kKept) {
        trimTop(kKept - inside);
        keepAhead(kKept - inside);
    } else {
        malloc_trim(kKept);
        keepAhead(kKept);
    }
}

#else

void PrepareHeap() {}
void ReturnFreeMemory() {}

#endif

}  // namespace Heap
