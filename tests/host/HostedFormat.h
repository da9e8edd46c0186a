#pragma once

#include "tests/host/BuiltPlugins.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <ostream>
#include <string>

// One of the built bundles, found and opened through JUCE's own hosting as a host finds it.
struct HostedFormatCase
{
    std::string name;          // "VST3" or "LV2"
    bool hasReadoutParameter;  // only VST3 of these formats shows a host gain-reduction meter

    bool isVst3() const { return name == "VST3"; }
    friend void PrintTo (const HostedFormatCase& c, std::ostream* os) { *os << c.name; }
};

class HostedFormat
{
public:
    // Empty when the bundle was found; otherwise what went wrong.
    juce::String load (const HostedFormatCase& formatCase)
    {
        juce::AudioPluginFormat* format = nullptr;
        juce::String identifier;

        if (formatCase.isVst3())
        {
            if (! builtPlugins::vst3Bundle().isDirectory())
                return "no bundle at " + builtPlugins::vst3Bundle().getFullPathName();
            format = new juce::VST3PluginFormat();
            identifier = builtPlugins::vst3Bundle().getFullPathName();
        }
        else
        {
            if (! builtPlugins::lv2Bundle().isDirectory())
                return "no bundle at " + builtPlugins::lv2Bundle().getFullPathName();
            // Installed as a user installs it: in ~/.lv2, which the format searches when it is
            // made (HOME is the test's own folder). Searching again later leaks inside lilv.
            const auto installed = juce::File ("~/.lv2").getChildFile (builtPlugins::lv2Bundle().getFileName());
            if (! installed.getParentDirectory().createDirectory()
                || ! builtPlugins::lv2Bundle().createSymbolicLink (installed, true))
                return "cannot link the bundle into " + installed.getFullPathName();
            format = new juce::LV2PluginFormat();
            identifier = builtPlugins::lv2Uri();
        }

        formats.addFormat (format);

        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, identifier);
        if (found.size() != 1)
            return juce::String (found.size()) + " plug-ins found for " + identifier;

        description = *found.getFirst();
        return {};
    }

    // A new instance, prepared for stereo at the tests' rate and block size; null with `error`.
    std::unique_ptr<juce::AudioPluginInstance> makeInstance (juce::String& error)
    {
        auto instance = formats.createPluginInstance (description, builtPlugins::sampleRate,
                                                      builtPlugins::blockSize, error);
        if (instance != nullptr)
        {
            instance->setPlayConfigDetails (2, 2, builtPlugins::sampleRate, builtPlugins::blockSize);
            instance->prepareToPlay (builtPlugins::sampleRate, builtPlugins::blockSize);
        }
        return instance;
    }

    const juce::PluginDescription& getDescription() const { return description; }

private:
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
};
