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
    EdgeButtonLAF cancelLook { false }, okLook { true }; // built before the buttons, outlive them

public:
    BrowserSavePanel();

    // The fields and buttons, which the bank operations fill and give their actions.
    juce::Label nameLabel { {}, "NAME" };
    juce::Label descriptionLabel { {}, "DESCRIPTION" };
    juce::Label descriptionCounter;
    juce::Label tagsLabel { {}, "TAGS (comma separated)" };
    juce::Label tagCounter;
    juce::TextEditor nameEditor, descriptionEditor, tagsEditor;
    PanelKeyButton<juce::ToggleButton> modeToggle { "apply this instance's mode" };
    PanelKeyButton<juce::TextButton> okButton { "OK" };
    PanelKeyButton<juce::TextButton> cancelButton { "CANCEL" };

    // The heading line, the explanatory sentence above the buttons; it re-lays out and repaints
    // only when it changes.
    void setNameLabel (const juce::String& text);
    const juce::String& heading() const { return headingText; }
    // The panel's hint line: a field's help, or the browser's status. True when it changed; the
    // caller repaints.
    bool setHint (const juce::String& text);
    const juce::String& hint() const { return hintText; }

    // "N / 12" tags in TAGS (warning colour above 12); description characters left of 200
    // (warning colour below 0).
    void updateTagCounter();
    void updateDescriptionCounter();
    // The counters' colours, from the editor's palette.
    void setCounterColours (juce::Colour normal, juce::Colour warning);
    juce::Colour normalCounterColour() const { return normalCounter; }
    juce::Colour warningCounterColour() const { return warningCounter; }

    // The titles, fields, buttons and counters in the current palette's colours.
    void applyColours();

    // Layout and painting; every length is k * u, u = width / 480, rounded.
    void resized() override;
    void paint (juce::Graphics&) override;
    // Where the heading goes: one line above the buttons, two when it is too long for one.
    juce::Rectangle<int> noteBounds() const;
    // Between the last visible field and the heading; empty when less than 10 u is left.
    juce::Rectangle<int> hintBounds() const;
    bool nameIsFixed() const { return nameEditor.isReadOnly() || ! nameEditor.isEnabled(); }
    // Where the padlock of a fixed name goes, right of the field.
    juce::Rectangle<int> lockArea() const { return lockBox; }

    // The text colour of a NAME field that cannot be edited in the panel's current mode.
    const juce::Colour dimmedTextColour { juce::Colours::grey };

private:
    juce::String headingText;
    juce::String hintText;
    juce::Rectangle<int> lockBox;
    juce::Colour normalCounter { juce::Colours::lightgrey };
    juce::Colour warningCounter { juce::Colours::orange };
};

// The warning panel: a question with OK and CANCEL. Every length is k * u, u = width / 576.
class BrowserWarningPanel : public BrowserInlinePanel
{
    EdgeButtonLAF cancelLook { false }, okLook { true }; // built before the buttons, outlive them

public:
    BrowserWarningPanel();

    void resized() override;
    void paint (juce::Graphics&) override;
    // OK and CANCEL in the current palette's colours.
    void applyColours();

    // The question; the caller repaints.
    void setText (const juce::String& question) { questionText = question; }
    const juce::String& text() const { return questionText; }
    // CANCEL hidden, OK alone; laid out at the next resized.
    void setOkOnly (bool alone) { okOnly = alone; }

    // Their actions are the question's (QMBankBrowser::askToConfirm).
    PanelKeyButton<juce::TextButton> okButton { "OK" };
    PanelKeyButton<juce::TextButton> cancelButton { "CANCEL" };

private:
    juce::String questionText;
    bool okOnly = false;
};

// Behind an open panel: a blurred, dimmed picture of the browser with the panel's shadow. It
// swallows the clicks meant for the browser beneath.
class BrowserPanelScrim : public juce::Component
{
public:
    // A quarter-size, blurred picture of `browser` and its visible children except `skipped`.
    static juce::Image blurredPicture (juce::Component& browser, const std::vector<juce::Component*>& skipped);

    // The picture it shows and the open panel's bounds, which cast the shadow; release drops
    // the picture (the panel's bounds stay).
    void setPicture (juce::Image picture, juce::Rectangle<int> panelBounds);
    void releasePicture() { picture = {}; }
    const juce::Image& snapshot() const { return picture; }
    juce::Rectangle<int> panelArea() const { return panel; }

    void paint (juce::Graphics&) override;

private:
    juce::Image picture;
    juce::Rectangle<int> panel;
};
