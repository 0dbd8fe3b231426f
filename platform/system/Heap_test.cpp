#include "platform/system/Heap.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

double residentMB()
{
    QFile f(QStringLiteral("/proc/self/statm"));  // sizes in pages; the second is the resident set
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// Rows of a list's size adding up to `mb`, one in 1024 (and the last) kept
// in use, the others freed.
std::vector<void*> filasDeUnaLista(size_t mb)
{
    std::vector<void*> rows(mb << 20 >> 7);
    for (void*& r : rows) {
        r = std::malloc(112);
        std::memset(r, 1, 112);
    }
    std::vector<void*> kept;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i % 1024 == 0 || i + 1 == rows.size())
            kept.push_back(rows[i]);
        else
            std::free(rows[i]);
    }
    return kept;
}

}  // namespace

// A closed window's list: 64 MB of rows of a list's size, a few of them
// still in use (the last one among them). The allocator keeps the freed
// rows' pages; asked, it gives them back, all but the pages the blocks still
// in use stand on.
TEST(Heap, AClosedListsRowsGoBackToTheSystem)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the heap belongs to the memory checker here";
#endif
    Heap::ReturnFreeMemory();
    const double before = residentMB();
    {
        const std::vector<void*> kept = filasDeUnaLista(64);
        ASSERT_GT(residentMB() - before, 48) << "the freed rows' pages stay with the process until asked for";
        Heap::ReturnFreeMemory();
        EXPECT_LT(residentMB() - before, 12) << "the freed pages went back";
        for (void* r : kept)
            std::free(r);
    }
    Heap::ReturnFreeMemory();
    EXPECT_LT(residentMB() - before, 12);
}

// A small window's rows (a few thousand) stay with the process for its next
// opening, which takes the same pages again instead of new ones.
TEST(Heap, ASmallWindowsRowsStayForItsNextOpening)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the heap belongs to the memory checker here";
#endif
    // (a long list closed first: given back, and the growth counted from there)
    const std::vector<void*> longList = filasDeUnaLista(40);
    Heap::ReturnFreeMemory();
    const double before = residentMB();
    const std::vector<void*> kept = filasDeUnaLista(8);
    Heap::ReturnFreeMemory();
    EXPECT_GT(residentMB() - before, 6) << "the freed pages were kept";
    for (void* r : kept)
        std::free(r);
    for (void* r : longList)
        std::free(r);
}
