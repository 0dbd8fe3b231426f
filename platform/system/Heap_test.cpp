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
        std::vector<void*> rows(size_t(64) << 20 >> 7);
        for (void*& r : rows) {
            r = std::malloc(112);
            std::memset(r, 1, 112);
        }
        // one row in 1024 outlives the list, the last one among them
        std::vector<void*> kept;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i % 1024 == 0 || i + 1 == rows.size())
                kept.push_back(rows[i]);
            else
                std::free(rows[i]);
        }
        std::vector<void*>().swap(rows);
        ASSERT_GT(residentMB() - before, 48) << "the freed rows' pages stay with the process until asked for";
        Heap::ReturnFreeMemory();
        EXPECT_LT(residentMB() - before, 12) << "the freed pages went back";
        for (void* r : kept)
            std::free(r);
    }
    Heap::ReturnFreeMemory();
    EXPECT_LT(residentMB() - before, 12);
}
