/*
 * Returns free glibc heap memory to the system, keeping no padding at the top.
 */
#include "platform/heap_trim.h"

#include <malloc.h>

void HeapTrim::now() {
    malloc_trim(0);
}
