#include "platform/system/Heap.h"

#include <cstdio>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace Heap {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
namespace {

constexpr long long kListaLarga = 32ll << 20;

// the resident set, in bytes (0 when it cannot be read)
long long residente()
{
    long long paginas = 0, enMemoria = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lld %lld", &paginas, &enMemoria) != 2)
            enMemoria = 0;
        std::fclose(f);
    }
    return enMemoria * sysconf(_SC_PAGESIZE);
}

long long residenteTrasDevolver = -1;  // the resident set after the last give-back

}  // namespace
#endif

void ReturnFreeMemory()
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    const long long ahora = residente();
    if (residenteTrasDevolver >= 0 && ahora < residenteTrasDevolver + kListaLarga) {
        if (ahora < residenteTrasDevolver)
            residenteTrasDevolver = ahora;
        return;
    }
    malloc_trim(0);
    residenteTrasDevolver = residente();
#endif
}

void CountFromHere()
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    residenteTrasDevolver = residente();
#endif
}

}  // namespace Heap
