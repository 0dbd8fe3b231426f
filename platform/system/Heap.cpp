/*
 * Reads the resident set as the second field of statm times the page size, and trims the heap only
 * when one window grew the process by more than 32 MB.
 */
#include "platform/system/Heap.h"

#include <cstdio>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Heap {

long long Resident()
{
    long long paginas = 0, enMemoria = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lld %lld", &paginas, &enMemoria) != 2)
            enMemoria = 0;
        std::fclose(f);
    }
    // A failed open or read leaves enMemoria at 0, so the result is 0.
    return enMemoria * sysconf(_SC_PAGESIZE);
}

void ReturnFreeMemory(long long residentBeforeOpening, long long residentAtClosing)
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    constexpr long long kListaLarga = 32ll << 20;
    if (residentAtClosing - residentBeforeOpening > kListaLarga)
        malloc_trim(0);
#else
    (void)residentBeforeOpening;
    (void)residentAtClosing;
#endif
}

}  // namespace Heap
