#include "platform/memory.hpp"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void keep_freed_memory_for_reuse() {
#if defined(__GLIBC__)
    // Buffers up to this size come from the heap, not from a mapping of their own...
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // ...and the heap keeps this much free memory at its top before giving any back.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

}  // namespace platform
