#include "browser/QMBankBrowser.h"

#include "presets/AtomicXmlFile.h"
#include "presets/DefaultPreset.h"
#include "presets/DisplayText.h"
#include "presets/Favourites.h"
#include "presets/NamingRules.h"
#include "presets/PresetFile.h"
#include "presets/PresetPaths.h"
#include "presets/SavePlan.h"

// SAVE, SAVE AS and the start-up Default.

namespace
{
const juce::String defaultNote { "Loaded on every new instance of V19." };

// A SAVE over a root preset whose name begins with "Default" writes a new file beside the
// start-up Default, which a user may have meant to change: say that it was not.
bool savedBesideTheDefault (const SavePlan& plan, bool isSaveAs)
{
    if (isSaveAs || plan.renameFrom.isNotEmpty())
        return false;

    const juce::File target (plan.target), startup (DefaultPreset::path());
    return target != startup && target.getParentDirectory() == startup.getParentDirectory()
           && presetNameFromPath (plan.target).startsWith ("Default");
}
} // namespace

PresetRef QMBankBrowser::loadedPreset() const
{
    PresetRef loaded;
    loaded.path = processor.getLoadedPresetPath();
    loaded.name = processor.getLoadedPresetName();
    loaded.fileTime = processor.getLoadedPresetTime();
    return loaded;
}

juce::String QMBankBrowser::shownNameOf (const juce::String& path)
{
    return sanitiseDisplayText (presetNameFromPath (path));
}

void QMBankBrowser::fillFieldsFromFile (const PresetSnapshot* preset)
{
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

    savePanel.descriptionEditor.setText (fieldsFromFile.shownNote, false);
    savePanel.tagsEditor.setText (fieldsFromFile.shownTags, false);
}

juce::String QMBankBrowser::descriptionToWrite() const
{
    const auto typed = savePanel.descriptionEditor.getText();
    return typed == fieldsFromFile.shownNote ? fieldsFromFile.note : typed;
}

juce::String QMBankBrowser::tagsTextToWrite() const
{
    const auto typed = savePanel.tagsEditor.getText();
    return typed == fieldsFromFile.shownTags ? joinTags (fieldsFromFile.tags) : typed;
}

void QMBankBrowser::fixNameField (const juce::String& title)
{
    auto& name = savePanel.nameEditor;
    name.setReadOnly (true);
    name.setColour (juce::TextEditor::textColourId, savePanel.dimmedTextColour);
    name.applyColourToAllText (savePanel.dimmedTextColour);
    savePanel.nameLabel.setText (title, juce::dontSendNotification);
}

void QMBankBrowser::showSavePanelFocusing (juce::Component& field)
{
    savePanel.updateDescriptionCounter();
    savePanel.updateTagCounter();
    savePanel.setVisible (true);
    savePanel.toFront (false);
    if (savePanel.isShowing())
        field.grabKeyboardFocus();
}

//==============================================================================================

void QMBankBrowser::openSavePanel (bool isSaveAs)
{
    if (isSaveAs && ! view.isFolderView())
    {
        showStatus ("Pick a folder on the left to save into; " + categoryTitle()
                    + " is a view, not a folder. SAVE (overwrite the loaded preset) still works from here.");
        return;
    }

    setSavePanelNameLabel();

    if (! isSaveAs)
    {
        if (loadedPreset().path.isEmpty())
        {
            showStatus ("Nothing loaded to overwrite. Use SAVE AS (or load a preset first).");
            return;
        }

        const auto loadedPath = loadedPreset().path;
        if (loadedPath.isEmpty() || pathKind (loadedPath) != PathKind::file)
        {
            showStatus (PresetBank::loadedPresetGoneText (loadedPath));
            return;
        }
    }

    savePanel.setNameLabel ({});
    savePanel.modeToggle.setToggleState (false, juce::dontSendNotification);

    if (isSaveAs)
    {
        savePanel.nameEditor.clear();
        fillFieldsFromFile (nullptr);
    }
    else
    {
        fixNameField ("NAME (fixed - a different name is SAVE AS or RENAME)");
        fillSaveNameFromLoaded();

        PresetSnapshot stored;
        fillFieldsFromFile (PresetFile::read (loadedPreset().path, stored) ? &stored : nullptr);
    }

    savePanel.okButton.onClick = [this, isSaveAs] { saveOverLoaded (isSaveAs); };
    showSavePanelFocusing (isSaveAs ? static_cast<juce::Component&> (savePanel.nameEditor)
                                    : static_cast<juce::Component&> (savePanel.descriptionEditor));
}

void QMBankBrowser::fillSaveNameFromLoaded()
{
    const auto name = withModeLabelSuffix (presetNameFromPath (loadedPreset().path), false, 0);
    savePanel.nameEditor.setText (sanitiseDisplayText (name), false);
}

void QMBankBrowser::saveOverLoaded (bool isSaveAs)
{
    // SAVE keeps the loaded file's own name; the field only shows it.
    const auto name = isSaveAs ? savePanel.nameEditor.getText().trim() : presetNameFromPath (loadedPreset().path);

    if (isSaveAs)
        if (const auto problem = validatePresetName (name); problem.isNotEmpty())
        {
            showStatus (capitaliseFirstLetter (problem));
            return;
        }

    if (name.isEmpty())
    {
        closeSavePanel();
        showStatus ("There is nothing loaded to overwrite any more (the host restored this session's state). Use SAVE AS.");
        return;
    }

    if (! checkDescriptionOrReport (savePanel.descriptionEditor.getText())
        || ! checkTagsOrReport (savePanel.tagsEditor.getText()))
        return;

    commitSave (name, descriptionToWrite(), tagsTextToWrite(), isSaveAs);
}

void QMBankBrowser::commitSave (const juce::String& name, const juce::String& description,
                                const juce::String& tagsText, bool isSaveAs)
{
    auto preset = processor.makePresetFromCurrentState (name, description);
    preset.tags = splitTags (tagsText);

    const auto loaded = loadedPreset();
    const auto plan = PresetBank::checkSaveOver (loaded.path, loaded.fileTime, view.currentFolderPath(),
                                                 isSaveAs, preset.name);
    // Texts from the rules quote names taken from files: shown cleaned.
    if (plan.message.isNotEmpty())
    {
        showStatus (sanitiseDisplayText (plan.message));
        return;
    }

    juce::String favouritesError;

    if (plan.renameFrom.isNotEmpty() && plan.renameFrom != plan.target)
    {
        // The settings go into the loaded file first; the rename then gives it the new name.
        if (! PresetFile::write (plan.renameFrom, preset, nullptr, false))
        {
            const auto locked = checkWritableTarget (plan.renameFrom);
            showStatus (locked.isNotEmpty() ? sanitiseDisplayText (locked) : "Could not write that file. Nothing was changed.");
            return;
        }

        if (! renameFileSafely (plan.renameFrom, plan.target))
        {
            const auto oldName = presetNameFromPath (plan.renameFrom);
            processor.setLoadedPreset (plan.renameFrom, oldName);
            view.setHeaderName (oldName);
            closeSavePanel();
            refreshAll();
            if (onPresetLoaded)
                onPresetLoaded (view.headerName());
            showStatus ("Saved, but could not rename the file to \"" + sanitiseDisplayText (preset.name)
                        + "\" (something took that name, or permissions). The name will follow on the next save.");
            return;
        }

        Favourites::rePoint (plan.renameFrom, plan.target, favouritesError);
        processor.replaceSlotPresetPath (plan.renameFrom, plan.target, preset.name, 0, 0);
        forgetFile (plan.renameFrom);
    }
    // SAVE AS puts the new file in place only where nothing has appeared since the check.
    else if (! PresetFile::write (plan.target, preset, nullptr, isSaveAs))
    {
        if (isSaveAs)
        {
            const auto current = loadedPreset();
            const auto recheck = PresetBank::checkSaveOver (current.path, current.fileTime,
                                                            view.currentFolderPath(), isSaveAs,
                                                            preset.name);
            if (recheck.message.isNotEmpty())
            {
                showStatus (sanitiseDisplayText (recheck.message));
                return;
            }
        }

        const auto locked = checkWritableTarget (plan.target);
        showStatus (locked.isNotEmpty() ? sanitiseDisplayText (locked) : "Could not write that file.");
        return;
    }

    processor.clearBackPoint();
    processor.setLoadedPreset (plan.target, preset.name);
    view.setHeaderName (preset.name);
    closeSavePanel();
    refreshAll();
    revealPath (plan.target);
    if (onPresetLoaded)
        onPresetLoaded (view.headerName());

    auto status = "Saved " + sanitiseDisplayText (preset.name);
    if (savedBesideTheDefault (plan, isSaveAs))
        status << " - your startup Default is kept unchanged";
    if (favouritesError.isNotEmpty())
        status << " Its star DID NOT FOLLOW the new name: the favorites list could not be saved.";
    showStatus (status);
}

void QMBankBrowser::saveAsStartupDefault()
{
    auto preset = processor.makePresetFromCurrentState ("Default", defaultNote);
    const auto path = DefaultPreset::path();

    // A Default keeps the description and tags its user gave it.
    if (PresetSnapshot existing; PresetFile::read (path, existing))
    {
        preset.tags = existing.tags;
        if (existing.note.trim().isNotEmpty())
            preset.note = existing.note;
    }

    if (! PresetFile::write (path, preset, processor.getAudioProcessor(), false))
    {
        const auto locked = checkWritableTarget (path);
        showStatus (locked.isNotEmpty() ? sanitiseDisplayText (locked) : "Could not write the startup default.");
        return;
    }

    processor.clearBackPoint();

    const auto loaded = loadedPreset();
    if (loaded.path.isNotEmpty() && juce::File (loaded.path) == juce::File (path))
        processor.setLoadedPreset (loaded.path, loaded.name); // takes the new file time

    refreshAll();
    showFolder (0);
    clearSearch();
    folderList.selectRow (2);
    if (const auto row = view.shownPresetPaths().indexOf (path); row >= 0)
        presetList.selectRow (row);

    showStatus ("Saved as the startup default (in the bank root); every new insert of V19 starts here. "
                "Save over it again to change it.");
}
