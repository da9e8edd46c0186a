#include <gtest/gtest.h>
#include "processor/PluginProcessor.h"

TEST (PluginProcessorSmoke, ConstructsAndNamesItself)
{
    PluginProcessor processor;
    EXPECT_EQ (processor.getName(), juce::String ("V19 Zelna"));
    EXPECT_EQ (processor.getLatencySamples(), 3);
}
