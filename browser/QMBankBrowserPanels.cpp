#include "browser/QMBankBrowser.h"

#include "platform/FileInfo.h"
#include "presets/NamingRules.h"

// The services the bank operations share for the save and warning panels.

void QMBankBrowser::setSavePanelNameLabel()
{
    rememberFocusedChild();
    warningPanel.setVisible (false);
    savePanel.setVisible (false);

    renamePresetMode = editDescriptionMode = folderPanelMode = false;
    folderBeingRenamed.clear();
    newFolderParent.clear();

    savePanel.nameEditor.setReadOnly (false);
    savePanel.nameEditor.removeColour (juce::TextEditor::textColourId);
    savePanel.nameEditor.applyColourToAllText (savePanel.nameEditor.findColour (juce::TextEditor::textColourId));
    savePanel.nameLabel.setText ("NAME", juce::dontSendNotification);

    for (auto* c : std::initializer_list<juce::Component*> { &savePanel.descriptionLabel, &savePanel.descriptionEditor,
                                                             &savePanel.descriptionCounter, &savePanel.tagsLabel,
                                                             &savePanel.tagsEditor, &savePanel.tagCounter })
        c->setVisible (true);
    savePanel.tagsEditor.clear();
    savePanel.updateTagCounter();

    savePanel.modeToggle.setVisible (false);
    savePanel.modeToggle.onClick = nullptr;

    savePanel.setNameLabel ({});
    savePanel.okButton.onClick = nullptr;
}

void QMBankBrowser::askToConfirm (const juce::String& text, std::function<void()> onConfirm)
{
    rememberFocusedChild();
    savePanel.setVisible (false);

    warningPanel.okOnly = false;
    warningPanel.resized();
    warningPanel.text = text;
    warningPanel.okButton.onClick = [this, confirm = std::move (onConfirm)] {
        // The action may open another question, which replaces this handler: keep a copy.
        const auto action = confirm;
        warningPanel.setVisible (false);
        if (action)
            action();
    };
    warningPanel.cancelButton.onClick = [this] { warningPanel.setVisible (false); };
    warningPanel.setVisible (true);
    warningPanel.repaint();
    warningPanel.toFront (true); // the keyboard goes to the question
}

void QMBankBrowser::rememberFocusedChild()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == nullptr || ! isParentOf (focused) || savePanel.isParentOf (focused)
        || warningPanel.isParentOf (focused) || focused == &savePanel || focused == &warningPanel)
        return;

    focusBeforePanel = focused;
}

bool QMBankBrowser::acceptedOrReported (const juce::String& refusal)
{
    if (refusal.isNotEmpty())
        showStatus (capitaliseFirstLetter (refusal));
    return refusal.isEmpty();
}

bool QMBankBrowser::checkTagsOrReport (const juce::String& tagsText)
{
    return acceptedOrReported (validateTagList (tagsText));
}

bool QMBankBrowser::checkDescriptionOrReport (const juce::String& text)
{
    return acceptedOrReported (validateDescriptionLength (text));
}

juce::int64 fileModificationTimeMs (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? platform::modificationTimeMs (juce::File (path)) : 0;
}
