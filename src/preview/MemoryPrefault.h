#pragma once
// Large arrays that are about to be filled: their fresh pages are mapped in
// one call instead of one page fault per page, which costs a great deal on a
// virtual machine.
#include <cstddef>
#include <vector>

// Maps the whole pages inside [begin, begin + bytes) for writing. Does
// nothing where the system cannot (the pages then fault in as they are used).
void prefaultForWriting(void *begin, std::size_t bytes);

// The unused capacity of an array, after its elements.
template <typename T>
void prefaultCapacity(std::vector<T> &array)
{
    prefaultForWriting(array.data() + array.size(), (array.capacity() - array.size()) * sizeof(T));
}
