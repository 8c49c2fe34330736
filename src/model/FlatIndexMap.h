/*
 * Stores keys and values in parallel arrays indexed by slot, with a used byte marking the filled
 * ones. A key is hashed to a starting slot and probed forward, wrapping at the end, until it or a
 * free slot turns up. The search ends because insert keeps at least half the slots free, doubling
 * the arrays first when needed.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Open-addressing hash map from an integer key to a small value, for the
// weld's working tables: one flat array instead of a node per entry.
template <typename Key, typename Value>
class FlatIndexMap
{
public:
    explicit FlatIndexMap(std::size_t expected) { resize(capacityFor(expected)); }

    // The pointer goes stale when a later insert grows the arrays.
    Value *find(Key key)
    {
        for (std::size_t i = slot(key);; i = (i + 1) & mask) {
            if (!used[i])
                return nullptr;
            if (keys[i] == key)
                return &values[i];
        }
    }

    // Inserts a key that is not in the map yet.
    void insert(Key key, const Value &value)
    {
        // With 16 slots, the ninth key gives 18 > 16 and doubles the table to 32 before it is
        // placed.
        if ((count + 1) * 2 > keys.size())
            grow();
        place(key, value);
    }

private:
    static std::size_t capacityFor(std::size_t expected)
    {
        // Must stay a power of two, because mask wraps probes by keeping the low bits; 100
        // expected keys give 256 slots.
        std::size_t capacity = 16;
        while (capacity < expected * 2)
            capacity *= 2;
        return capacity;
    }

    std::size_t slot(Key key) const
    {
        const std::uint64_t h = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> shift);
    }

    void place(Key key, const Value &value)
    {
        std::size_t i = slot(key);
        while (used[i])
            i = (i + 1) & mask;
        used[i] = 1;
        keys[i] = key;
        values[i] = value;
        ++count;
    }

    void resize(std::size_t capacity)
    {
        keys.assign(capacity, Key());
        values.assign(capacity, Value());
        used.assign(capacity, 0);
        mask = capacity - 1;
        // Ends as 64 - log2(capacity), so slot() keeps just enough top bits of the product: 16
        // slots give shift 60, hence slots 0 to 15.
        shift = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1)
            --shift;
        count = 0;
    }

    void grow()
    {
        std::vector<Key> oldKeys;
        std::vector<Value> oldValues;
        std::vector<unsigned char> oldUsed;
        oldKeys.swap(keys);
        oldValues.swap(values);
        oldUsed.swap(used);
        resize(oldKeys.size() * 2);
        for (std::size_t i = 0; i < oldKeys.size(); ++i) {
            if (oldUsed[i])
                place(oldKeys[i], oldValues[i]);
        }
    }

    std::vector<Key> keys;
    std::vector<Value> values;
    std::vector<unsigned char> used;
    std::size_t mask = 0;
    int shift = 64;
    std::size_t count = 0;
};
