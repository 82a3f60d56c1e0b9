#pragma once

namespace vantrel {

// Hands the memory that the allocator holds free back to the system. Start-up
// frees a lot (the shader compiler's work, the store reads) in pieces that the
// C library would otherwise keep for later, where they count as the app's.
void releaseFreedMemory();

}  // namespace vantrel
