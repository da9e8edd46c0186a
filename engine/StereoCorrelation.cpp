#include "engine/StereoCorrelation.h"

#include <algorithm>
#include <cmath>

void StereoCorrelation::prepare (double sampleRate)
{
    window = std::max (1, (int) std::lround (sampleRate));
    left.assign ((size_t) window, 0.0);
    right.assign ((size_t) window, 0.0);
    clear();
}

void StereoCorrelation::clear() noexcept
{
    std::fill (left.begin(), left.end(), 0.0);
    std::fill (right.begin(), right.end(), 0.0);
    writePos = 0;
    count = 0;
    running = {};
    fresh = {};
    freshCount = 0;
    readout.store (1.0f, std::memory_order_relaxed);
}

void StereoCorrelation::process (const juce::AudioBuffer<double>& buffer, int n) noexcept
{
    n = std::min (n, buffer.getNumSamples());
    if (window < 1 || (int) left.size() < window || buffer.getNumChannels() < 1 || n < 1)
        return;

    const double* l = buffer.getReadPointer (0);
    const double* r = buffer.getReadPointer (buffer.getNumChannels() > 1 ? 1 : 0);

    // Spans in which the window neither wraps nor fills nor completes a fresh set, each with the
    // sums in registers; per sample the same operations in the same order as one at a time.
    for (int i = 0; i < n;)
    {
        const bool full = count == window;
        int span = std::min ({ n - i, window - writePos, window - freshCount });
        if (! full)
            span = std::min (span, window - count);

        double* oldLeft = left.data() + writePos;
        double* oldRight = right.data() + writePos;
        Sums run = running, building = fresh;
        if (full)
            for (int j = 0; j < span; ++j)
            {
                run.remove (oldLeft[j], oldRight[j]);
                oldLeft[j] = l[i + j];
                oldRight[j] = r[i + j];
                run.add (l[i + j], r[i + j]);
                building.add (l[i + j], r[i + j]);
            }
        else
        {
            for (int j = 0; j < span; ++j)
            {
                oldLeft[j] = l[i + j];
                oldRight[j] = r[i + j];
                run.add (l[i + j], r[i + j]);
                building.add (l[i + j], r[i + j]);
            }
            count += span;
        }
        running = run;
        fresh = building;

        freshCount += span;
        if (freshCount == window)
        {
            running = fresh;
            fresh = {};
            freshCount = 0;
        }
        writePos += span;
        if (writePos == window)
            writePos = 0;
        i += span;
    }

    readout.store (correlationOf (running), std::memory_order_relaxed);
}

float StereoCorrelation::correlationOf (const Sums& s) const noexcept
{
    if (count < 2)
        return 1.0f;
    const double c = (double) count;
    const double varL = s.ll - s.l * s.l / c;
    const double varR = s.rr - s.r * s.r / c;
    if (varL < 1.0e-12 || varR < 1.0e-12)
        return 1.0f;
    return (float) std::clamp ((s.lr - s.l * s.r / c) / std::sqrt (varL * varR), -1.0, 1.0);
}
