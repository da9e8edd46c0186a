#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The browser's two inline panels as far as the bank operations fill and read them. Their
// look, layout and keys belong to the panels' own code. Message thread.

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

    juce::Label nameLabel { {}, "NAME" };
    juce::Label descriptionLabel { {}, "DESCRIPTION" };
    juce::Label descriptionCounter;
    juce::Label tagsLabel { {}, "TAGS (comma separated)" };
    juce::Label tagCounter;
    juce::TextEditor nameEditor, descriptionEditor, tagsEditor;
    juce::ToggleButton modeToggle { "apply this instance's mode" };
    juce::TextButton okButton { "OK" };
    juce::TextButton cancelButton { "CANCEL" };

    // The heading line; re-lays out and repaints only when it changes.
    void setNameLabel (const juce::String& text);
    // "N / 12" tags in TAGS (warning colour above 12); description characters left of 200
    // (warning colour below 0).
    void updateTagCounter();
    void updateDescriptionCounter();

    juce::String heading; // the line at the top of the panel
    juce::String hint;    // the panel's hint line: a field's help, or the browser's status

    // Counter colours; the editor's theme may set them.
    juce::Colour normalCounterColour { juce::Colours::lightgrey };
    juce::Colour warningCounterColour { juce::Colours::orange };
    // The text colour of a NAME field that cannot be edited in the panel's current mode.
    juce::Colour dimmedTextColour { juce::Colours::grey };
};

// The warning panel: a question with OK and CANCEL.
class BrowserWarningPanel : public BrowserInlinePanel
{
public:
    BrowserWarningPanel();

    juce::String text;
    juce::TextButton okButton { "OK" };
    juce::TextButton cancelButton { "CANCEL" };
};
