/*
 * Switches the browser between the save panel and the warning panel, and keeps what belongs to an
 * open panel: its mode, the folders it acts on and the texts read from a file. An opener runs
 * reset() first, then sets a mode and fills the fields, and ends with showFocusing(). When the
 * fields are read back, untouched text yields the stored value, not the cleaned one on display.
 */
#include "browser/SavePanelForm.h"

#include "presets/DisplayText.h"
#include "presets/NamingRules.h"

SavePanelForm::SavePanelForm (juce::Component& browserComponent, BrowserSavePanel& savePanel, BrowserWarningPanel& warningPanel)
    : browser (browserComponent), save (savePanel), warning (warningPanel)
{
}

void SavePanelForm::reset()
{
    // Must come before the panels are hidden, since hiding a component that holds the focus moves
    // the focus elsewhere.
    rememberFocusedChild();
    warning.setVisible (false);
    save.setVisible (false);

    renamePresetMode = editDescriptionMode = folderPanelMode = false;
    renamedFolder.clear();
    parentOfNewFolder.clear();

    save.nameEditor.setReadOnly (false);
    save.nameEditor.removeColour (juce::TextEditor::textColourId);
    // A TextEditor keeps a colour per stretch of text, so text dimmed by fixNameField() stays
    // dimmed unless it is recoloured too.
    save.nameEditor.applyColourToAllText (save.nameEditor.findColour (juce::TextEditor::textColourId));
    save.nameLabel.setText ("NAME", juce::dontSendNotification);

    for (auto* c : std::initializer_list<juce::Component*> { &save.descriptionLabel, &save.descriptionEditor,
                                                             &save.descriptionCounter, &save.tagsLabel, &save.tagsEditor,
                                                             &save.tagCounter })
        c->setVisible (true);
    save.tagsEditor.clear();
    save.updateTagCounter();

    save.modeToggle.setVisible (false);
    save.modeToggle.onClick = nullptr;

    save.setNameLabel ({});
    save.okButton.onClick = nullptr;
}

void SavePanelForm::close()
{
    save.setVisible (false);
    renamePresetMode = editDescriptionMode = folderPanelMode = false;
}

void SavePanelForm::fillFieldsFromFile (const PresetSnapshot* preset)
{
    // reset() does not touch this record, so a null preset is what clears the texts of an earlier
    // file.
    fieldsFromFile = {};
    if (preset != nullptr)
    {
        fieldsFromFile.note = describeSavedMode (preset->note, false, 0);
        fieldsFromFile.tags = splitTags (preset->tags.joinIntoString (","));

        juce::StringArray shownTags;
        for (const auto& tag : fieldsFromFile.tags)
            shownTags.add (sanitiseDisplayText (tag));
        fieldsFromFile.shownNote = sanitiseDisplayText (fieldsFromFile.note);
        fieldsFromFile.shownTags = joinTags (shownTags);
    }

    save.descriptionEditor.setText (fieldsFromFile.shownNote, false);
    save.tagsEditor.setText (fieldsFromFile.shownTags, false);
}

juce::String SavePanelForm::descriptionToWrite() const
{
    const auto typed = save.descriptionEditor.getText();
    // If the file holds A and the field was filled with its cleaned form B, a field still reading
    // B writes A, and one edited to C writes C.
    return typed == fieldsFromFile.shownNote ? fieldsFromFile.note : typed;
}

juce::String SavePanelForm::tagsTextToWrite() const
{
    const auto typed = save.tagsEditor.getText();
    return typed == fieldsFromFile.shownTags ? joinTags (fieldsFromFile.tags) : typed;
}

void SavePanelForm::fixNameField (const juce::String& title)
{
    auto& name = save.nameEditor;
    name.setReadOnly (true);
    name.setColour (juce::TextEditor::textColourId, save.dimmedTextColour);
    name.applyColourToAllText (save.dimmedTextColour);
    save.nameLabel.setText (title, juce::dontSendNotification);
}

void SavePanelForm::showFocusing (juce::Component& field)
{
    save.updateDescriptionCounter();
    save.updateTagCounter();
    save.setVisible (true);
    save.toFront (false);
    // JUCE gives the keyboard focus only to a component that is on screen.
    if (save.isShowing())
        field.grabKeyboardFocus();
}

void SavePanelForm::askToConfirm (const juce::String& text, std::function<void()> onConfirm)
{
    rememberFocusedChild();
    // Unlike close(), this keeps the modes, so onConfirm can still ask which operation it belongs
    // to.
    save.setVisible (false);

    warning.setOkOnly (false);
    warning.resized();
    warning.setText (text);
    warning.okButton.onClick = [this, confirm = std::move (onConfirm)] {
        // The action may open another question, which replaces this handler: keep a copy.
        const auto action = confirm;
        // Hidden before the action runs, so that a second question opened by the action stays
        // visible.
        warning.setVisible (false);
        if (action)
            action();
    };
    warning.cancelButton.onClick = [this] { warning.setVisible (false); };
    warning.setVisible (true);
    warning.repaint();
    warning.toFront (true); // the keyboard goes to the question
}

void SavePanelForm::rememberFocusedChild()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    // Focus inside either panel is ignored, so a question asked from the save panel keeps the
    // child remembered earlier.
    if (focused == nullptr || ! browser.isParentOf (focused) || save.isParentOf (focused) || warning.isParentOf (focused)
        || focused == &save || focused == &warning)
        return;

    focusBefore = focused;
}
