#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "browser/BrowserLookAndFeels.h"

// The browser's two inline panels: what the bank operations fill and read, their layout and
// painting (SavePanelView.cpp, ConfirmPanelView.cpp), and the blurred backdrop behind an open
// panel (PanelScrim.cpp). Message thread.

// The panels' button row: CANCEL (when given) at the right end of `row`, then a gap, then OK
// to its left; each takes what is left when the row is short.
void placeOkAndCancel (juce::Rectangle<int> row, int buttonWidth, int gap, juce::Button& ok, juce::Button* cancel);

// A panel button that Space clicks when it is enabled; Space is consumed either way, every
// other key goes on to the parents.
template <typename ButtonType>
class PanelKeyButton : public ButtonType
{
public:
    using ButtonType::ButtonType;

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key.getKeyCode() != juce::KeyPress::spaceKey)
            return false;
        if (this->isEnabled())
            this->triggerClick();
        return true;
    }
};

// What both panels tell the browser: shown or hidden, and brought to the front (the backdrop
// behind an open panel follows it).
class BrowserInlinePanel : public juce::Component
{
public:
    void visibilityChanged() override;
    void broughtToFront() override;

    std::function<void (bool shown)> onVisibilityChanged;
    std::function<void()> onBroughtToFront;
};

// The save panel: NAME, DESCRIPTION and TAGS with their titles and counters, the mode toggle,
// OK (whose onClick the operation that opens the panel installs) and CANCEL.
class BrowserSavePanel : public BrowserInlinePanel
{
public:
    BrowserSavePanel();

    EdgeButtonLAF cancelLook { false }, okLook { true }; // outlive the buttons
    juce::Label nameLabel { {}, "NAME" };
    juce::Label descriptionLabel { {}, "DESCRIPTION" };
    juce::Label descriptionCounter;
    juce::Label tagsLabel { {}, "TAGS (comma separated)" };
    juce::Label tagCounter;
    juce::TextEditor nameEditor, descriptionEditor, tagsEditor;
    PanelKeyButton<juce::ToggleButton> modeToggle { "apply this instance's mode" };
    PanelKeyButton<juce::TextButton> okButton { "OK" };
    PanelKeyButton<juce::TextButton> cancelButton { "CANCEL" };

    // The heading line; re-lays out and repaints only when it changes.
    void setNameLabel (const juce::String& text);
    // "N / 12" tags in TAGS (warning colour above 12); description characters left of 200
    // (warning colour below 0).
    void updateTagCounter();
    void updateDescriptionCounter();

    juce::String heading; // the explanatory sentence above the buttons
    juce::String hint;    // the panel's hint line: a field's help, or the browser's status

    // Layout and painting; every length is k * u, u = width / 480, rounded.
    void resized() override;
    void paint (juce::Graphics&) override;
    // Where the heading goes: one line above the buttons, two when it is too long for one.
    juce::Rectangle<int> noteBounds() const;
    // Between the last visible field and the heading; empty when less than 10 u is left.
    juce::Rectangle<int> hintBounds() const;
    bool nameIsFixed() const { return nameEditor.isReadOnly() || ! nameEditor.isEnabled(); }

    juce::Rectangle<int> lockArea; // the padlock of a fixed name, right of the field

    // Counter colours; the editor's theme may set them.
    juce::Colour normalCounterColour { juce::Colours::lightgrey };
    juce::Colour warningCounterColour { juce::Colours::orange };
    // The text colour of a NAME field that cannot be edited in the panel's current mode.
    juce::Colour dimmedTextColour { juce::Colours::grey };
};

// The warning panel: a question with OK and CANCEL. Every length is k * u, u = width / 576.
class BrowserWarningPanel : public BrowserInlinePanel
{
public:
    BrowserWarningPanel();

    void resized() override;
    void paint (juce::Graphics&) override;

    juce::String text;                                   // the question
    bool okOnly = false;                                 // CANCEL hidden, OK alone
    EdgeButtonLAF cancelLook { false }, okLook { true }; // outlive the buttons
    PanelKeyButton<juce::TextButton> okButton { "OK" };
    PanelKeyButton<juce::TextButton> cancelButton { "CANCEL" };
};

// Behind an open panel: a blurred, dimmed picture of the browser with the panel's shadow. It
// swallows the clicks meant for the browser beneath.
class BrowserPanelScrim : public juce::Component
{
public:
    // A quarter-size, blurred picture of `browser` and its visible children except `skipped`.
    static juce::Image blurredPicture (juce::Component& browser, const std::vector<juce::Component*>& skipped);

    void paint (juce::Graphics&) override;

    juce::Image snapshot;
    juce::Rectangle<int> panelArea;
};
