#pragma once

#include <vector>

// The gating blocks of integrated loudness: every 400 ms mean power above the -70 LUFS absolute
// gate, up to one hour of 100 ms steps. The integrated value applies the relative gate (-10 LU)
// over the whole list. Audio thread only; the full capacity is reserved at construction (and
// again by prepare), so offering never allocates.
class GatedBlockList
{
public:
    static constexpr int capacity = 36000;

    GatedBlockList() { prepare(); }

    // Makes sure the full capacity is reserved and empties the list (preparing thread).
    void prepare();

    // Appends the mean power when it is above 1e-20 and above -70 LUFS (strictly) and the list
    // is not full; a full list stops growing silently.
    void offer (double meanPower) noexcept;

    // Integrated loudness over the list (LUFS); -140 while the list is empty.
    double integratedLufs() const noexcept;

    int size() const noexcept { return count; }
    const std::vector<double>& blocks() const noexcept { return list; }

    void clear() noexcept;

private:
    std::vector<double> list;
    double sum = 0.0;
    int count = 0;
};
