#include "presets/SearchKeys.h"

#include <cwctype>

#include "presets/NamingRules.h"

namespace
{
// Base letters of U+00C0 to U+017F, lower case. '?' marks the characters handled before the
// table (sharp s, the ae and oe ligatures) and the two signs copied unchanged (× and ÷).
constexpr char latinFold[] = "aaaaaa?ceeeeiiiidnooooo?ouuuuyt?"
                             "aaaaaa?ceeeeiiiidnooooo?ouuuuyty"
                             "aaaaaaccccccccddddeeeeeeeeeegggg"
                             "gggghhhhiiiiiiiiiijjjjkkklllllll"
                             "lllnnnnnnnnnoooooo??rrrrrrssssss"
                             "ssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
static_assert (sizeof (latinFold) == 192 + 1, "one entry per character U+00C0 to U+017F");

void appendFolded (juce::String& out, juce::juce_wchar c)
{
    if (c < 0x80)
    {
        out += (c >= 'A' && c <= 'Z') ? (juce::juce_wchar) (c - 'A' + 'a') : c;
        return;
    }

    switch (c)
    {
        case 0x00df: out << "ss"; return;
        case 0x00c6:
        case 0x00e6: out << "ae"; return;
        case 0x0152:
        case 0x0153: out << "oe"; return;
        case 0x00d7:
        case 0x00f7: out += c; return;
        case 0x2018:
        case 0x2019:
        case 0x201b: out += (juce::juce_wchar) '\''; return;
        case 0x201c:
        case 0x201d:
        case 0x201e: out += (juce::juce_wchar) '"'; return;
        case 0x2212: out += (juce::juce_wchar) '-'; return;
        case 0x00a0:
        case 0x2007:
        case 0x202f: out += (juce::juce_wchar) ' '; return;
        default: break;
    }

    if (c >= 0x00c0 && c <= 0x017f)
    {
        out += (juce::juce_wchar) latinFold[c - 0x00c0];
        return;
    }

    if (c >= 0x2010 && c <= 0x2015)
    {
        out += (juce::juce_wchar) '-';
        return;
    }

    if (c >= 0x10000)
    {
        out += c;
        return;
    }

    out += (juce::juce_wchar) std::towlower ((wint_t) c);
}
} // namespace

juce::String normaliseSearchKey (const juce::String& text)
{
    juce::String out;
    out.preallocateBytes (text.getNumBytesAsUTF8() + 8);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        appendFolded (out, p.getAndAdvance());

    return out;
}

juce::StringArray splitSearchWords (const juce::String& text)
{
    return splitAndTrim (normaliseSearchKey (text), " \t\r\n");
}

bool matchesSearchWord (const juce::String& word, const juce::String& searchText, const juce::StringArray& tagKeys)
{
    if (word.startsWithChar ('#'))
    {
        if (tagKeys.isEmpty())
            return false;

        const auto rest = word.substring (1);
        if (rest.isEmpty())
            return true;

        for (auto& tag : tagKeys)
            if (tag.contains (rest))
                return true;
        return false;
    }

    return word.isEmpty() || searchText.contains (word);
}
