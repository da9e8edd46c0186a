#include "engine/LoudnessIntegrator.h"

#include "engine/LoudnessMath.h"

void LoudnessIntegrator::prepare()
{
    gated.prepare();
    history.prepare();
    reset();
}

void LoudnessIntegrator::reset() noexcept
{
    ring.clear();
    resetIntegrated();
    resetLoudnessRange();
}

void LoudnessIntegrator::resetIntegrated() noexcept
{
    gated.clear();
    integrated = -140.0f;
}

void LoudnessIntegrator::resetLoudnessRange() noexcept
{
    clearHistory();
    blockCounter = 0;
}

void LoudnessIntegrator::clearHistory() noexcept
{
    history.clear();
    range = 0.0f;
}

void LoudnessIntegrator::pushBlockPower (double power) noexcept
{
    ring.push (power);

    if (ring.size() >= 4)
    {
        gated.offer (ring.meanOfLast (4));
        integrated = (float) gated.integratedLufs();
    }

    if (++blockCounter >= blocksPerHistoryValue)
    {
        blockCounter = 0;
        if (ring.isFull())
            history.add (powerToLufs (ring.meanOfLast (BlockPowerRing::capacity)));
        updateLoudnessRange();
    }
}

void LoudnessIntegrator::updateLoudnessRange() noexcept
{
    range = (float) history.range();
}
