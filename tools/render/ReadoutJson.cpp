#include "tools/render/ReadoutJson.h"

#include "processor/PluginProcessor.h"

namespace render
{
juce::String readoutJson (PluginProcessor& processor)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("latency", processor.getLatencySamples());
    return juce::JSON::toString (juce::var (object), true);
}
} // namespace render
