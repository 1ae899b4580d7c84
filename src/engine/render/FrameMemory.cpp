/*
 * Raises two glibc malloc thresholds for the whole process, which also stops glibc adjusting them
 * itself.
 */
#include "engine/render/FrameMemory.hpp"

#include <malloc.h>

namespace engine {

void TuneAllocatorForFrames()
{
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
}

} // namespace engine
