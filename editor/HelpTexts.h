#pragma once

#include <juce_core/juce_core.h>

// The editor's fixed help texts that no one widget of the metering region owns, and the list
// over which the help strip fits its font. The metering widgets keep their own texts
// (InputMeter, GRStrip, LoudnessPanel) and the list takes them from there.
namespace helpTexts
{
juce::String title();          // the header's title zone
juce::String restingLine();    // help lines on, nothing under the mouse
juce::String stripLine();      // the mouse over the help strip itself
juce::String presetBarLine();  // the mouse over the preset bar

juce::StringArray headerBar();   // besides the title: A/B, both copy texts, menu, brightness, layout
juce::StringArray utilityRow();  // phosphor switch, the fixed Key Link texts, MATCH, BYPASS
juce::StringArray helpMenu();    // the items of both pages of the help menu
juce::StringArray knobs();       // the six knobs and the sky-reference smoothing line

// The two Key Link texts that carry a count of other instances.
juce::String keyLinkPooling (int otherInstances);
juce::String keyLinkNotPooling (int otherInstances);

// Every help text of the editor in the fitting order: the title, the other 62 fixed texts,
// then both counted Key Link texts with the counts 1 and 99 (67 in all).
juce::StringArray sizingList();
} // namespace helpTexts
