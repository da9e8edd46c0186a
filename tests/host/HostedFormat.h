#pragma once

#include "tests/host/BuiltPlugins.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

// One of the built bundles as JUCE's hosting finds it: the format, the plug-in's description and
// new instances of it. One per test process (each test runs in its own HOME).
class HostedFormat
{
public:
    using Instance = std::unique_ptr<juce::AudioPluginInstance>;

    // Finds the VST3 or the LV2 bundle; check `description` afterwards (ASSERTs report why not).
    void load (bool vst3)
    {
        if (vst3)
        {
            ASSERT_TRUE (builtPlugins::vst3Bundle().isDirectory()) << builtPlugins::vst3Bundle().getFullPathName();
            format = new juce::VST3PluginFormat();
            identifier = builtPlugins::vst3Bundle().getFullPathName();
        }
        else
        {
            ASSERT_TRUE (builtPlugins::lv2Bundle().isDirectory()) << builtPlugins::lv2Bundle().getFullPathName();
            // Installed as a user installs it: in ~/.lv2, which the format searches when it is
            // made (HOME is the test's own folder). Searching again later leaks inside lilv.
            const auto installed = juce::File ("~/.lv2").getChildFile (builtPlugins::lv2Bundle().getFileName());
            ASSERT_TRUE (installed.getParentDirectory().createDirectory());
            ASSERT_TRUE (builtPlugins::lv2Bundle().createSymbolicLink (installed, true));
            format = new juce::LV2PluginFormat();
            identifier = builtPlugins::lv2Uri();
        }

        formats.addFormat (format);

        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, identifier);
        ASSERT_EQ (found.size(), 1) << identifier;
        description = *found.getFirst();
    }

    // A stereo instance, prepared at the tests' rate and block size; null (and a failure) when
    // the format refuses. Off the message thread the format builds it there, so that thread
    // must keep dispatching meanwhile.
    Instance makeInstance()
    {
        juce::String error;
        auto instance = formats.createPluginInstance (description, builtPlugins::sampleRate, builtPlugins::blockSize,
                                                      error);
        EXPECT_NE (instance, nullptr) << error;
        if (instance != nullptr)
        {
            instance->setPlayConfigDetails (2, 2, builtPlugins::sampleRate, builtPlugins::blockSize);
            instance->prepareToPlay (builtPlugins::sampleRate, builtPlugins::blockSize);
        }
        return instance;
    }

    juce::AudioPluginFormatManager formats;
    juce::AudioPluginFormat* format = nullptr; // owned by `formats`
    juce::String identifier;
    juce::PluginDescription description;
};
