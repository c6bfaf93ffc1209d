#pragma once

// Hands the heap pages that the start used and freed back to the system, so that the resting
// footprint holds only what the program still uses.
namespace HeapTrim {
void now();
} // namespace HeapTrim
