#include "browser/BrowserPanels.h"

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
}

BrowserWarningPanel::BrowserWarningPanel()
{
    addAndMakeVisible (okButton);
    addAndMakeVisible (cancelButton);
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
