#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Pictures for people to look at, written into the build folder's "snapshots" folder. Tests
// never compare them with a stored image; they probe solid fills instead.
inline void writeSnapshotPng (const juce::Image& image, const juce::String& fileName)
{
    const auto folder = juce::File (V19_BUILD_DIR "/snapshots");
    folder.createDirectory();
    const auto file = folder.getChildFile (fileName);
    file.deleteFile();

    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

// Renders a component headless, writes its picture and returns it.
inline juce::Image writeSnapshot (juce::Component& component, const juce::String& fileName)
{
    auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    writeSnapshotPng (image, fileName);
    return image;
}
