#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "presets/AtomicXmlFile.h"
#include "presets/PresetBank.h"
#include "tests/platform/ScratchFolder.h"

// A bank root in a scratch folder for one test; getPresetRoot answers it while the fixture lives.
struct ScratchBank
{
    ScratchFolder scratch;
    juce::File root { scratch.file ("Documents/Quenmar/V19 Zelna/Presets") };
    PresetBank::ScopedRootOverride useRoot { root.getFullPathName() };

    ScratchBank() { root.createDirectory(); }

    juce::String path (const juce::String& relative) const { return root.getChildFile (relative).getFullPathName(); }
};

class ScratchBankTest : public ::testing::Test
{
protected:
    ScratchBank bank;
};

inline juce::MemoryBlock fileBytes (const juce::String& path)
{
    juce::MemoryBlock bytes;
    juce::File (path).loadFileAsData (bytes);
    return bytes;
}

inline void writeBytes (const juce::String& path, const void* data, size_t size)
{
    juce::File (path).getParentDirectory().createDirectory();
    juce::File (path).replaceWithData (data, size);
}

inline void writeText (const juce::String& path, const std::string& text) { writeBytes (path, text.data(), text.size()); }

// The binary container around raw XML text, as JUCE writes it.
inline std::string blobOf (const std::string& xmlText)
{
    std::string blob = "VC2!";
    const auto n = (uint32_t) xmlText.size();
    for (int i = 0; i < 4; ++i)
        blob += (char) ((n >> (8 * i)) & 0xff);
    blob += xmlText;
    blob += '\0';
    return blob;
}

// "TAG id=value" for each child of a preset file's root, to check what was written.
inline juce::StringArray childSummary (const juce::String& path)
{
    juce::StringArray summary;
    if (const auto xml = readXmlFileGuarded (path))
        for (auto* child : xml->getChildIterator())
            summary.add (child->getTagName() + " " + child->getStringAttribute ("id") + "=" + child->getStringAttribute ("value"));
    return summary;
}

// Element levels of a tree (text children do not count).
inline int elementDepth (const juce::XmlElement& e)
{
    int deepest = 0;
    for (auto* child : e.getChildIterator())
        if (! child->isTextElement())
            deepest = std::max (deepest, elementDepth (*child));
    return deepest + 1;
}

// A processor with a few parameters of each kind of range, for the value texts of preset files.
class RangedTestProcessor : public juce::AudioProcessor
{
public:
    RangedTestProcessor()
    {
        addParameter (new juce::AudioParameterFloat ({ "tenths", 1 }, "Tenths", { 0.0f, 10.0f, 0.1f }, 1.0f));
        addParameter (new juce::AudioParameterFloat ({ "signedTenths", 1 }, "Signed tenths", { -24.0f, 24.0f, 0.1f }, 0.0f));
        addParameter (new juce::AudioParameterFloat ({ "whole", 1 }, "Whole", { 0.0f, 100.0f, 1.0f }, 50.0f));
        addParameter (new juce::AudioParameterFloat ({ "smooth", 1 }, "Smooth", { 0.0f, 100.0f }, 25.0f));
        addParameter (new juce::AudioParameterFloat ({ "thirds", 1 }, "Thirds", { 0.0f, 3.0f, 1.0f / 3.0f }, 1.0f));
        addParameter (new juce::AudioParameterBool ({ "switch", 1 }, "Switch", false));
    }

    using juce::AudioProcessor::processBlock;

    const juce::String getName() const override { return "RangedTestProcessor"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
