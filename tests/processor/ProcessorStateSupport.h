#pragma once

#include "presets/DefaultPreset.h"
#include "presets/PresetFile.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Shared by the tests of the processor's state: reading and setting parameters in their own
// units, the host's state blob, and a log of what the host sees of parameter changes.
namespace state_test
{
inline float valueOf (const PluginProcessor& processor, const juce::String& id)
{
    auto* raw = processor.parameters.getRawParameterValue (id);
    return raw == nullptr ? -999.0f : raw->load();
}

// As a host or an attachment would: one gesture, the value in the parameter's own units.
inline void setValue (PluginProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    parameter->endChangeGesture();
}

// Settings far from the defaults, each on its parameter's step.
inline ParameterValues unusualSettings()
{
    return { { ids::gain, 3.5f }, { ids::composure, 20.0f }, { ids::grip, 70.5f }, { ids::energy, 10.0f }, { ids::foresight, 90.0f }, { ids::ceiling, -3.2f }, { ids::trim, -1.5f }, { ids::bypass, 1.0f } };
}

inline void setAll (PluginProcessor& processor, const ParameterValues& values)
{
    for (const auto& [id, value] : values)
        setValue (processor, id, value);
}

inline juce::MemoryBlock saveState (PluginProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

inline std::unique_ptr<juce::XmlElement> stateXml (PluginProcessor& processor)
{
    const auto blob = saveState (processor);
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

inline void restore (PluginProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
}

inline juce::MemoryBlock blobOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (xml, blob);
    return blob;
}

// The child of `xml` with that tag and "id", or null.
inline juce::XmlElement* entry (juce::XmlElement& xml, const juce::String& tag, const juce::String& id)
{
    for (auto* child : xml.getChildIterator())
        if (child->hasTagName (tag) && child->getStringAttribute (ids::idAttribute) == id)
            return child;
    return nullptr;
}

// The preset parameters of the processor with their current values.
inline ParameterValues presetValues (const PluginProcessor& processor)
{
    return processor.makePresetFromCurrentState ({}, {}).params;
}

// A preset file in the bank, from a few values.
inline juce::String writePreset (const juce::String& relativePath, const ParameterValues& values,
                                 const std::map<juce::String, juce::String>& extras = {})
{
    PresetSnapshot snapshot;
    snapshot.params = values;
    snapshot.extras = extras;
    const auto path = juce::File (juce::File (DefaultPreset::path()).getParentDirectory()).getChildFile (relativePath);
    EXPECT_TRUE (PresetFile::write (path.getFullPathName(), snapshot, nullptr, false)) << path.getFullPathName();
    return path.getFullPathName();
}

// What the host sees of parameter changes, in order: "begin <id>", "<id>=<value>", "end <id>".
struct HostLog : juce::AudioProcessorListener
{
    explicit HostLog (PluginProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostLog() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back (idOf (index) + "=" + juce::String (value));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ("begin " + idOf (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ("end " + idOf (index));
    }

    juce::String idOf (int index) const
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]);
        return withId != nullptr ? withId->paramID : juce::String (index);
    }

    PluginProcessor& processor;
    std::vector<juce::String> events;
};
} // namespace state_test
