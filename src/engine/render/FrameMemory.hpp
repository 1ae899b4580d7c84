#pragma once
/// Allocator settings for a program that draws frames.

namespace engine {

/// Keeps freed heap memory instead of handing it back to the system at once: graphics drivers allocate and free
/// large per-frame buffers, and returning them each frame makes every next frame fault its pages in again.
void TuneAllocatorForFrames();

} // namespace engine
