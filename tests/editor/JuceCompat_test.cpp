#include "editor/EmbeddedTypefaces.h"
#include "editor/JuceCompat.h"

#include <gtest/gtest.h>

TEST (JuceCompat, FontOptionsWithATypefaceKeepTheTypefaceAndTakeTheHeight)
{
    auto face = embeddedTypefaces::vt323();
    const juce::Font font = compat::FontOptions (face).withHeight (13.5f);

    EXPECT_EQ (font.getTypefacePtr(), face);
    EXPECT_EQ (font.getTypefaceName(), juce::String ("VT323"));
    EXPECT_FLOAT_EQ (font.getHeight(), 13.5f);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.0f);
    EXPECT_FLOAT_EQ (font.getHorizontalScale(), 1.0f);

    const juce::Font styled = compat::FontOptions (face).withStyle ("Bold").withHeight (10.0f);
    EXPECT_EQ (styled.getTypefacePtr(), face); // the embedded face survives a style
}

TEST (JuceCompat, FontOptionsWithoutATypefaceNameTheDefaultSansSerif)
{
    const juce::Font plain = compat::FontOptions (10.0f);
    EXPECT_EQ (plain.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_FLOAT_EQ (plain.getHeight(), 10.0f);

    const juce::Font italic = compat::FontOptions().withStyle ("Italic").withHeight (12.0f);
    EXPECT_TRUE (italic.isItalic());
    EXPECT_FLOAT_EQ (compat::FontOptions().getHeight(), 14.0f);
}

TEST (JuceCompat, StringWidthIsTheLaidOutLineWithWhitespaceAndRoundsUp)
{
    const juce::Font font = compat::FontOptions (embeddedTypefaces::vt323()).withHeight (20.0f);

    EXPECT_EQ (compat::getStringWidthFloat (font, {}), 0.0f);
    EXPECT_NEAR (compat::getStringWidthFloat (font, "GAIN"), font.getStringWidthFloat ("GAIN"), 0.01f);
    EXPECT_GT (compat::getStringWidthFloat (font, "A B "), compat::getStringWidthFloat (font, "A B"));

    const float width = compat::getStringWidthFloat (font, "COMPOSURE");
    EXPECT_EQ (compat::getStringWidth (font, "COMPOSURE"), (int) std::ceil (width));
}
