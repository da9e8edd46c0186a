#pragma once

#include <vector>

// The short-term loudness history behind the loudness range (one value per second, up to ten
// hours) and the range itself: the values above -70 LUFS, gated 20 LU below their arithmetic
// mean (of the LUFS values, not of powers), then the spread between the 10th and the 95th
// interpolated percentile.
//
// Rather than copying, filtering and sorting the whole history at every update (milliseconds at
// the ten-hour cap), the values above the absolute gate are kept sorted as they arrive, together
// with their running sum. Values only ever join (a reset empties everything), so the running sum
// adds them in arrival order exactly as a fresh pass over the history would: the range is the
// same, bit for bit, at a cost of one binary search and one shift per second plus two binary
// searches per update.
//
// Audio thread only. Capacity is reserved at construction (and again by prepare); adding never
// allocates.
class LoudnessRangeHistory
{
public:
    static constexpr int capacity = 36000;

    LoudnessRangeHistory() { prepare(); }

    // Makes sure the full capacity is reserved and empties the history (preparing thread).
    void prepare();

    // Adds one short-term value (LUFS). Returns false, dropping it, when the history is full.
    bool add (double shortTermLufs) noexcept;

    // The loudness range (LU) of the history; 0 unless at least two values pass both gates.
    double range() const noexcept;

    int size() const noexcept { return totalCount; }
    const std::vector<double>& sortedAboveAbsoluteGate() const noexcept { return aboveGate; }

    void clear() noexcept;

private:
    std::vector<double> aboveGate; // ascending
    double aboveGateSum = 0.0;
    int totalCount = 0;
};
