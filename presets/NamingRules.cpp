#include "presets/NamingRules.h"

#include <cwctype>

#include "processor/StringIds.h"

namespace
{
juce::String plural (int count, const char* word)
{
    return juce::String (count) + " " + word + (count == 1 ? "" : "s");
}

bool isReservedDeviceName (const juce::String& upper)
{
    static const juce::StringArray reserved = [] {
        juce::StringArray names { "CON", "PRN", "AUX", "NUL" };
        for (int i = 1; i <= 9; ++i)
        {
            names.add ("COM" + juce::String (i));
            names.add ("LPT" + juce::String (i));
        }
        return names;
    }();
    return reserved.contains (upper, false);
}

juce::String upperCasePerCharacter (const juce::String& text)
{
    juce::String upper;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        upper += (juce::juce_wchar) std::towupper ((wint_t) p.getAndAdvance());
    return upper;
}
} // namespace

int maxPresetNameBytes()
{
    return 242 - (int) ids::presetExtension.getNumBytesAsUTF8();
}

juce::String validatePresetName (const juce::String& name)
{
    const auto t = name.trim();

    if (t.isEmpty())
        return "the name is empty.";

    if (t.containsAnyOf ("/\\:*?\"<>|"))
        return "names cannot contain  / \\ : * ? \" < > |";

    if ((int) t.getNumBytesAsUTF8() > maxPresetNameBytes())
        return "that name is too long (the limit is " + juce::String (maxPresetNameBytes())
               + " bytes - accented or emoji characters cost 2-4 bytes each).";

    if (holdsControlCharacter (t))
        return "names cannot contain control characters.";

    if (t.startsWithChar ('.'))
        return "a leading dot makes a hidden file the browser cannot show.";

    if (t.startsWithChar ('~'))
        return "names cannot start with ~ (it reads as a folder path).";

    if (hasTempSuffix (t))
        return "names cannot end with _temp and a hex number (a save uses that form).";

    if (t.endsWithChar ('.'))
        return "names cannot end with a dot.";

    const auto upper = upperCasePerCharacter (t);
    const auto stem = upper.upToFirstOccurrenceOf (".", false, false).trim();
    if (isReservedDeviceName (upper) || isReservedDeviceName (stem))
        return "that name is reserved on Windows.";

    return {};
}

bool hasTempSuffix (const juce::String& baseName)
{
    const auto at = baseName.lastIndexOf ("_temp");
    if (at <= 0)
        return false;

    const auto rest = baseName.substring (at + 5);
    return rest.length() >= 1 && rest.length() <= 8 && rest.containsOnly ("0123456789abcdef");
}

juce::String validateTag (const juce::String& tag)
{
    const auto t = tag.trim();

    if (t.isEmpty())
        return "a tag cannot be empty.";

    if (t.containsChar (','))
        return "a tag cannot contain a comma - the comma is what separates one tag from the next.";

    if (holdsControlCharacter (t))
        return "a tag cannot contain control characters.";

    if (t.startsWithChar ('#'))
        return "a tag cannot start with # - typing #warm in the search box means \"the tag warm\", "
               "so a tag that started with one could never be searched for.";

    if (t.length() > maxTagCharacters)
        return "that tag is " + plural (t.length() - maxTagCharacters, "character")
               + " too long (the limit is " + juce::String (maxTagCharacters) + ").";

    return {};
}

bool holdsControlCharacter (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (p.getAndAdvance() < 0x20)
            return true;
    return false;
}

juce::StringArray splitAndTrim (const juce::String& text, const char* separators)
{
    juce::StringArray pieces;
    pieces.addTokens (text, separators, {});

    juce::StringArray kept;
    for (auto& piece : pieces)
    {
        const auto t = piece.trim();
        if (t.isNotEmpty())
            kept.add (t);
    }
    return kept;
}

juce::StringArray splitTags (const juce::String& commaList) { return splitAndTrim (commaList, ","); }

juce::String joinTags (const juce::StringArray& tags)
{
    return splitTags (tags.joinIntoString (",")).joinIntoString (", ");
}

juce::String validateTagList (const juce::String& commaList)
{
    const auto tags = splitTags (commaList);

    if (tags.size() > maxTagsPerPreset)
        return "that is " + juce::String (tags.size()) + " tags; the limit is "
               + juce::String (maxTagsPerPreset) + ".";

    for (int i = 0; i < tags.size(); ++i)
    {
        const auto problem = validateTag (tags[i]);
        if (problem.isNotEmpty())
            return problem;

        for (int j = 0; j < i; ++j)
            if (tags[j].equalsIgnoreCase (tags[i]))
                return "\"" + tags[i] + "\" and \"" + tags[j]
                       + "\" are the same tag (case does not make two). Remove one.";
    }

    return {};
}

juce::String validateDescriptionLength (const juce::String& text)
{
    const auto n = text.trim().length();
    if (n > maxDescriptionCharacters)
        return "description is " + plural (n - maxDescriptionCharacters, "character") + " over; the strip shows "
               + juce::String (maxDescriptionCharacters) + ".";
    return {};
}

juce::String capitaliseFirstLetter (const juce::String& text)
{
    if (text.isEmpty())
        return text;

    auto p = text.getCharPointer();
    const auto first = (juce::juce_wchar) std::towupper ((wint_t) p.getAndAdvance());
    return juce::String::charToString (first) + juce::String (p);
}
