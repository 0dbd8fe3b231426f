#include "platform/system/Heap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <vector>

namespace {

// A window's rows: `mb` of rows of a list's size are made (the window open),
// then freed but for one in 1024 and the last (the window gone). Returns the
// rows still in use; *alCerrar, the resident set while all were in use.
std::vector<void*> ventana(size_t mb, long long* alCerrar)
{
    std::vector<void*> rows(mb << 20 >> 7);
    for (void*& r : rows) {
        r = std::malloc(112);
        std::memset(r, 1, 112);
    }
    *alCerrar = Heap::Resident();
    std::vector<void*> kept;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i % 1024 == 0 || i + 1 == rows.size())
            kept.push_back(rows[i]);
        else
            std::free(rows[i]);
    }
    return kept;
}

void liberar(const std::vector<void*>& rows)
{
    for (void* r : rows)
        std::free(r);
}

#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
constexpr bool kSinDevolucion = true;   // the heap belongs to the memory checker
#else
constexpr bool kSinDevolucion = false;
#endif

}  // namespace

// A closed long list (64 MB of rows of a list's size, a few of them still in
// use, the last one among them): its freed pages go back, all but the pages
// the blocks still in use stand on.
TEST(Heap, AClosedLongListsRowsGoBackToTheSystem)
{
    if (kSinDevolucion)
        GTEST_SKIP() << "the heap belongs to the memory checker here";
    // (free pages a test before this one kept would be taken again instead
    // of new ones, and the list would not seem to grow the process)
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
    const long long antes = Heap::Resident();
    long long alCerrar = 0;
    const std::vector<void*> kept = ventana(64, &alCerrar);
    ASSERT_GT(Heap::Resident() - antes, 48ll << 20) << "the freed rows' pages stay with the process until asked for";
    Heap::ReturnFreeMemory(antes, alCerrar);
    EXPECT_LT(Heap::Resident() - antes, 12ll << 20) << "the freed pages went back";
    liberar(kept);
}

// Whether a closed window's pages go back depends on what that window took,
// not on what was opened before it: a customer list of 12 MB and then a sale
// window of 28 MB (36 MB together, more than a long list's worth) each keep
// their pages for their next opening, which then takes no new ones.
TEST(Heap, ASmallWindowsRowsStayForItsNextOpeningWhateverWasOpenedBefore)
{
    if (kSinDevolucion)
        GTEST_SKIP() << "the heap belongs to the memory checker here";
    {
        // (a long list closed first, so that the counts below start alike)
        long long alCerrar = 0;
        const long long antes = Heap::Resident();
        const std::vector<void*> largo = ventana(48, &alCerrar);
        Heap::ReturnFreeMemory(antes, alCerrar);
        liberar(largo);
    }
    const long long inicio = Heap::Resident();
    long long alCerrar = 0;
    const std::vector<void*> clientes = ventana(12, &alCerrar);
    Heap::ReturnFreeMemory(inicio, alCerrar);
    const long long antesDeVentas = Heap::Resident();
    const std::vector<void*> ventas = ventana(36, &alCerrar);
    ASSERT_GT(alCerrar - inicio, 32ll << 20) << "the two windows took more than a long list's worth together";
    Heap::ReturnFreeMemory(antesDeVentas, alCerrar);
    const long long kept = Heap::Resident();
    EXPECT_GT(kept - inicio, 24ll << 20) << "the sale window's freed pages were kept";
    // its next opening takes the same pages again
    const std::vector<void*> otraVez = ventana(28, &alCerrar);
    EXPECT_LT(alCerrar - kept, 4ll << 20) << "the reopening took new pages from the system";
    liberar(otraVez);
    liberar(ventas);
    liberar(clientes);
}
