// Compiled with JUCE's LV2 hosting declared (JUCE_PLUGINHOST_LV2=1 for this file alone); its code is
// compiled beside it, once, in this executable.
#include "bench/peers/Lv2Peer.h"

namespace peers
{
Lv2Host::Lv2Host() : format (std::make_unique<juce::LV2PluginFormat>()) {}

Lv2Host::~Lv2Host() = default;

std::unique_ptr<juce::AudioPluginInstance> Lv2Host::load (const juce::String& uri, int channels, double sampleRate,
                                                          int blockSize, juce::String& whyNot)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, uri);
    if (found.isEmpty())
    {
        whyNot = "not installed";
        return {};
    }
    auto plugin = format->createInstanceFromDescription (*found.getFirst(), sampleRate, blockSize, whyNot);
    if (plugin == nullptr)
        return {};
    plugin->setPlayConfigDetails (channels, channels, sampleRate, blockSize);
    plugin->setNonRealtime (false);
    plugin->prepareToPlay (sampleRate, blockSize);
    return plugin;
}

bool setPort (juce::AudioPluginInstance& plugin, const juce::String& symbol, const juce::String& text)
{
    for (auto* parameter : plugin.getParameters())
    {
        auto* hosted = dynamic_cast<juce::AudioPluginInstance::HostedParameter*> (parameter);
        if (hosted == nullptr || hosted->getParameterID() != "sym:" + symbol) // JUCE names a port's parameter by its symbol
            continue;
        hosted->setValueNotifyingHost (hosted->getValueForText (text));
        return true;
    }
    return false;
}
} // namespace peers
