#include "browser/RowTexts.h"

#include "presets/DisplayText.h"

namespace
{
const juce::String middleDotSeparator { juce::CharPointer_UTF8 ("  \xc2\xb7  ") }; // two blanks, U+00B7, two blanks

// Texts from a file are shown cleaned (no control or bidirectional-format characters).
juce::String shownTags (const juce::StringArray& tags)
{
    juce::StringArray shown;
    for (const auto& tag : tags)
        shown.add (sanitiseDisplayText (tag));
    return shown.joinIntoString (", ");
}
} // namespace

juce::String rowDescriptionLine (const PresetSnapshot& preset)
{
    auto line = sanitiseDisplayText (preset.note);

    if (preset.hasChannelMode)
    {
        const juce::String mode (channelModeName (preset.channelMode));
        if (! preset.note.startsWith ("Saved in " + mode + " mode."))
            line = "[role: " + mode + "]  " + line;
    }

    if (! preset.tags.isEmpty())
        line = shownTags (preset.tags) + middleDotSeparator + line;

    return line;
}

juce::String rowHoverText (const juce::StringArray& tags, const juce::String& description)
{
    juce::String text;

    if (! tags.isEmpty())
        text << middleDotSeparator << shownTags (tags);

    if (const auto shown = sanitiseDisplayText (description); shown.isNotEmpty())
        text << middleDotSeparator << shown;
    else
        text << "  (no description)";

    return text;
}

juce::String unreadableHoverText() { return "  (unreadable preset)"; }

juce::String unreadableRowText() { return "(unreadable preset)"; }
