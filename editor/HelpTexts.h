#pragma once

#include <juce_core/juce_core.h>

// Every fixed help text of the editor, each held here once: the shell and the widgets take
// theirs from here (never the other way round), and the help strip fits its font over the
// whole list.
namespace helpTexts
{
juce::String title();         // the header's title zone
juce::String restingLine();   // help lines on, nothing under the mouse
juce::String stripLine();     // the mouse over the help strip itself
juce::String presetBarLine(); // the mouse over the preset bar

juce::StringArray headerBar();  // besides the title: A/B, both copy texts, menu, brightness, layout
juce::StringArray utilityRow(); // phosphor switch, the fixed Key Link texts, MATCH, BYPASS
juce::StringArray helpMenu();   // the items of both pages of the help menu
juce::StringArray knobs();      // the six knobs and the sky-reference smoothing line

juce::String inputMeter(); // the input meter's bars
juce::String grStrip();    // the gain-reduction strip

// The loudness panel's rows, numbered as the panel numbers them (PEAK OUT first, the group
// rows last); MATCH (row 9) has a second text for its drift mode. Empty for any other row.
constexpr int loudnessPanelRowCount = 21;
constexpr int loudnessPanelMatchRow = 9;
juce::String loudnessPanelRow (int row, bool drift);
juce::String loudnessPanelCommit(); // the "→ TRIM" box
juce::StringArray loudnessPanel();  // every row, the drift text after MATCH's, then the box: 23

// The two Key Link texts that carry a count of other instances.
juce::String keyLinkPooling (int otherInstances);
juce::String keyLinkNotPooling (int otherInstances);

// Every help text of the editor in the fitting order: the title, the other 62 fixed texts,
// then both counted Key Link texts with the counts 1 and 99 (67 in all).
juce::StringArray sizingList();
} // namespace helpTexts
