#pragma once
// After a slicing run the memory its threads freed stays in the allocator's
// per-thread arenas. Handing it back to the system costs a system call per
// free stretch (seconds on a busy machine), so it is done on a pool thread
// once the run's result is out, never while the user waits for the result.
void ReturnFreedMemoryInBackground();
