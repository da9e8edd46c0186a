#include "browser/RowTexts.h"

#include "presets/DisplayText.h"

namespace
{
const juce::String middleDotSeparator { juce::CharPointer_UTF8 ("  \xc2\xb7  ") }; // two blanks, U+00B7, two blanks
}

juce::String rowDescriptionLine (const PresetSnapshot& preset)
{
    auto line = preset.note;

    if (preset.hasChannelMode)
    {
        const juce::String mode (channelModeName (preset.channelMode));
        if (! line.startsWith ("Saved in " + mode + " mode."))
            line = "[role: " + mode + "]  " + line;
    }

    if (! preset.tags.isEmpty())
        line = preset.tags.joinIntoString (", ") + middleDotSeparator + line;

    return line;
}

juce::String rowHoverText (const juce::StringArray& tags, const juce::String& description)
{
    juce::String text;

    if (! tags.isEmpty())
        text << middleDotSeparator << tags.joinIntoString (", ");

    if (description.isNotEmpty())
        text << middleDotSeparator << description;
    else
        text << "  (no description)";

    return text;
}

juce::String unreadableHoverText() { return "  (unreadable preset)"; }

juce::String unreadableRowText() { return "(unreadable preset)"; }
