#include "platform/heap_trim.h"

#include <windows.h>

void HeapTrim::now() {
    // Free blocks at the heap's end go back to the system.
    HeapCompact(GetProcessHeap(), 0);
}
