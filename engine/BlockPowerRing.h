#pragma once

#include <algorithm>
#include <array>

// The last 30 block powers (100 ms blocks, so 3 s): the source of momentary (4 blocks) and
// short-term (30 blocks) loudness. Audio thread only.
class BlockPowerRing
{
public:
    static constexpr int capacity = 30;

    void push (double power) noexcept
    {
        ring[(size_t) index] = power;
        index = (index + 1) % capacity;
        count = std::min (count + 1, capacity);
    }

    // Mean of the last min(n, count) entries; 0 when there are none.
    double meanOfLast (int n) const noexcept
    {
        const int taken = std::min (n, count);
        if (taken <= 0)
            return 0.0;
        double sum = 0.0;
        for (int k = 1; k <= taken; ++k)
            sum += ring[(size_t) ((index - k + capacity) % capacity)];
        return sum / (double) taken;
    }

    int size() const noexcept { return count; }
    bool isFull() const noexcept { return count == capacity; }

    void clear() noexcept
    {
        ring.fill (0.0);
        index = 0;
        count = 0;
    }

private:
    std::array<double, capacity> ring {};
    int index = 0;
    int count = 0;
};
