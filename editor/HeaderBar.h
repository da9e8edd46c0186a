#pragma once

#include "editor/PhosphorTheme.h"
#include "editor/widgets/FineTuneSlider.h"
#include "editor/widgets/StyledButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ABSlotStore;

// The strip across the top of the editor: maker and product title, the channel layout, the
// display-brightness slider, the A/B toggle with its copy button and the Menu button. It keeps
// no state beyond the layout name: the active slot is read from the processor's A/B store
// (only `active`, `hasContent` and the slots' parameter maps), and clicks, brightness and
// hover texts leave through the feeds, each optional. Message thread.
class HeaderBar : public juce::Component,
                  private PhosphorTheme::Listener
{
public:
    // The Menu button: tells the hover feed its own line while the mouse is over it.
    class MenuButton : public juce::TextButton
    {
    public:
        using juce::TextButton::TextButton;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

        std::function<void (const juce::String&)> onHelpText;
        juce::String helpText;
    };

    // Its own type so that its look-and-feel draws the A|B split.
    class ABToggleButton : public juce::TextButton
    {
    public:
        using juce::TextButton::TextButton;
    };

    HeaderBar (PhosphorTheme&, ABSlotStore&, std::function<void (float)> onBrightness);
    ~HeaderBar() override;

    // The toggle lights A while slot A is active; the copy button reads "A→B" or "B→A".
    void updateCopyButtonText();
    // Repaints only when the name changed; an empty name draws nothing and has no help zone.
    void setLayoutName (const juce::String& name);
    const juce::String& getLayoutName() const noexcept { return layoutName; }
    // Moves the slider without calling onBrightness.
    void setBrightness (float value);

    // True when both slots hold settings and those differ: the dot beside the copy button.
    bool slotsDiffer() const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void (const juce::String&)> onHelpText;
    std::function<void()> onMenu;
    std::function<void (int)> onSwitchSlot; // the slot to switch to
    std::function<void()> onCopySlot;

    // The children, for the editor's layout and for tests.
    FineTuneSlider& getBrightnessSlider() noexcept { return brightnessSlider; }
    MenuButton& getMenuButton() noexcept { return menuButton; }
    ABToggleButton& getABToggle() noexcept { return abToggle; }
    juce::TextButton& getCopyButton() noexcept { return copyButton; }

    // The help text for a point in header coordinates (what mouseMove sends).
    juce::String helpTextAt (juce::Point<int> position) const;

    // Draws `text` one character at a time with `spacing` extra pixels between characters.
    static void drawSpacedText (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area, float spacing,
                                juce::Justification);

private:
    void themeChanged() override { repaint(); }
    void sendHelpText (const juce::String&);
    bool slotBIsActive() const noexcept;
    juce::Rectangle<int> menuArea() const;
    void paintBrightnessGlyph (juce::Graphics&) const;

    PhosphorTheme& theme;
    LAFs::SliderLAF sliderLookAndFeel;
    FineTuneSlider brightnessSlider;
    std::function<void (float)> onBrightness;
    juce::String layoutName { "STEREO" };
    LAFs::ButtonLAF menuLookAndFeel;
    MenuButton menuButton { "Menu" };
    ABSlotStore& abSlots;
    LAFs::ButtonLAF abLookAndFeel;
    ABToggleButton abToggle { "AB" };
    LAFs::ButtonLAF copyLookAndFeel;
    juce::TextButton copyButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderBar)
};
