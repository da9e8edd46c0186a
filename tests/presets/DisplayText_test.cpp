#include <gtest/gtest.h>

#include "presets/DisplayText.h"

namespace
{
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
const juce::String emDashSuffix (const char* label) { return utf8 (" \xe2\x80\x94 ") + label; }
} // namespace

TEST (SanitiseDisplayText, DropsControlAndBidiCharactersAndTrims)
{
    juce::String text;
    text << "  Warm" << juce::String::charToString (0x0a) << "\tbus" << juce::String::charToString (0x202e)
         << juce::String::charToString (0xfeff) << juce::String::charToString (0x200f) << " x"
         << juce::String::charToString (0x85) << juce::String::charToString (0x061c)
         << juce::String::charToString (0x2066) << juce::String::charToString (0x2069) << "  ";

    EXPECT_EQ (sanitiseDisplayText (text), "Warmbus x");
}

TEST (SanitiseDisplayText, KeepsTypographyAndLaterFormatCharacters)
{
    juce::String kept;
    for (juce::juce_wchar c : { 0x2010, 0x2014, 0x201c, 0x2028, 0x2029, 0x206a, 0x00a0, 0x202f })
        kept << "a" << juce::String::charToString (c);
    kept << "a";

    EXPECT_EQ (sanitiseDisplayText (kept), kept);
}

TEST (SanitiseDisplayText, CutsAt1024BytesOnACodePointBoundary)
{
    // 1023 ASCII bytes then a two-byte letter: the letter would end at byte 1025.
    const auto text = juce::String::repeatedString ("a", 1023) + utf8 ("\xc3\xa9") + "tail";
    const auto cut = sanitiseDisplayText (text);
    EXPECT_EQ (cut.getNumBytesAsUTF8(), 1023u);
    EXPECT_EQ (cut, juce::String::repeatedString ("a", 1023));

    // 2,000 bytes of three-byte characters: 341 whole characters (1,023 bytes).
    const auto wide = sanitiseDisplayText (juce::String::repeatedString (utf8 ("\xe2\x82\xac"), 667));
    EXPECT_EQ (wide.getNumBytesAsUTF8(), 1023u);
    EXPECT_EQ (wide.length(), 341);
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (wide.toRawUTF8(), (int) wide.getNumBytesAsUTF8()));
}

TEST (SanitiseDisplayText, BlankAtTheCutStays)
{
    const auto text = juce::String::repeatedString ("a", 1023) + " b";
    EXPECT_EQ (sanitiseDisplayText (text), juce::String::repeatedString ("a", 1023) + " ");
}

TEST (ChannelModes, NamesAndSuffixes)
{
    EXPECT_STREQ (channelModeName (1), "MID");
    EXPECT_STREQ (channelModeName (2), "SIDE");
    EXPECT_STREQ (channelModeName (3), "L");
    EXPECT_STREQ (channelModeName (4), "R");
    for (int mode : { 0, 5, -1 })
        EXPECT_STREQ (channelModeName (mode), "NONE");

    const auto& labels = channelModeLabels();
    ASSERT_EQ (labels.size(), 4);
    EXPECT_EQ (labels[0], emDashSuffix ("MID"));
    EXPECT_EQ (labels[3], emDashSuffix ("R"));
    EXPECT_EQ (&labels, &channelModeLabels());
}

TEST (DescribeSavedMode, StripsLeadingSentencesExactly)
{
    EXPECT_EQ (describeSavedMode ("Saved in MID mode. Warm bus", false, 0), "Warm bus");
    EXPECT_EQ (describeSavedMode ("  Saved in SIDE mode.  Saved in L mode. Warm bus ", false, 0), "Warm bus");
    EXPECT_EQ (describeSavedMode ("saved in MID mode. Warm bus", false, 0), "saved in MID mode. Warm bus");
    EXPECT_EQ (describeSavedMode ("Saved in NONE mode. x", false, 0), "Saved in NONE mode. x");
}

TEST (DescribeSavedMode, AddsTheSentenceForAMode)
{
    EXPECT_EQ (describeSavedMode ("", true, 1), "Saved in MID mode.");
    EXPECT_EQ (describeSavedMode ("Warm", true, 4), "Saved in R mode. Warm");
    EXPECT_EQ (describeSavedMode ("Saved in MID mode. Warm", true, 2), "Saved in SIDE mode. Warm");
    EXPECT_EQ (describeSavedMode ("Warm", true, 0), "Warm");
    EXPECT_EQ (describeSavedMode ("Warm", true, 9), "Saved in NONE mode. Warm");
}

TEST (WithModeLabelSuffix, StripsAndAdds)
{
    EXPECT_EQ (withModeLabelSuffix ("Pad" + emDashSuffix ("SIDE"), false, 0), "Pad");
    EXPECT_EQ (withModeLabelSuffix ("Pad" + emDashSuffix ("L") + emDashSuffix ("R") + "  ", false, 0), "Pad");
    EXPECT_EQ (withModeLabelSuffix ("  Pad" + emDashSuffix ("MID"), true, 4), "Pad" + emDashSuffix ("R"));
    EXPECT_EQ (withModeLabelSuffix ("PadL", false, 0), "PadL");
    EXPECT_EQ (withModeLabelSuffix ("Pad - L", false, 0), "Pad - L");
    EXPECT_EQ (withModeLabelSuffix ("", true, 2), "");
    EXPECT_EQ (withModeLabelSuffix (emDashSuffix ("MID"), true, 2), "");
}
