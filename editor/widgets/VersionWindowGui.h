#pragma once

#include "editor/PhosphorTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PluginProcessor;

// The About overlay: a translucent rounded panel with the hexagonal model badge, the version,
// the build date, the maker's notice, the plug-in format and system, and a link to the maker's
// web site. A press anywhere on it outside the link hides it. Built hidden, 480 x 250; the
// editor sizes, shows and hides it. Message thread.
class VersionWindowGui : public juce::Component,
                         private PhosphorTheme::Listener
{
public:
    VersionWindowGui (PluginProcessor&, PhosphorTheme&);
    ~VersionWindowGui() override;

    // The text block: version, build date, notice, format and system, one item a line.
    juce::String getInfoText() const;
    // Landscape when the parent (else the main display's user area, else this window) is
    // wider than high.
    bool isLandscape() const;
    juce::Rectangle<float> getBadgeArea() const;
    juce::Rectangle<int> getTextArea() const;
    float getTextFontHeight() const noexcept;
    juce::HyperlinkButton& getLink() noexcept { return link; }
    const juce::URL& getSite() const noexcept { return site; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    void mouseDown (const juce::MouseEvent&) override;

    // 1 while the editor shows the window; a press that closes it sets 0.
    int openFlag = 0;
    static constexpr int designHeight = 250;

private:
    void themeChanged() override { repaint(); }
    void drawTitle (juce::Graphics&, juce::Rectangle<float> badge) const;
    void recolourLink();

    juce::HyperlinkButton link;
    juce::URL site;
    juce::String version;
    juce::String buildDate;
    juce::String buildYear;
    PluginProcessor* processor;
    PhosphorTheme* theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionWindowGui)
};
