#include "storage/core/MemoryRelease.h"

#include <cstddef> // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Qorva::DataStorage {

void giveBackFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void keepLargeBlocksOutOfThreadPools()
{
#if defined(__GLIBC__)
    // 256 KB: well above a tile block (at most 32 KB), below any megatile scratch buffer.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

} // namespace Qorva::DataStorage
