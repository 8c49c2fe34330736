#include "slice/FreedMemory.h"

#include <QThreadPool>
#include <malloc.h>

void ReturnFreedMemoryInBackground()
{
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
}
