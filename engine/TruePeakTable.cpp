#include "engine/TruePeakTable.h"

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
        {
            table.byTap[k][p] = table.byPhase[(size_t) p][(size_t) k];
            for (auto& copy : table.byPhaseRepeated[p][k])
                copy = table.byPhase[(size_t) p][(size_t) k];
        }
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < TruePeakTable::foldedTaps; ++k)
        {
            const double near = table.byPhase[(size_t) p][(size_t) k], far = table.byPhase[(size_t) p][(size_t) (31 - k)];
            for (auto& copy : table.foldedSum[p][k])
                copy = 0.5 * (near + far);
            if (p < 3)
                for (auto& copy : table.foldedDifference[p][k])
                    copy = 0.5 * (near - far);
        }
    return table;
}
