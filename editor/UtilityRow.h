#pragma once

#include "editor/PhosphorTheme.h"
#include "editor/widgets/StyledButtons.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// The thin strip above the help line: the GREEN/AMBER phosphor switch and the KEY LINK box at
// the left, MATCH and BYPASS at the right. The two buttons drive their parameters through
// attachments; the switch and the box only report clicks, and the editor pushes the Key Link
// state back. Message thread.
class UtilityRow : public juce::Component,
                   public PhosphorTheme::Listener
{
public:
    UtilityRow (PhosphorTheme&, juce::AudioProcessorValueTreeState&, std::function<void (PhosphorThemeType)> onThemeChosen);
    ~UtilityRow() override;

    std::function<void (const juce::String&)> onHelpText;
    std::function<void()> onKeyLinkClicked;

    // The editor's Key Link poll (every 50 ms). Repaints the box when a value changed, and on
    // every call while the box breathes (on and pooling at one sample rate).
    void setKeyLinkState (bool on, int linkedCount, bool rateMismatch, bool pooling);

    // The help line for the KEY LINK box in the current state.
    juce::String getKeyLinkHelpText() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void themeChanged() override { repaint(); }
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    // A text button that does not toggle on click by itself; the row turns that on for both.
    class PhosphorButton : public juce::TextButton
    {
    public:
        explicit PhosphorButton (const juce::String& buttonText) : juce::TextButton (buttonText) { setClickingTogglesState (false); }
    };

    juce::Button& getMatchButton() noexcept { return matchButton; }
    juce::Button& getBypassButton() noexcept { return bypassButton; }
    bool isKeyLinkHovered() const noexcept { return keyLinkHovered; }

    // The KEY LINK box's repaint area in the row's pixels.
    juce::Rectangle<int> getKeyLinkRepaintArea() const { return { 97, -1, 68, getHeight() + 2 }; }

    static const juce::String phosphorHelpText;
    static const juce::String matchHelpText;
    static const juce::String bypassHelpText;

private:
    static std::unique_ptr<juce::ButtonParameterAttachment> makeButtonAttachment (juce::AudioProcessorValueTreeState&,
                                                                                  const juce::String& parameterId,
                                                                                  juce::Button&);
    bool isInKeyLink (juce::Point<int>) const noexcept;
    bool isInPhosphorSwitch (juce::Point<int>) const noexcept;
    void drawThemeOption (juce::Graphics&, juce::Rectangle<float>, const juce::String& text, bool lit);
    void handleRowMove (juce::Point<int>);

    bool keyLinkOn = false;
    int linkedCount = 0;
    bool rateMismatch = false;
    bool pooling = false;
    bool keyLinkHovered = false;

    PhosphorTheme* theme;
    juce::AudioProcessorValueTreeState* state;
    std::function<void (PhosphorThemeType)> onThemeChosen;

    LAFs::ButtonLAF matchLaf;
    PhosphorButton matchButton { juce::String (juce::CharPointer_UTF8 ("\xe2\x89\x88 MATCH")) };
    LAFs::ButtonLAF bypassLaf;
    PhosphorButton bypassButton { "BYPASS" };
    std::unique_ptr<juce::ButtonParameterAttachment> bypassAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> matchAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UtilityRow)
};
