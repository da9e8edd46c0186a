#include "presets/DisplayText.h"

#include "processor/StringIds.h"

namespace
{
constexpr size_t maxDisplayBytes = 1024;

bool isHiddenFromDisplay (juce::juce_wchar c) noexcept
{
    return c <= 0x1f
           || (c >= 0x7f && c <= 0x9f)
           || c == 0x061c
           || c == 0x200e || c == 0x200f
           || (c >= 0x202a && c <= 0x202e)
           || (c >= 0x2066 && c <= 0x2069)
           || c == 0xfeff;
}

juce::String savedModeSentence (const char* label)
{
    return "Saved in " + juce::String (label) + " mode.";
}

const char* const modeLabels[] = { "MID", "SIDE", "L", "R" };
} // namespace

juce::String sanitiseDisplayText (const juce::String& text)
{
    juce::String kept;
    kept.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (! isHiddenFromDisplay (c))
            kept += c;
    }

    kept = kept.trim();

    if (kept.getNumBytesAsUTF8() <= maxDisplayBytes)
        return kept;

    // Cut after the last whole code point that still fits.
    size_t bytes = 0;
    auto start = kept.getCharPointer();
    auto end = start;

    while (! end.isEmpty())
    {
        auto next = end;
        const auto size = juce::CharPointer_UTF8::getBytesRequiredFor (next.getAndAdvance());
        if (bytes + size > maxDisplayBytes)
            break;
        bytes += size;
        end = next;
    }

    return juce::String (start, end);
}

const char* channelModeName (int mode)
{
    return mode >= 1 && mode <= 4 ? modeLabels[mode - 1] : "NONE";
}

const juce::StringArray& channelModeLabels()
{
    static const juce::StringArray suffixes = [] {
        juce::StringArray list;
        for (auto* label : modeLabels)
            list.add (ids::displaySeparator + label);
        return list;
    }();
    return suffixes;
}

juce::String describeSavedMode (const juce::String& description, bool addSentence, int mode)
{
    auto t = description.trim();

    for (bool removed = true; removed;)
    {
        removed = false;
        for (auto* label : modeLabels)
        {
            const auto sentence = savedModeSentence (label);
            if (t.startsWith (sentence))
            {
                t = t.substring (sentence.length()).trim();
                removed = true;
                break;
            }
        }
    }

    if (! addSentence || mode == 0)
        return t;

    const auto sentence = savedModeSentence (channelModeName (mode));
    return t.isEmpty() ? sentence : sentence + " " + t;
}

juce::String withModeLabelSuffix (const juce::String& name, bool addLabel, int mode)
{
    auto t = name.trimEnd();

    for (bool removed = true; removed;)
    {
        removed = false;
        for (auto& suffix : channelModeLabels())
        {
            if (t.endsWith (suffix))
            {
                t = t.dropLastCharacters (suffix.length()).trimEnd();
                removed = true;
                break;
            }
        }
    }

    t = t.trim();

    if (addLabel && mode != 0 && t.isNotEmpty())
        return t + ids::displaySeparator + channelModeName (mode);

    return t;
}
