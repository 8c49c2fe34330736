/*
 * Queues the heap trim on Qt's global thread pool and returns.
 */
#include "slice/FreedMemory.h"

#include "standard/HeapTrim.h"

#include <QThreadPool>

void ReturnFreedMemoryInBackground()
{
    QThreadPool::globalInstance()->start([] { TrimHeap(); });
}
