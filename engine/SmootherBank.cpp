#include "engine/SmootherBank.h"
#include "engine/DecibelMath.h"
#include "processor/ParameterCache.h"

#include <cmath>
#include <cstring>

namespace
{
bool differsBitwise (double a, double b) noexcept
{
    return std::memcmp (&a, &b, sizeof (double)) != 0;
}
} // namespace

SmootherBank::SmootherBank() = default;

float SmootherBank::gainOf (float db) noexcept
{
    return gainFromDecibels (db);
}

void SmootherBank::bindLane (int lane, const juce::NormalisableRange<float>& range, const std::atomic<float>& cacheSlot)
{
    auto& l = lanes[(size_t) lane];
    l.range = range;
    l.cache = &cacheSlot;
}

bool SmootherBank::allLanesBound() const noexcept
{
    for (const auto& l : lanes)
        if (l.cache == nullptr)
            return false;
    return true;
}

float SmootherBank::readCache (const SmootherLane& l) const noexcept
{
    if (l.cache == nullptr)
        return l.plainTarget;
    const float value = ParameterCache::load (*l.cache);
    // A NaN that reached the cache would otherwise stick in the lane for good (every step
    // toward NaN is NaN) and turn the output into NaN: keep the last valid target instead.
    return std::isnan (value) ? l.plainTarget : value;
}

double SmootherBank::normalise (int lane, float plain) const noexcept
{
    const auto& range = lanes[(size_t) lane].range;
    return (double) range.convertTo0to1 (juce::jlimit (range.start, range.end, plain));
}

float SmootherBank::toPlainValue (int lane, double u) const noexcept
{
    return lanes[(size_t) lane].range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, (float) u));
}

float SmootherBank::plainOfCurrent (const SmootherLane& l, int lane) const noexcept
{
    return l.current == l.target ? l.plainTarget : toPlainValue (lane, l.current);
}

void SmootherBank::prepare (double sampleRate) noexcept
{
    rampLength = std::max (1, (int) std::floor (0.005 * sampleRate));
    snapRequest.store (0);
    gridPhase = 0;
    for (int i = 0; i < numLanes; ++i)
    {
        auto& l = lanes[(size_t) i];
        l.rate = 1.0 / (0.005 * sampleRate);
        l.maxStep = 1.0 / (0.08 * sampleRate);
        l.minStep = 1.0 / sampleRate;
        l.plainTarget = readCache (l);
        l.current = l.target = l.latestTarget = normalise (i, l.plainTarget);
        l.rampCounter = rampLength;
        l.currentGain = gainOf (l.plainTarget);
        l.gainBufferValid = false;
        l.followerActive = false;
    }
    leaderLane = -1;
    prepared.store (1, std::memory_order_release);
}

bool SmootherBank::isMoving (const SmootherLane& l) const noexcept
{
    return l.current != l.target || l.rampCounter < rampLength || l.followerActive;
}

bool SmootherBank::isMoving (int lane) const noexcept
{
    return isMoving (lanes[(size_t) lane]);
}

bool SmootherBank::isAnyLaneMoving() const noexcept
{
    for (const auto& l : lanes)
        if (isMoving (l))
            return true;
    return false;
}

void SmootherBank::invalidateGainBuffers() noexcept
{
    for (auto& l : lanes)
        l.gainBufferValid = false;
}

void SmootherBank::updateTargets() noexcept
{
    const bool snap = snapRequest.exchange (0) != 0;
    bool changed[numLanes] = {};
    for (int i = 0; i < numLanes; ++i)
    {
        auto& l = lanes[(size_t) i];
        const bool gainLaneHere = isGainLane (i);

        double start = gainLaneHere ? l.currentGain : (double) plainOfCurrent (l, i);
        if (! gainLaneHere && l.rampCounter < rampLength)
            start = l.rampStart + ((double) l.rampCounter / rampLength) * (start - l.rampStart);

        const double old = l.latestTarget;
        l.plainTarget = readCache (l);
        l.latestTarget = normalise (i, l.plainTarget);
        changed[i] = differsBitwise (l.latestTarget, old) || std::isnan (old);

        const double value = gainLaneHere ? (double) gainOf (l.plainTarget) : (double) l.plainTarget;
        if (snap)
        {
            l.followerActive = false;
            l.rampStart = start;
            l.current = l.target = l.latestTarget;
            l.rampCounter = (start == value && ! std::isnan (start)) ? rampLength : 0;
        }
        else if (! l.followerActive)
        {
            l.target = l.latestTarget;
        }

        if (gainLaneHere && ! isMoving (l))
            l.currentGain = value;
    }
    if (snap)
        leaderLane = -1;
    else
        coupleGainAndTrim (changed[gainLane], changed[trimLane]);
}

void SmootherBank::step (SmootherLane& l) noexcept
{
    const double d = l.target - l.current;
    if (d == 0.0)
        return;
    const double distance = std::abs (d);
    const double stepSize = juce::jmin (juce::jmax (distance * l.rate, l.minStep), l.maxStep);
    if (stepSize >= distance)
        l.current = l.target;
    else
        l.current += d > 0.0 ? stepSize : -stepSize;
}

int SmootherBank::advance (int n) noexcept
{
    n = juce::jlimit (0, maxAdvance, n);
    invalidateGainBuffers();
    for (int i = 0; i < numLanes; ++i)
    {
        auto& l = lanes[(size_t) i];
        if (! isMoving (l) || l.followerActive)
            continue;

        if (! isGainLane (i))
        {
            for (int k = 0; k < n && l.current != l.target; ++k)
                step (l);
            l.rampCounter = std::min (l.rampCounter + n, rampLength);
            continue;
        }

        l.gainBufferValid = true;
        SmootherLane* follower = nullptr;
        if (leaderLane == i)
        {
            follower = &lanes[(size_t) (i == gainLane ? trimLane : gainLane)];
            follower->gainBufferValid = true;
        }
        for (int k = 0; k < n; ++k)
        {
            step (l);
            const float p = plainOfCurrent (l, i);
            double g = gainOf (p);
            if (follower != nullptr)
            {
                const float way = leaderEnd - leaderStart;
                float value = follower->followerEnd;
                if (! (l.current == l.target || std::abs (way) < 1e-12f))
                    value = follower->followerStart + (p - leaderStart) / way * (follower->followerEnd - follower->followerStart);
                follower->followerValue = value;
                follower->currentGain = gainOf (value);
                follower->gainBuffer[(size_t) k] = follower->currentGain;
            }
            if (l.rampCounter < rampLength)
            {
                ++l.rampCounter;
                if (l.rampCounter < rampLength)
                    g = l.rampStart + ((double) l.rampCounter / rampLength) * (g - l.rampStart);
            }
            l.gainBuffer[(size_t) k] = g;
            l.currentGain = g;
        }
        if (follower != nullptr && l.current == l.target)
        {
            follower->followerActive = false;
            leaderLane = -1;
        }
    }
    gridPhase = (gridPhase + n) % maxAdvance;
    return gridPhase;
}

float SmootherBank::getCurrentValue (int lane) const noexcept
{
    const auto& l = lanes[(size_t) lane];
    if (l.followerActive)
        return l.followerValue;
    const float value = plainOfCurrent (l, lane);
    if (l.rampCounter >= rampLength)
        return value;
    if (isGainLane (lane))
    {
        // Inside a snap ramp the lane runs on linear gain; report the dB of the gain now.
        return l.currentGain > 0.0 ? (float) (20.0 * std::log10 (l.currentGain)) : l.range.start;
    }
    return (float) (l.rampStart + ((double) l.rampCounter / rampLength) * ((double) value - l.rampStart));
}

void SmootherBank::coupleGainAndTrim (bool gainChanged, bool trimChanged) noexcept
{
    if (! gainChanged && ! trimChanged)
        return;

    if (leaderLane >= 0)
    {
        const int followerIndex = leaderLane == gainLane ? trimLane : gainLane;
        auto& follower = lanes[(size_t) followerIndex];
        follower.followerActive = false;
        follower.current = normalise (followerIndex, follower.followerValue);
        follower.target = follower.latestTarget;
        leaderLane = -1;
    }

    if (! (gainChanged && trimChanged))
        return;
    auto& gain = lanes[gainLane];
    auto& trim = lanes[trimLane];
    if (gain.rampCounter < rampLength || trim.rampCounter < rampLength)
        return;
    if (gain.current == gain.target && trim.current == trim.target)
        return;

    leaderLane = std::abs (trim.target - trim.current) > std::abs (gain.target - gain.current) ? trimLane : gainLane;
    const int followerIndex = leaderLane == gainLane ? trimLane : gainLane;
    auto& leader = lanes[(size_t) leaderLane];
    auto& follower = lanes[(size_t) followerIndex];

    leaderStart = toPlainValue (leaderLane, leader.current);
    leaderEnd = leader.plainTarget;
    follower.followerStart = follower.followerValue = plainOfCurrent (follower, followerIndex);
    follower.followerEnd = follower.plainTarget;
    follower.current = follower.target = follower.latestTarget;
    follower.followerActive = true;
}
