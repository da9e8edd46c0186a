#include "engine/TruePeakEstimator.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double kaiserBeta = 6.0;
constexpr double halfWindow = 16.0;
} // namespace

double besselI0 (double x) noexcept
{
    double sum = 1.0;
    double term = 1.0;
    for (int m = 1; m <= 63; ++m)
    {
        const double r = x / (2.0 * (double) m);
        term *= r * r;
        sum += term;
        if (term <= 1.0e-17 * sum)
            break;
    }
    return sum;
}

TruePeakTable buildTruePeakFir() noexcept
{
    TruePeakTable table;
    const double norm = besselI0 (kaiserBeta);

    for (int i = 1; i <= TruePeakTable::phases; ++i)
    {
        auto& phase = table.byPhase[(size_t) (i - 1)];
        double sum = 0.0;
        for (int k = 0; k < TruePeakTable::taps; ++k)
        {
            const double t = (15.0 - (double) k) + (double) i / 8.0;
            const double u = std::max (0.0, 1.0 - (t / halfWindow) * (t / halfWindow));
            const double w = besselI0 (kaiserBeta * std::sqrt (u)) / norm;
            const double tap = std::sin (pi * t) / (pi * t) * w;
            phase[(size_t) k] = tap;
            sum += tap;
        }
        for (auto& tap : phase)
            tap /= sum;
    }

    for (int k = 0; k < TruePeakTable::taps; ++k)
        for (int p = 0; p < TruePeakTable::phases; ++p)
            table.byTap[k][p] = table.byPhase[(size_t) p][(size_t) k];
    return table;
}

double TruePeakEstimator::processSample (double x, const TruePeakTable& table) noexcept
{
    writeIndex = (writeIndex == 0) ? 31 : writeIndex - 1;
    history[(size_t) writeIndex] = x;
    history[(size_t) writeIndex + 32] = x;

    const double magnitude = std::abs (x);
    if (warmUp > 0)
    {
        --warmUp;
        return magnitude;
    }

    const double* h = history.data() + writeIndex;
    double acc[8] = {};
    for (int k = 0; k < TruePeakTable::taps; ++k)
        for (int p = 0; p < 8; ++p)
            acc[p] += table.byTap[k][p] * h[k];

    double peak = magnitude;
    for (int p = 0; p < TruePeakTable::phases; ++p)
        peak = std::max (peak, std::abs (acc[p]));
    return peak;
}

void TruePeakEstimator::reset() noexcept
{
    history.fill (0.0);
    writeIndex = 0;
    warmUp = 31;
}
