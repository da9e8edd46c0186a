#include "editor/FallbackTypeface.h"
#include "editor/PhosphorLookAndFeel.h"
#include "editor/PhosphorTheme.h"
#include "editor/V19FontLookAndFeel.h"
#include "editor/widgets/StyledButtons.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace
{
// An image filled with the theme's background, to draw one look-and-feel call into.
struct Canvas
{
    Canvas (const PhosphorTheme& theme, int w, int h) : image (juce::Image::ARGB, w, h, true), g (image)
    {
        g.fillAll (theme.getBackground());
    }

    juce::Colour at (int x, int y) const { return image.getPixelAt (x, y); }

    int count (juce::Colour colour) const
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt (x, y) == colour ? 1 : 0;
        return n;
    }

    juce::Image image;
    juce::Graphics g;
};

struct ToggleCase
{
    std::string name;
    bool toggled, highlighted, down;
    float frameLevel; // the frame's ink
    bool filled;      // lit: filled with the bright ink, text in the background colour
    float textLevel;  // the text's ink when not filled
};

class BypassButtonDrawing : public testing::TestWithParam<ToggleCase>
{
};

const std::vector<ToggleCase> toggleCases {
    { "idle", false, false, false, 0.18f, false, 0.3f },
    { "hovered", false, true, false, 0.7f, false, 0.7f },
    { "pressed", false, true, true, 0.85f, true, 0.0f },
    { "toggled", true, false, false, 0.85f, true, 0.0f },
    { "toggledAndPressed", true, true, true, 0.7f, false, 0.7f },
};

TEST_P (BypassButtonDrawing, FrameFillAndTextFollowToggleAndPress)
{
    const auto& c = GetParam();
    PhosphorTheme theme;
    LAFs::ButtonLAF laf (LAFs::bypassButton, theme);
    juce::TextButton button ("BYPASS");
    button.setSize (64, 22);
    button.setToggleState (c.toggled, juce::dontSendNotification);

    Canvas canvas (theme, 64, 22);
    laf.drawButtonBackground (canvas.g, button, juce::Colours::red, c.highlighted, c.down);
    laf.drawButtonText (canvas.g, button, c.highlighted, c.down);

    EXPECT_EQ (canvas.at (32, 1), theme.getColour (c.frameLevel)); // top edge of the frame
    EXPECT_EQ (canvas.at (0, 0), theme.getBackground());           // outside the frame
    EXPECT_EQ (canvas.at (3, 4), c.filled ? theme.getColour (0.85f) : theme.getBackground());

    const auto textColour = c.filled ? theme.getBackground() : theme.getColour (c.textLevel);
    const auto otherText = c.filled ? theme.getColour (0.3f) : (c.textLevel == 0.3f ? theme.getColour (0.7f) : theme.getColour (0.3f));
    const auto inner = canvas.image.getClippedImage ({ 4, 4, 56, 14 });
    int textPixels = 0, otherPixels = 0;
    for (int y = 0; y < inner.getHeight(); ++y)
        for (int x = 0; x < inner.getWidth(); ++x)
        {
            textPixels += inner.getPixelAt (x, y) == textColour ? 1 : 0;
            otherPixels += inner.getPixelAt (x, y) == otherText ? 1 : 0;
        }

    EXPECT_GT (textPixels, 20);
    EXPECT_EQ (otherPixels, 0);
}

INSTANTIATE_TEST_SUITE_P (States, BypassButtonDrawing, testing::ValuesIn (toggleCases), CaseName());
} // namespace

TEST (ButtonLAF, TheSplitToggleLightsAWhenOnAndBWhenOff)
{
    PhosphorTheme theme;
    LAFs::ButtonLAF laf (LAFs::abButton, theme);
    juce::TextButton button ("AB");
    button.setSize (40, 20);

    for (bool on : { true, false })
    {
        button.setToggleState (on, juce::dontSendNotification);
        Canvas canvas (theme, 40, 20);
        laf.drawButtonBackground (canvas.g, button, juce::Colours::red, false, false);
        laf.drawButtonText (canvas.g, button, false, false); // draws nothing for this style

        const auto lit = theme.getColour (0.85f), dark = theme.getBackground();
        EXPECT_EQ (canvas.at (3, 3), on ? lit : dark) << "on " << on;
        EXPECT_EQ (canvas.at (36, 3), on ? dark : lit) << "on " << on;
        EXPECT_EQ (canvas.at (10, 1), theme.getColour (0.18f)); // the frame is drawn over the fill
    }
}

TEST (ButtonLAF, TheMatchLabelsAlmostEqualSignBecomesTwoWavesAndOtherLabelsStayText)
{
    PhosphorTheme theme;
    const auto font = theme.getFont (10.0f);
    const juce::Rectangle<float> area (1.0f, 1.0f, 70.0f, 20.0f);

    juce::GlyphArrangement rest;
    const auto waves = LAFs::ButtonLAF::waveGlyphPath (font, juce::String (juce::CharPointer_UTF8 ("\xe2\x89\x88 MATCH")), area, rest);
    EXPECT_EQ (rest.getNumGlyphs(), 6); // " MATCH"
    ASSERT_FALSE (waves.isEmpty());
    EXPECT_TRUE (area.contains (waves.getBounds().getCentre()));

    int subPaths = 0;
    for (juce::Path::Iterator it (waves); it.next();)
        subPaths += it.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
    EXPECT_EQ (subPaths, 2);

    const auto plain = LAFs::ButtonLAF::waveGlyphPath (font, "MATCH", area, rest);
    EXPECT_TRUE (plain.isEmpty());
    EXPECT_EQ (rest.getNumGlyphs(), 5);
    EXPECT_NEAR (rest.getBoundingBox (0, -1, true).getCentreX(), area.getCentreX(), 0.01f);
}

TEST (ButtonLAF, AddStyledButtonInstallsOnlyANonPlainStyle)
{
    PhosphorTheme theme;
    PhosphorLookAndFeel editorLook (theme);
    juce::Component parent, earlier;
    parent.setLookAndFeel (&editorLook);
    parent.addAndMakeVisible (earlier);

    LAFs::ButtonLAF plain (LAFs::plainButton, theme), bypass (LAFs::bypassButton, theme);
    juce::TextButton plainButton ("plain"), bypassButton ("BYPASS");
    plainButton.setVisible (false);

    LAFs::addStyledButton (parent, plainButton, plain);
    LAFs::addStyledButton (parent, bypassButton, bypass);

    EXPECT_EQ (&plainButton.getLookAndFeel(), &editorLook);
    EXPECT_EQ (&bypassButton.getLookAndFeel(), &bypass);
    EXPECT_TRUE (plainButton.isVisible());
    EXPECT_FALSE (plainButton.getWantsKeyboardFocus());
    EXPECT_FALSE (bypassButton.getWantsKeyboardFocus());
    EXPECT_EQ (parent.getIndexOfChildComponent (&plainButton), 1);
    EXPECT_EQ (parent.getIndexOfChildComponent (&bypassButton), 2);

    parent.removeAllChildren();
    bypassButton.setLookAndFeel (nullptr);
    parent.setLookAndFeel (nullptr);
}

TEST (PhosphorLookAndFeel, TheLineSliderDrawsItsValueSegmentFromTheCentreOnlyWhenItIsVisible)
{
    PhosphorTheme theme;
    const int width = 101, height = 11; // the line's row is y 5, fully covered
    const float centre = 50.5f;

    Canvas atCentre (theme, width, height);
    PhosphorLookAndFeel::drawLineSlider (atCentre.g, theme, 0, 0, width, height, centre + 0.4f);
    Canvas atRight (theme, width, height);
    PhosphorLookAndFeel::drawLineSlider (atRight.g, theme, 0, 0, width, height, 90.5f);
    Canvas atLeft (theme, width, height);
    PhosphorLookAndFeel::drawLineSlider (atLeft.g, theme, 0, 0, width, height, 10.0f);

    EXPECT_EQ (atCentre.at (20, 5), theme.getColour (0.3f));
    EXPECT_EQ (atCentre.at (80, 5), theme.getColour (0.3f));
    EXPECT_EQ (atRight.at (70, 5), theme.getColour (0.7f));
    EXPECT_EQ (atRight.at (30, 5), theme.getColour (0.3f));
    EXPECT_EQ (atLeft.at (30, 5), theme.getColour (0.7f));
    EXPECT_EQ (atLeft.at (70, 5), theme.getColour (0.3f));
    EXPECT_EQ (atRight.at (90, 1), theme.getColour (0.85f)); // the thumb's thin bar spans height - 2
}

TEST (PhosphorLookAndFeel, RotaryGeometryOfASixteenPixelKnob)
{
    const auto k = PhosphorLookAndFeel::rotaryGeometry (0, 0, 16, 16, 0.5f, 2.0f, 4.0f);
    EXPECT_FLOAT_EQ (k.radius, 8.0f);
    EXPECT_FLOAT_EQ (k.ringRadius, 4.0f);
    EXPECT_FLOAT_EQ (k.dotRadius, 0.96f);
    EXPECT_FLOAT_EQ (k.angle, 3.0f);
    EXPECT_FLOAT_EQ (k.centreX, 8.0f);

    EXPECT_FLOAT_EQ (PhosphorLookAndFeel::rotaryGeometry (0, 0, 200, 100, 0.0f, 0.0f, 1.0f).dotRadius, 4.0f);
}

TEST (PhosphorLookAndFeel, ColourIdsFollowTheThemeAfterApplyThemeColours)
{
    PhosphorTheme theme;
    PhosphorLookAndFeel look (theme);
    EXPECT_EQ (look.findColour (juce::Label::textColourId), theme.getColour (0.7f));
    EXPECT_EQ (look.findColour (juce::TextButton::textColourOnId), theme.getColour (0.85f));
    EXPECT_EQ (look.findColour (juce::Slider::textBoxOutlineColourId), theme.getColour (0.3f));
    EXPECT_EQ (look.findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);

    theme.setType (PhosphorThemeType::green);
    look.applyThemeColours();
    EXPECT_EQ (look.findColour (juce::ResizableWindow::backgroundColourId), theme.getBackground());
    EXPECT_EQ (look.findColour (juce::Label::textColourId).getARGB(), 0xFF2DE22Du);

    juce::TextButton button;
    EXPECT_EQ (look.getTextButtonFont (button, 40).getTypefacePtr(), theme.getTypeface());
}

TEST (V19FontLookAndFeel, SansSerifFontsResolveToTheEmbeddedFacesAndNamedFamiliesToTheSystem)
{
    auto shared = getSharedV19FontLookAndFeel();
    const auto sans = juce::Font::getDefaultSansSerifFontName();

    EXPECT_EQ (shared->getTypefaceForFont (juce::Font (sans, 12.0f, juce::Font::italic))->getName(), juce::String ("Inter"));
    EXPECT_EQ (shared->getTypefaceForFont (juce::Font (sans, 12.0f, juce::Font::bold))->getName(), juce::String ("VT323"));
    EXPECT_EQ (shared->getTypefaceForFont (juce::Font (sans, 12.0f, juce::Font::plain))->getName(), juce::String ("VT323"));
    EXPECT_NE (dynamic_cast<FallbackTypeface*> (shared->getTypefaceForFont (juce::Font (sans, 12.0f, 0)).get()), nullptr);

    const auto named = shared->getTypefaceForFont (juce::Font ("DejaVu Sans", 12.0f, juce::Font::plain));
    ASSERT_NE (named, nullptr);
    EXPECT_NE (named->getName(), juce::String ("VT323"));
    EXPECT_EQ (dynamic_cast<FallbackTypeface*> (named.get()), nullptr);
}

TEST (V19FontLookAndFeel, EditorsShareOneInstanceAndANewOneIsBuiltAfterTheLastLetGo)
{
    auto first = getSharedV19FontLookAndFeel();
    auto second = getSharedV19FontLookAndFeel();
    EXPECT_EQ (first, second);

    std::weak_ptr<V19FontLookAndFeel> watch = first;
    first.reset();
    second.reset();
    EXPECT_TRUE (watch.expired());

    auto third = getSharedV19FontLookAndFeel();
    EXPECT_NE (third, nullptr);
}
