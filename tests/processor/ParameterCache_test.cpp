#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"
#include "tests/support/ScopedWrapperType.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct CachedParameter
{
    const juce::String& id;
    std::atomic<float> ParameterCache::*slot;
    float hostValue; // in the parameter's own units
};

const CachedParameter cachedParameters[] = {
    { ids::gain, &ParameterCache::cachedGain, -7.3f },
    { ids::composure, &ParameterCache::cachedComposure, 12.5f },
    { ids::grip, &ParameterCache::cachedGrip, 88.8f },
    { ids::energy, &ParameterCache::cachedEnergy, 0.0f },
    { ids::foresight, &ParameterCache::cachedForesight, 100.0f },
    { ids::ceiling, &ParameterCache::cachedCeiling, -23.9f },
    { ids::trim, &ParameterCache::cachedTrim, 5.5f },
    { ids::bypass, &ParameterCache::cachedBypass, 1.0f },
};

std::atomic<float> ParameterCache::*const allSlots[] = {
    &ParameterCache::cachedGain,
    &ParameterCache::cachedComposure,
    &ParameterCache::cachedGrip,
    &ParameterCache::cachedEnergy,
    &ParameterCache::cachedForesight,
    &ParameterCache::cachedCeiling,
    &ParameterCache::cachedTrim,
    &ParameterCache::cachedBypass,
    &ParameterCache::cachedMatch,
    &ParameterCache::cachedGainReduction,
};

class ParameterCacheTest : public testing::Test
{
protected:
    ParameterCacheTest()
    {
        const ScopedWrapperType aax (juce::AudioProcessor::wrapperType_AAX);
        processor = std::make_unique<PluginProcessor>();
    }

    void setFromHost (const juce::String& id, float value)
    {
        auto* parameter = processor->parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float cached (std::atomic<float> ParameterCache::*slot) const { return (processor->parameterCache.*slot).load(); }

    std::vector<float> snapshot() const
    {
        std::vector<float> values;
        for (auto slot : allSlots)
            values.push_back (cached (slot));
        return values;
    }

    std::unique_ptr<PluginProcessor> processor;
};
} // namespace

TEST_F (ParameterCacheTest, HoldsTheDefaultsAtConstruction)
{
    EXPECT_EQ (snapshot(), (std::vector<float> { 0, 50, 50, 50, 50, -1, 0, 0, 0, 0 }));
}

TEST_F (ParameterCacheTest, FollowsEveryHostChangeInTheParametersOwnUnits)
{
    for (const auto& p : cachedParameters)
    {
        setFromHost (p.id, p.hostValue);
        EXPECT_NEAR (cached (p.slot), p.hostValue, 1.0e-4) << p.id;
    }

    // And back again, so a stale first write cannot pass.
    for (const auto& p : cachedParameters)
    {
        auto* parameter = processor->parameters.getParameter (p.id);
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
        EXPECT_NEAR (cached (p.slot), parameter->convertFrom0to1 (parameter->getDefaultValue()), 1.0e-4) << p.id;
    }
}

TEST_F (ParameterCacheTest, GainReductionAndInfoDumpNeverTouchTheCache)
{
    const auto before = snapshot();

    setFromHost (ids::gainReduction, 0.8f);
    setFromHost (ids::dumpInfo, 1.0f);
    processor->parameterChanged (ids::gainReduction, 0.8f);
    processor->parameterChanged (ids::dumpInfo, 1.0f);
    processor->parameterChanged ("qm_v19_unknown", 3.0f);

    EXPECT_EQ (snapshot(), before);
}

TEST_F (ParameterCacheTest, MatchHoldsOnlyWhileACaptureHolds)
{
    // Nothing has been measured, so the capture fails and Match stays 0 in the cache.
    setFromHost (ids::match, 1.0f);
    EXPECT_EQ (cached (&ParameterCache::cachedMatch), 0.0f);

    processor->parameterChanged (ids::match, 0.7f);
    EXPECT_EQ (cached (&ParameterCache::cachedMatch), 0.0f);

    setFromHost (ids::match, 0.0f);
    EXPECT_EQ (cached (&ParameterCache::cachedMatch), 0.0f);
}
