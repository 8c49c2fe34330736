/*
 * Holds the one process-wide hooks object, built on first call.
 */
#include "slice/SliceJobHooks.h"

SliceJobHooks &sliceJobHooks()
{
    static SliceJobHooks hooks;
    return hooks;
}
