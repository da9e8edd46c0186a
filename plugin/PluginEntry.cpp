// The plug-in as hosts create it: the processor, with the editor that the layer above the
// processor supplies.
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

namespace
{
class V19ZelnaPlugin final : public PluginProcessor
{
public:
    // Hosts may destroy it on any thread: the message thread is parked from here on, before
    // even this class's own part goes.
    ~V19ZelnaPlugin() override { holdMessageThread(); }

    juce::AudioProcessorEditor* createEditor() override
    {
        presetSession().seedSlotsNowIfPending();
        return new PluginEditor (*this);
    }
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new V19ZelnaPlugin(); }
