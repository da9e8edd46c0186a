#include "browser/BrowserPanels.h"

#include "browser/BrowserPalette.h"
#include "presets/NamingRules.h"

namespace
{
// The text colour of an OK button: whichever of the two texts stands further from the fill.
juce::Colour contrastingText (juce::Colour fill, juce::Colour first, juce::Colour second)
{
    const auto b = fill.getPerceivedBrightness();
    return std::abs (second.getPerceivedBrightness() - b) > std::abs (first.getPerceivedBrightness() - b) ? second : first;
}

// OK filled in the bright entry with the text that stands out from it; CANCEL dim.
void colourOkAndCancel (juce::Button& ok, juce::Button& cancel)
{
    ok.setColour (juce::TextButton::buttonColourId, browserColour (paletteEntry::bright));
    ok.setColour (juce::TextButton::textColourOffId, contrastingText (browserColour (paletteEntry::bright), browserColour (paletteEntry::text), browserColour (paletteEntry::panelFill)));
    cancel.setColour (juce::TextButton::buttonColourId, browserColour (paletteEntry::dimText));
    cancel.setColour (juce::TextButton::textColourOffId, browserColour (paletteEntry::text));
}
} // namespace

BrowserSavePanel::BrowserSavePanel()
{
    descriptionEditor.setMultiLine (true, true);
    descriptionEditor.setReturnKeyStartsNewLine (true);

    // Escape and Return belong to the panel (cancel and OK), not to the fields.
    for (auto* field : { &nameEditor, &descriptionEditor, &tagsEditor })
        field->setEscapeAndReturnKeysConsumed (false);
    nameEditor.setSelectAllWhenFocused (true);

    for (auto* counter : { &descriptionCounter, &tagCounter })
    {
        counter->setJustificationType (juce::Justification::centredRight);
        counter->setInterceptsMouseClicks (false, false);
    }

    for (auto* child : std::initializer_list<juce::Component*> { &nameLabel, &descriptionLabel, &descriptionCounter,
                                                                 &tagsLabel, &tagCounter, &nameEditor,
                                                                 &descriptionEditor, &tagsEditor, &modeToggle,
                                                                 &okButton, &cancelButton })
        addAndMakeVisible (child);

    for (auto* button : std::initializer_list<juce::Button*> { &modeToggle, &okButton, &cancelButton })
        button->setMouseClickGrabsKeyboardFocus (false);
    okButton.setLookAndFeel (&okLook);
    cancelButton.setLookAndFeel (&cancelLook);
}

void BrowserSavePanel::setNameLabel (const juce::String& text)
{
    if (text == headingText)
        return;
    headingText = text;
    if (! getLocalBounds().isEmpty())
        resized();
    repaint();
}

bool BrowserSavePanel::setHint (const juce::String& text)
{
    if (text == hintText)
        return false;
    hintText = text;
    return true;
}

void BrowserSavePanel::setCounterColours (juce::Colour normal, juce::Colour warning)
{
    normalCounter = normal;
    warningCounter = warning;
}

void BrowserSavePanel::updateTagCounter()
{
    const auto count = splitTags (tagsEditor.getText()).size();
    tagCounter.setText (juce::String (count) + " / " + juce::String (maxTagsPerPreset), juce::dontSendNotification);
    tagCounter.setColour (juce::Label::textColourId, count > maxTagsPerPreset ? warningCounter : normalCounter);
}

void BrowserSavePanel::updateDescriptionCounter()
{
    const auto left = maxDescriptionCharacters - descriptionEditor.getText().trim().length();
    descriptionCounter.setText (juce::String (left), juce::dontSendNotification);
    descriptionCounter.setColour (juce::Label::textColourId, left < 0 ? warningCounter : normalCounter);
}

void BrowserSavePanel::applyColours()
{
    for (auto* title : { &nameLabel, &descriptionLabel, &tagsLabel })
        title->setColour (juce::Label::textColourId, browserColour (paletteEntry::dimText));
    for (auto* field : { &nameEditor, &descriptionEditor, &tagsEditor })
    {
        field->setColour (juce::TextEditor::backgroundColourId, browserColour (paletteEntry::panelEditorFill));
        field->setColour (juce::TextEditor::outlineColourId, browserColour (paletteEntry::outline));
        field->setColour (juce::TextEditor::focusedOutlineColourId, browserColour (paletteEntry::accent));
        field->setColour (juce::CaretComponent::caretColourId, browserColour (paletteEntry::bright));
    }
    colourOkAndCancel (okButton, cancelButton);

    // The counters' colours depend on the palette too.
    setCounterColours (browserColour (paletteEntry::dimText), browserColour (paletteEntry::accent));
    updateDescriptionCounter();
    updateTagCounter();
}

BrowserWarningPanel::BrowserWarningPanel()
{
    for (auto* button : { &okButton, &cancelButton })
    {
        addAndMakeVisible (button);
        button->setMouseClickGrabsKeyboardFocus (false);
    }
    okButton.setLookAndFeel (&okLook);
    cancelButton.setLookAndFeel (&cancelLook);
}

void BrowserWarningPanel::applyColours() { colourOkAndCancel (okButton, cancelButton); }

void BrowserInlinePanel::visibilityChanged()
{
    if (onVisibilityChanged)
        onVisibilityChanged (isVisible());
}

void BrowserInlinePanel::broughtToFront()
{
    if (onBroughtToFront)
        onBroughtToFront();
}

void placeOkAndCancel (juce::Rectangle<int> row, int buttonWidth, int gap, juce::Button& ok, juce::Button* cancel)
{
    if (cancel != nullptr)
    {
        cancel->setBounds (row.removeFromRight (juce::jmin (row.getWidth(), buttonWidth)));
        row.removeFromRight (juce::jmin (row.getWidth(), gap));
    }
    ok.setBounds (row.removeFromRight (juce::jmin (row.getWidth(), buttonWidth)));
}
