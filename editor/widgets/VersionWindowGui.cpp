#include "editor/widgets/VersionWindowGui.h"

#include "editor/MakerWebsite.h"
#include "editor/PhosphorPalette.h"
#include "platform/DesktopOpener.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

#ifndef JucePlugin_VersionString
 #define JucePlugin_VersionString "1.4.5"
#endif

namespace
{
// The hexagon through six vertices at `radius`, the first straight up.
juce::Path hexagon (float cx, float cy, float radius)
{
    juce::Path path;
    for (int k = 0; k < 6; ++k)
    {
        const float angle = juce::degreesToRadians ((float) k * 60.0f - 90.0f);
        const juce::Point<float> vertex (cx + radius * std::cos (angle), cy + radius * std::sin (angle));
        if (k == 0)
            path.startNewSubPath (vertex);
        else
            path.lineTo (vertex);
    }
    path.closeSubPath();
    return path;
}
} // namespace

VersionWindowGui::VersionWindowGui (PluginProcessor& p, PhosphorTheme& t)
    : version (JucePlugin_VersionString),
      buildDate (__DATE__),
      buildYear (buildDate.length() < 5 ? buildDate : buildDate.getLastCharacters (4)),
      processor (&p),
      theme (&t)
{
    setSize (480, designHeight);

    // The button holds no URL of its own, so JUCE never launches anything: the site opens
    // through the desktop opener.
    site = getMakerWebsite();
    link.onClick = [this] { platform::openWebPage (site); };
    link.setTooltip (site.toString (false));
    link.setButtonText (site.getDomain());
    link.setColour (juce::HyperlinkButton::textColourId, getCurrentPalette()[paletteEntry::link]);
    link.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (link);

    theme->addListener (this);
}

VersionWindowGui::~VersionWindowGui()
{
    theme->removeListener (this);
}

juce::String VersionWindowGui::getInfoText() const
{
    const juce::String notice = juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + buildYear + " " + ids::manufacturerName;

    return ids::productName + " v" + version + "\n\nBuild date: " + buildDate + "\n\n" + notice + "\n\n"
           + processor->wrapperTypeName + " plug-in for " + processor->osName.substring (0, 7);
}

bool VersionWindowGui::isLandscape() const
{
    juce::Rectangle<int> reference = getLocalBounds();

    if (auto* parent = getParentComponent())
        reference = parent->getLocalBounds();
    else if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        reference = display->userArea;

    return reference.getHeight() < reference.getWidth();
}

juce::Rectangle<float> VersionWindowGui::getBadgeArea() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const float u = 0.3f * w;

    if (isLandscape())
        return { 0.25f * w - u / 2.0f, 0.5f * h - u / 2.0f, u, u };
    return { 0.5f * w - u / 2.0f, 0.15f * h - u / 2.0f, u, u };
}

juce::Rectangle<int> VersionWindowGui::getTextArea() const
{
    const int w = getWidth();
    const int h = getHeight();

    if (isLandscape())
    {
        const int c = juce::jmin (w, (int) (0.5f * (float) w));
        return { w - c, 0, c, h };
    }

    const int c = juce::jmin (h, (int) (0.8f * (float) h));
    return { 0, h - c, w, c };
}

float VersionWindowGui::getTextFontHeight() const noexcept
{
    return (float) getHeight() * 12.0f / (float) designHeight;
}

void VersionWindowGui::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (theme->getBackground().withMultipliedAlpha (0.92f));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, w * 0.02f);
    g.setColour (theme->getColour (glow::frame));
    g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, w * 0.02f, 1.0f);

    drawTitle (g, getBadgeArea());

    g.setColour (contrastSafeColour (*theme));
    g.setFont (theme->getFont (getTextFontHeight()));
    g.drawFittedText (getInfoText(), getTextArea(), juce::Justification::centred, 10, 1.0f);
}

void VersionWindowGui::drawTitle (juce::Graphics& g, juce::Rectangle<float> badge) const
{
    const float cx = badge.getCentreX();
    const float cy = badge.getCentreY();
    const float radius = juce::jmin (badge.getWidth(), badge.getHeight()) * 0.45f;

    g.setColour (theme->getColour (glow::primary));
    g.strokePath (hexagon (cx, cy, radius), juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (theme->getColour (glow::tick));
    g.strokePath (hexagon (cx, cy, 0.78f * radius), juce::PathStrokeType (1.0f));

    g.setColour (theme->getColour (glow::lit));
    g.setFont (theme->getFont (0.55f * radius));
    g.drawText ("V19", juce::Rectangle<float> (cx - radius, cy - 0.4f * radius, 2.0f * radius, 0.8f * radius).toNearestIntEdges(),
                juce::Justification::centred, false);

    g.setColour (theme->getColour (glow::secondary));
    g.setFont (theme->getFont (0.2f * radius));
    g.drawText (ids::productName.fromFirstOccurrenceOf (" ", false, false).toUpperCase(),
                juce::Rectangle<float> (cx - radius, cy + 0.25f * radius, 2.0f * radius, 0.3f * radius).toNearestIntEdges(),
                juce::Justification::centred, false);
}

void VersionWindowGui::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int linkWidth = (int) ((float) w * 0.9f);
    const int linkHeight = (int) ((float) h * 0.06f);
    link.setBounds (w / 2 - linkWidth / 2, (int) ((float) h * 0.95f) - linkHeight / 2, linkWidth, linkHeight);
    link.setFont (theme->getFont (10.0f), false, juce::Justification::centred);
}

void VersionWindowGui::recolourLink()
{
    activateThemeScopeFor (this);
    link.setColour (juce::HyperlinkButton::textColourId, getCurrentPalette()[paletteEntry::link]);
}

void VersionWindowGui::visibilityChanged()
{
    if (isVisible())
        recolourLink();
}

void VersionWindowGui::mouseDown (const juce::MouseEvent& event)
{
    if (link.getBounds().contains (event.getPosition()))
        return;

    setVisible (false);
    openFlag = 0;
}
