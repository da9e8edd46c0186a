// The plug-in as hosts create it: the processor, with the editor that the layer above the
// processor supplies.
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

namespace
{
class V19ZelnaPlugin final : public PluginProcessor
{
public:
    juce::AudioProcessorEditor* createEditor() override { return new PluginEditor (*this); }
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new V19ZelnaPlugin(); }
