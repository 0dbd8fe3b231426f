#include "platform/system/Heap.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || !defined(__linux__) || !defined(__GLIBC__)
#define HEAP_OF_ITS_OWN 0
#else
#define HEAP_OF_ITS_OWN 1
#endif

namespace {

struct HeapMap {
    qulonglong size = 0;
    QByteArray flags;
};

HeapMap heapMap()
{
    HeapMap m;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return m;
    bool inHeap = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (line.endsWith("[heap]")) {
            inHeap = true;
            const QList<QByteArray> range = line.split(' ').first().split('-');
            m.size += range[1].toULongLong(nullptr, 16) - range[0].toULongLong(nullptr, 16);
        } else if (inHeap && line.startsWith("VmFlags:")) {
            m.flags += line;
            inHeap = false;
        }
    }
    return m;
}

// Grown ahead by the reserve, and marked for large pages where the system has them.
void expectGrownAheadAndMarked()
{
    const HeapMap m = heapMap();
    EXPECT_GE(m.size, 512ull << 20);
    QFile thp(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (thp.open(QIODevice::ReadOnly) && !thp.readAll().contains("[never]")) {
        EXPECT_TRUE(m.flags.contains(" hg")) << m.flags.constData();
    }
}

double residentMB()
{
    QFile f(QStringLiteral("/proc/self/statm"));  // sizes in pages; the second is the resident set
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// Pages the system handed to the process so far (each one cleared first).
long pagesTaken()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

}  // namespace

// The heap is grown ahead in one step and marked for large pages. A slip in
// either (an allocation the compiler drops, a threshold the allocator refuses)
// leaves the heap small and unmarked, and every list open pays for it.
TEST(Heap, GrowsAheadAndAsksForLargePages)
{
    if (!HEAP_OF_ITS_OWN)
        GTEST_SKIP() << "the heap belongs to the memory checker here";
    Heap::PrepareHeap();
    expectGrownAheadAndMarked();
}

// A long list freed: the heap keeps its pages until they are asked back, then
// gives them all to the system and is ready for the next list as for the first.
TEST(Heap, GivesFreedPagesBackWhenAskedAndGrowsAheadAgain)
{
    if (!HEAP_OF_ITS_OWN)
        GTEST_SKIP() << "the heap belongs to the memory checker here";
    Heap::PrepareHeap();
    const double before = residentMB();
    {
        // 256 MB in small blocks, as a list's rows are
        std::vector<void*> blocks(size_t(2) << 20);
        for (void*& b : blocks) {
            b = std::malloc(112);
            std::memset(b, 1, 112);
        }
        for (void* b : blocks)
            std::free(b);
    }
    EXPECT_GT(residentMB() - before, 200) << "freed pages are kept for the next fill";
    Heap::ReturnFreeMemory();
    // all but the modest reserve
    EXPECT_LT(residentMB() - before, 64 + 20);
    expectGrownAheadAndMarked();
}

// After memory is given back, a reserve stays: the next window's first 48 MB
// of rows take pages the process still has, instead of the system clearing
// them again (about a quarter of a window's reopening).
TEST(Heap, KeepsAModestReserveForTheNextWindow)
{
    if (!HEAP_OF_ITS_OWN)
        GTEST_SKIP() << "the heap belongs to the memory checker here";
    Heap::PrepareHeap();
    Heap::ReturnFreeMemory();
    const double kept = residentMB();
    std::vector<void*> blocks(size_t(48) << 20 >> 7);
    for (void*& b : blocks) {
        b = std::malloc(112);
        std::memset(b, 1, 112);
    }
    EXPECT_LT(residentMB() - kept, 8) << "the rows took pages of the reserve";
    for (void* b : blocks)
        std::free(b);
    Heap::ReturnFreeMemory();
    EXPECT_LT(residentMB() - kept, 8) << "and the reserve is the same again";
}

// A window's rows freed inside the reserve are the reserve: giving memory back
// keeps their pages, instead of handing them to the system and taking them
// again at once (which had the system clear 64 MB on every close).
TEST(Heap, GivingBackKeepsTheReservesPagesWithoutTakingThemAgain)
{
    if (!HEAP_OF_ITS_OWN)
        GTEST_SKIP() << "the heap belongs to the memory checker here";
    Heap::PrepareHeap();
    Heap::ReturnFreeMemory();
    // (the list of blocks itself outside the heap: it stays while memory is given back)
    const size_t n = size_t(48) << 20 >> 7;
    void* lista = mmap(nullptr, n * sizeof(void*), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(lista, MAP_FAILED);
    void** blocks = static_cast<void**>(lista);
    for (size_t i = 0; i < n; ++i) {
        blocks[i] = std::malloc(112);
        std::memset(blocks[i], 1, 112);
    }
    for (size_t i = 0; i < n; ++i)
        std::free(blocks[i]);
    const long before = pagesTaken();
    Heap::ReturnFreeMemory();
    EXPECT_LT(pagesTaken() - before, 8) << "pages the system had to clear again";
    munmap(lista, n * sizeof(void*));
    expectGrownAheadAndMarked();
}

namespace {

// n blocks of a list's row size, their addresses kept outside the heap.
struct Rows {
    explicit Rows(size_t bytes) : n(bytes >> 7)
    {
        void* m = mmap(nullptr, n * sizeof(void*), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        blocks = m == MAP_FAILED ? nullptr : static_cast<void**>(m);
    }
    ~Rows() { munmap(blocks, n * sizeof(void*)); }
    void fill()
    {
        for (size_t i = 0; i < n; ++i) {
            blocks[i] = std::malloc(112);
            std::memset(blocks[i], 1, 112);
        }
    }
    void free()
    {
        for (size_t i = 0; i < n; ++i)
            std::free(blocks[i]);
    }
    size_t n;
    void** blocks = nullptr;
};

}  // namespace

// A window's rows freed below a block still in use (the data store's cached
// pages stay after a close) are kept when they fit in the reserve: the next
// window's rows take them again without the system clearing them first. When
// they do not fit, they go back to the system, as any free page beyond the
// reserve.
TEST(Heap, RowsFreedBelowBlocksInUseAreTheReserveWhenTheyFitInIt)
{
    if (!HEAP_OF_ITS_OWN)
        GTEST_SKIP() << "the heap belongs to the memory checker here";
    struct Case {
        size_t rowsMB;
        bool kept;
    } cases[] = {{8, true}, {160, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowsMB);
        Heap::PrepareHeap();
        Heap::ReturnFreeMemory();
        Rows rows(c.rowsMB << 20);
        ASSERT_TRUE(rows.blocks);
        rows.fill();
        void* inUse = std::malloc(4096);   // above the rows, held across the close
        std::memset(inUse, 1, 4096);
        rows.free();
        const double open = residentMB();
        Heap::ReturnFreeMemory();
        if (c.kept) {
            const long before = pagesTaken();
            rows.fill();
            EXPECT_LT(pagesTaken() - before, 64) << "pages the system had to clear again for the rows";
            rows.free();
            Heap::ReturnFreeMemory();
        } else {
            EXPECT_LT(residentMB(), open - double(c.rowsMB) + 64 + 20) << "the freed rows went back";
        }
        std::free(inUse);
        Heap::ReturnFreeMemory();
    }
}
