#include "browser/BrowserPanels.h"

#include "presets/NamingRules.h"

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
    if (text == heading)
        return;
    heading = text;
    if (! getLocalBounds().isEmpty())
        resized();
    repaint();
}

void BrowserSavePanel::updateTagCounter()
{
    const auto count = splitTags (tagsEditor.getText()).size();
    tagCounter.setText (juce::String (count) + " / " + juce::String (maxTagsPerPreset), juce::dontSendNotification);
    tagCounter.setColour (juce::Label::textColourId, count > maxTagsPerPreset ? warningCounterColour : normalCounterColour);
}

void BrowserSavePanel::updateDescriptionCounter()
{
    const auto left = maxDescriptionCharacters - descriptionEditor.getText().trim().length();
    descriptionCounter.setText (juce::String (left), juce::dontSendNotification);
    descriptionCounter.setColour (juce::Label::textColourId, left < 0 ? warningCounterColour : normalCounterColour);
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
