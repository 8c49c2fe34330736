#pragma once
// Hands the free pages of every heap arena back to the system (glibc's
// malloc_trim). Safe from any thread.
void TrimHeap();
