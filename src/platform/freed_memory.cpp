#include "platform/freed_memory.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vantrel {

void releaseFreedMemory() {
#if defined(__GLIBC__)
    // Every thread's arena, not only the main one: the render thread frees most.
    malloc_trim(0);
#endif
}

}  // namespace vantrel
