#include "platform/system/Heap.h"

#include <QFile>
#include <gtest/gtest.h>

// The heap is grown ahead in one step and marked for large pages. A slip in
// either (an allocation the compiler drops, a threshold the allocator refuses)
// leaves the heap small and unmarked, and every list open pays for it.
TEST(Heap, GrowsAheadAndAsksForLargePages)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__linux__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the heap belongs to the memory checker here";
#else
    Heap::PrepareHeap();
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    ASSERT_TRUE(smaps.open(QIODevice::ReadOnly));
    bool inHeap = false;
    qulonglong size = 0;
    QByteArray flags;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (line.endsWith("[heap]")) {
            inHeap = true;
            const QList<QByteArray> range = line.split(' ').first().split('-');
            size += range[1].toULongLong(nullptr, 16) - range[0].toULongLong(nullptr, 16);
        } else if (inHeap && line.startsWith("VmFlags:")) {
            flags += line;
            inHeap = false;
        }
    }
    EXPECT_GE(size, 512ull << 20);
    QFile thp(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (thp.open(QIODevice::ReadOnly) && !thp.readAll().contains("[never]")) {
        EXPECT_TRUE(flags.contains(" hg")) << flags.constData();
    }
#endif
}
