#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The browser's layout unit: u = width / 720, and a length k is k * u rounded. The browser and
// its rows lay out and paint with it.
struct BrowserScale
{
    explicit BrowserScale (int browserWidth) : u ((float) browserWidth / 720.0f) {}
    int operator() (float k) const { return juce::roundToInt (k * u); }
    float u;
};

// Takes up to n from a side of `area`, never more than is left.
inline juce::Rectangle<int> takeTop (juce::Rectangle<int>& area, int n)
{
    return area.removeFromTop (juce::jmin (n, area.getHeight()));
}
inline juce::Rectangle<int> takeBottom (juce::Rectangle<int>& area, int n)
{
    return area.removeFromBottom (juce::jmin (n, area.getHeight()));
}
inline juce::Rectangle<int> takeRight (juce::Rectangle<int>& area, int n)
{
    return area.removeFromRight (juce::jmin (n, area.getWidth()));
}
inline juce::Rectangle<int> takeLeft (juce::Rectangle<int>& area, int n)
{
    return area.removeFromLeft (juce::jmin (n, area.getWidth()));
}
