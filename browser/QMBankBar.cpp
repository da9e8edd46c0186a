#include "browser/QMBankBar.h"

#include "browser/BrowserPalette.h"
#include "presets/DisplayText.h"
#include "presets/PresetPaths.h"

namespace
{
const juce::String deletedSuffix { " (deleted)" };

bool namesNoFile (const juce::String& path) { return pathKind (path) != PathKind::file; }
} // namespace

QMBankBar::QMBankBar (PresetHost& presetHost, QMBankBrowser* presetBrowser)
    : processor (presetHost), browser (presetBrowser)
{
    setMouseClickGrabsKeyboardFocus (false);
    startTimer (checkIntervalMs);
    timerCallback();
}

QMBankBar::~QMBankBar()
{
    stopTimer();
}

void QMBankBar::setPresetName (const juce::String& name)
{
    if (name == presetName)
        return;
    presetName = name;
    repaint();
}

void QMBankBar::setModified (bool isModified)
{
    if (isModified == modified)
        return;
    modified = isModified;
    repaint();
}

void QMBankBar::timerCallback()
{
    const auto path = processor.getLoadedPresetPath();
    bool missing;
    if (path.isNotEmpty())
        missing = namesNoFile (path);
    else
    {
        const auto remembered = processor.getRememberedPresetPath();
        missing = remembered.isNotEmpty() && namesNoFile (remembered);
    }

    if (missing != fileMissing)
    {
        fileMissing = missing;
        repaint();
    }
}

void QMBankBar::resized()
{
    const auto u = unit();
    const auto w = getWidth(), h = getHeight();
    const auto a = juce::roundToInt (u * 20.0f), g = juce::roundToInt (u * 2.0f);

    prevArea = { 0, 0, juce::jmin (w, a), h };
    const auto r = w - prevArea.getWidth();
    const auto b = juce::jmin (a, r);
    nextArea = { w - b, 0, b, h };
    nameArea = { prevArea.getWidth() + g, 0, juce::jmax (0, r - b - 2 * g), juce::jmax (0, h) };
}

void QMBankBar::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (e.mods.isPopupMenu() && nameArea.contains (p))
        return;

    if (prevArea.contains (p))
    {
        if (onStep)
            onStep (-1);
    }
    else if (nextArea.contains (p))
    {
        if (onStep)
            onStep (+1);
    }
    else if (nameArea.contains (p) && onToggleBrowser)
        onToggleBrowser();
}

juce::Font QMBankBar::nameFont() const
{
    return juce::Font (0.68f * (float) getHeight(), fileMissing ? juce::Font::bold | juce::Font::italic : juce::Font::bold);
}

juce::Rectangle<int> QMBankBar::nameTextArea() const
{
    const auto p = juce::roundToInt (0.76f * (float) getHeight());
    return { nameArea.getX() + p, nameArea.getY(), juce::jmax (0, nameArea.getWidth() - 2 * p), juce::jmax (0, nameArea.getHeight()) };
}

juce::String QMBankBar::nameText() const
{
    // The name may come from a file: shown cleaned, compared as stored.
    const auto name = sanitiseDisplayText (presetName);
    if (! fileMissing)
        return name;

    const auto font = nameFont();
    const auto room = (float) nameTextArea().getWidth();
    if (font.getStringWidthFloat (name + deletedSuffix) <= room)
        return name + deletedSuffix;

    // Shortened from the end until it fits in front of the suffix.
    for (auto shown = name.dropLastCharacters (1); shown.isNotEmpty(); shown = shown.dropLastCharacters (1))
        if (const auto text = shown + "..." + deletedSuffix; font.getStringWidthFloat (text) <= room)
            return text;
    return "..." + deletedSuffix;
}

void QMBankBar::drawZoneButton (juce::Graphics& g, juce::Rectangle<int> box, bool pointsLeft) const
{
    const auto u = unit();
    const auto r = box.toFloat().reduced (u);
    const juce::Rectangle<float> body (r.getX(), r.getY(), juce::jmax (0.0f, r.getWidth()), juce::jmax (0.0f, r.getHeight()));
    g.setColour (browserColour (paletteEntry::buttonFill));
    g.fillRoundedRectangle (body, 3.0f * u);
    g.setColour (browserColour (paletteEntry::presetBarOutline));
    g.drawRoundedRectangle (body, 3.0f * u, u);

    const auto c = box.toFloat().getCentre();
    const auto s = pointsLeft ? 1.0f : -1.0f;
    juce::Path arrow;
    arrow.addTriangle (c.x + s * 3.0f * u, c.y - 4.5f * u, c.x + s * 3.0f * u, c.y + 4.5f * u, c.x - s * 3.0f * u, c.y);
    g.setColour (browserColour (paletteEntry::buttonText));
    g.fillPath (arrow);
}

void QMBankBar::paint (juce::Graphics& g)
{
    activateBrowserPalette (this);
    const auto u = unit();

    if (! prevArea.isEmpty())
        drawZoneButton (g, prevArea, true);
    if (! nextArea.isEmpty())
        drawZoneButton (g, nextArea, false);

    g.setColour (browserColour (paletteEntry::recessedFill));
    g.fillRoundedRectangle (nameArea.toFloat(), 3.0f * u);
    g.setColour (browserColour (paletteEntry::outline));
    g.drawRoundedRectangle (nameArea.toFloat(), 3.0f * u, u);

    const auto ink = fileMissing ? browserColour (paletteEntry::titleText).withAlpha ((juce::uint8) 199) : browserColour (paletteEntry::titleText);
    g.setColour (ink);
    g.setFont (nameFont());
    g.drawText (nameText(), nameTextArea(), juce::Justification::centred, true);

    if (modified)
    {
        const auto base = browserColour (paletteEntry::titleText);
        float hue, saturation, brightness;
        base.getHSB (hue, saturation, brightness);
        g.setColour (juce::Colour (hue, saturation, juce::jmin (1.0f, brightness * 1.1f), base.getFloatAlpha()));
        const auto side = (float) nameArea.getHeight();
        const auto d = 6.0f * u;
        g.fillEllipse ((float) nameArea.getX() + side * 0.5f - d * 0.5f, (float) nameArea.getY() + side * 0.5f - d * 0.5f, d, d);
    }
}
