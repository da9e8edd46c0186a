#pragma once

#include "tests/support/SnapshotFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Pictures for people to look at, written into the build folder's "snapshots" folder. Tests
// never compare them with a stored image; they probe solid fills instead. `fileName` ends in
// ".png".
inline void writeSnapshotPng (const juce::Image& image, const juce::String& fileName)
{
    EXPECT_TRUE (writeSnapshot (image, fileName.upToLastOccurrenceOf (".png", false, false))) << fileName;
}

// Renders a component headless, writes its picture and returns it.
inline juce::Image writeSnapshot (juce::Component& component, const juce::String& fileName)
{
    auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    writeSnapshotPng (image, fileName);
    return image;
}
