#include "editor/widgets/MeteringRegion.h"

MeteringRegion::MeteringRegion (PhosphorTheme& t, HiResClock clock)
    : theme (t), inputMeter (t, clock), grStrip (t), loudnessPanel (t, clock)
{
    theme.addListener (this);

    addAndMakeVisible (inputMeter);
    addAndMakeVisible (grStrip);
    addAndMakeVisible (loudnessPanel);
}

MeteringRegion::~MeteringRegion()
{
    theme.removeListener (this);
}

void MeteringRegion::setHelpCallback (const std::function<void (const juce::String&)>& callback)
{
    inputMeter.onHelpText = callback;
    grStrip.onHelpText = callback;
    loudnessPanel.onHelpText = callback;
}

void MeteringRegion::paint (juce::Graphics& g)
{
    g.fillAll (theme.getBackground());
}

void MeteringRegion::themeChanged()
{
    repaint();
}

void MeteringRegion::resized()
{
    const int w = getWidth(), h = getHeight();

    const int m = juce::jmin (w, meterWidth);
    inputMeter.setBounds (0, 0, m, h);

    const int g = juce::jmin (w - m, gap);
    const int rest = w - m - g;

    const int p = juce::jmin (rest, panelWidth);
    loudnessPanel.setBounds (w - p, 0, p, h);

    // The strip ends a gap before the panel.
    const int s = (rest - p) - juce::jmin (rest - p, gap);
    grStrip.setBounds (m + g, 0, s, h);
}
