#include <gtest/gtest.h>

#include "presets/PresetPathOrder.h"
#include "presets/SearchKeys.h"

namespace
{
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
} // namespace

TEST (NormaliseSearchKey, FoldsLatinLettersAndTypography)
{
    EXPECT_EQ (normaliseSearchKey (utf8 ("\xc3\x87"
                                         "af\xc3\xa9 \xc5\x92uvre Stra\xc3\x9f"
                                         "e")),
               "cafe oeuvre strasse");
    EXPECT_EQ (normaliseSearchKey (utf8 ("\xc3\x97")), utf8 ("\xc3\x97")); // multiplication sign stays
    EXPECT_EQ (normaliseSearchKey (utf8 ("\xc3\xb7")), utf8 ("\xc3\xb7")); // division sign stays
    EXPECT_EQ (normaliseSearchKey (utf8 ("\xc4\xb2ssel")), "jssel");       // IJ ligature -> j
    EXPECT_EQ (normaliseSearchKey (utf8 ("\xc3\x86gir \xc3\xb8 \xc3\xbe \xc5\x82 \xc4\xb1 \xc5\xbf \xc4\xb0")), "aegir o t l i s i");
    EXPECT_EQ (normaliseSearchKey (utf8 ("\xc5\x99\xc3\x89")), "re");
    EXPECT_EQ (normaliseSearchKey (utf8 ("\xe2\x80\x98x\xe2\x80\x99 \xe2\x80\x9cy\xe2\x80\x9e \xe2\x80\x9az")),
               utf8 ("'x' \"y\" \xe2\x80\x9az")); // U+201A is not folded
    EXPECT_EQ (normaliseSearchKey (utf8 ("a\xe2\x80\x94"
                                         "b\xe2\x88\x92"
                                         "c\xe2\x80\x90"
                                         "d")),
               "a-b-c-d");
    EXPECT_EQ (normaliseSearchKey (utf8 ("a\xc2\xa0"
                                         "b\xe2\x80\xaf"
                                         "c\xe2\x80\x87"
                                         "d")),
               "a b c d");
    EXPECT_EQ (normaliseSearchKey (utf8 ("MIX \xf0\x9f\x8e\x9b")), utf8 ("mix \xf0\x9f\x8e\x9b"));
}

TEST (SplitSearchWords, SplitsAtBlanksAndKeepsRepeats)
{
    EXPECT_EQ (splitSearchWords ("  Warm\tWARM\r\nbus  "), juce::StringArray ({ "warm", "warm", "bus" }));
    EXPECT_TRUE (splitSearchWords (" \t ").isEmpty());
}

TEST (MatchesSearchWord, TagsAndText)
{
    const juce::StringArray tags { "warm", "drums" };
    EXPECT_TRUE (matchesSearchWord ("#", "pad", tags));
    EXPECT_FALSE (matchesSearchWord ("#", "pad", {}));
    EXPECT_TRUE (matchesSearchWord ("#rum", "pad", tags));
    EXPECT_FALSE (matchesSearchWord ("#pad", "pad", tags));
    EXPECT_TRUE (matchesSearchWord ("pa", "pad", {}));
    EXPECT_FALSE (matchesSearchWord ("warm", "pad", tags));
    EXPECT_TRUE (matchesSearchWord ("", "pad", {}));
}

TEST (PresetPathOrder, NaturalByComponentFoldersFirst)
{
    juce::StringArray paths { "/b/Pad 10.V19Preset", "/b/Pad 2.V19Preset", "/b/pad 1.V19Preset", "/b/Sub/a.V19Preset",
                              "/b/Sub", "/a.V19Preset" };
    std::sort (paths.begin(), paths.end(), presetPathLess);

    EXPECT_EQ (paths, juce::StringArray ({ "/a.V19Preset", "/b/pad 1.V19Preset", "/b/Pad 2.V19Preset",
                                           "/b/Pad 10.V19Preset", "/b/Sub", "/b/Sub/a.V19Preset" }));
    EXPECT_EQ (comparePresetPathsNatural ("/b/pad.V19Preset", "/b/Pad.V19Preset"), 0);
    EXPECT_LT (comparePresetPathsNatural ("/b/Pad", "/b/Pad/x.V19Preset"), 0);
    EXPECT_GT (comparePresetPathsNatural ("/b/Pad/x.V19Preset", "/b/Pad"), 0);
}

TEST (PresetPathOrder, ExtensionDoesNotDecide)
{
    // "Pad" sorts before "Pad 2" by name, although "Pad.V19Preset" vs "Pad 2.V19Preset" differ at the dot.
    EXPECT_LT (comparePresetPathsNatural ("/f/Pad.V19Preset", "/f/Pad 2.V19Preset"), 0);
    EXPECT_LT (comparePresetPathsNatural ("/f/Pad-a.V19Preset", "/f/Pad-b.V19Preset"), 0);
}
