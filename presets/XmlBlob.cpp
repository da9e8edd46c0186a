#include "presets/XmlBlob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "presets/XmlNestingGuard.h"

juce::MemoryBlock xmlToBlob (const juce::XmlElement& xml)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (xml, blob);
    return blob;
}

std::unique_ptr<juce::XmlElement> xmlFromGuardedBlob (const void* data, size_t size, size_t maxBytes)
{
    if (data == nullptr || size == 0 || size > maxBytes || size > (size_t) std::numeric_limits<int>::max())
        return {};

    if (xmlNestingDepth (static_cast<const char*> (data), (int) size) > maxXmlNestingDepth)
        return {};

    return juce::AudioProcessor::getXmlFromBinary (data, (int) size);
}
