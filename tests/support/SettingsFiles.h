#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

// Paths and file helpers for tests that work in the test's own temporary HOME.
namespace testfiles
{
inline juce::File appData() { return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory); }

inline juce::File makerFolder() { return appData().getChildFile ("Quenmar"); }
inline juce::File productFolder() { return makerFolder().getChildFile ("V19 Zelna"); }
inline juce::File settingsFolder() { return productFolder().getChildFile ("Settings"); }

inline juce::File writeText (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
    return file;
}

// A settings file in JUCE's XML form with the given raw values.
inline juce::File writeSettings (const juce::File& file, const juce::StringPairArray& values)
{
    juce::XmlElement root ("PROPERTIES");

    for (const auto& key : values.getAllKeys())
    {
        auto* value = root.createNewChildElement ("VALUE");
        value->setAttribute ("name", key);
        value->setAttribute ("val", values[key]);
    }

    file.getParentDirectory().createDirectory();
    root.writeTo (file);
    return file;
}

// Starts and ends every test without any of the product's settings folders.
class WithoutSettingsFolders : public testing::Test
{
protected:
    void SetUp() override { makerFolder().deleteRecursively(); }
    void TearDown() override { makerFolder().deleteRecursively(); }
};
} // namespace testfiles
