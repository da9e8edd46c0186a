#include "browser/BankSaveOperations.h"

#include "browser/BankIndexFeed.h"
#include "browser/BrowserViewState.h"
#include "browser/OperationTexts.h"
#include "browser/SavePanelForm.h"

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

void BankSaveOperations::openSavePanel (bool isSaveAs)
{
    auto& panel = c.form.savePanel();
    if (isSaveAs && ! c.view.isFolderView())
    {
        c.browser.showStatus ("Pick a folder on the left to save into; " + c.view.categoryTitle()
                              + " is a view, not a folder. SAVE (overwrite the loaded preset) still works from here.");
        return;
    }

    c.form.reset();

    if (! isSaveAs)
    {
        if (c.loadedPreset().path.isEmpty())
        {
            c.browser.showStatus ("Nothing loaded to overwrite. Use SAVE AS (or load a preset first).");
            return;
        }

        const auto loadedPath = c.loadedPreset().path;
        if (loadedPath.isEmpty() || pathKind (loadedPath) != PathKind::file)
        {
            c.browser.showStatus (PresetBank::loadedPresetGoneText (loadedPath));
            return;
        }
    }

    panel.setNameLabel ({});
    panel.modeToggle.setToggleState (false, juce::dontSendNotification);

    if (isSaveAs)
    {
        panel.nameEditor.clear();
        c.form.fillFieldsFromFile (nullptr);
    }
    else
    {
        c.form.fixNameField ("NAME (fixed - a different name is SAVE AS or RENAME)");
        fillSaveNameFromLoaded();

        PresetSnapshot stored;
        c.form.fillFieldsFromFile (PresetFile::read (c.loadedPreset().path, stored) ? &stored : nullptr);
    }

    panel.okButton.onClick = [this, isSaveAs] { saveOverLoaded (isSaveAs); };
    c.form.showFocusing (isSaveAs ? static_cast<juce::Component&> (panel.nameEditor)
                                  : static_cast<juce::Component&> (panel.descriptionEditor));
}

void BankSaveOperations::fillSaveNameFromLoaded()
{
    const auto name = withModeLabelSuffix (presetNameFromPath (c.loadedPreset().path), false, 0);
    c.form.savePanel().nameEditor.setText (sanitiseDisplayText (name), false);
}

void BankSaveOperations::saveOverLoaded (bool isSaveAs)
{
    auto& panel = c.form.savePanel();
    // SAVE keeps the loaded file's own name; the field only shows it.
    const auto name = isSaveAs ? panel.nameEditor.getText().trim() : presetNameFromPath (c.loadedPreset().path);

    if (isSaveAs)
        if (const auto problem = validatePresetName (name); problem.isNotEmpty())
        {
            c.browser.showStatus (capitaliseFirstLetter (problem));
            return;
        }

    if (name.isEmpty())
    {
        c.form.close();
        c.browser.showStatus ("There is nothing loaded to overwrite any more (the host restored this session's state). Use SAVE AS.");
        return;
    }

    if (! c.browser.checkDescriptionOrReport (panel.descriptionEditor.getText())
        || ! c.browser.checkTagsOrReport (panel.tagsEditor.getText()))
        return;

    commitSave (name, c.form.descriptionToWrite(), c.form.tagsTextToWrite(), isSaveAs);
}

void BankSaveOperations::commitSave (const juce::String& name, const juce::String& description,
                                     const juce::String& tagsText, bool isSaveAs)
{
    auto preset = c.processor.makePresetFromCurrentState (name, description);
    preset.tags = splitTags (tagsText);

    const auto loaded = c.loadedPreset();
    const auto plan = PresetBank::checkSaveOver (loaded.path, loaded.fileTime, c.view.currentFolderPath(),
                                                 isSaveAs, preset.name);
    // Texts from the rules quote names taken from files: shown cleaned.
    if (plan.message.isNotEmpty())
    {
        c.browser.showStatus (sanitiseDisplayText (plan.message));
        return;
    }

    juce::String favouritesError;

    if (plan.renameFrom.isNotEmpty() && plan.renameFrom != plan.target)
    {
        // The settings go into the loaded file first; the rename then gives it the new name.
        if (! PresetFile::write (plan.renameFrom, preset, nullptr, false))
        {
            const auto locked = checkWritableTarget (plan.renameFrom);
            c.browser.showStatus (locked.isNotEmpty() ? sanitiseDisplayText (locked) : "Could not write that file. Nothing was changed.");
            return;
        }

        if (! renameFileSafely (plan.renameFrom, plan.target))
        {
            const auto oldName = presetNameFromPath (plan.renameFrom);
            c.processor.setLoadedPreset (plan.renameFrom, oldName);
            c.view.setHeaderName (oldName);
            c.form.close();
            c.browser.refreshAll();
            c.browser.tellEditorPresetLoaded();
            c.browser.showStatus ("Saved, but could not rename the file to \"" + sanitiseDisplayText (preset.name)
                                  + "\" (something took that name, or permissions). The name will follow on the next save.");
            return;
        }

        Favourites::rePoint (plan.renameFrom, plan.target, favouritesError);
        c.processor.replaceSlotPresetPath (plan.renameFrom, plan.target, preset.name, 0, 0);
        c.index.forgetFile (plan.renameFrom);
    }
    // SAVE AS puts the new file in place only where nothing has appeared since the check.
    else if (! PresetFile::write (plan.target, preset, nullptr, isSaveAs))
    {
        if (isSaveAs)
        {
            const auto current = c.loadedPreset();
            const auto recheck = PresetBank::checkSaveOver (current.path, current.fileTime,
                                                            c.view.currentFolderPath(), isSaveAs,
                                                            preset.name);
            if (recheck.message.isNotEmpty())
            {
                c.browser.showStatus (sanitiseDisplayText (recheck.message));
                return;
            }
        }

        const auto locked = checkWritableTarget (plan.target);
        c.browser.showStatus (locked.isNotEmpty() ? sanitiseDisplayText (locked) : "Could not write that file.");
        return;
    }

    c.processor.clearBackPoint();
    c.processor.setLoadedPreset (plan.target, preset.name);
    c.view.setHeaderName (preset.name);
    c.form.close();
    c.browser.refreshAll();
    c.browser.revealPath (plan.target);
    c.browser.tellEditorPresetLoaded();

    auto status = "Saved " + sanitiseDisplayText (preset.name);
    if (savedBesideTheDefault (plan, isSaveAs))
        status << " - your startup Default is kept unchanged";
    if (favouritesError.isNotEmpty())
        status << " Its star DID NOT FOLLOW the new name: the favorites list could not be saved.";
    c.browser.showStatus (status);
}

void BankSaveOperations::saveAsStartupDefault()
{
    auto preset = c.processor.makePresetFromCurrentState ("Default", defaultNote);
    const auto path = DefaultPreset::path();

    // A Default keeps the description and tags its user gave it.
    if (PresetSnapshot existing; PresetFile::read (path, existing))
    {
        preset.tags = existing.tags;
        if (existing.note.trim().isNotEmpty())
            preset.note = existing.note;
    }

    if (! PresetFile::write (path, preset, c.processor.getAudioProcessor(), false))
    {
        const auto locked = checkWritableTarget (path);
        c.browser.showStatus (locked.isNotEmpty() ? sanitiseDisplayText (locked) : "Could not write the startup default.");
        return;
    }

    c.processor.clearBackPoint();

    const auto loaded = c.loadedPreset();
    if (loaded.path.isNotEmpty() && juce::File (loaded.path) == juce::File (path))
        c.processor.setLoadedPreset (loaded.path, loaded.name); // takes the new file time

    c.browser.refreshAll();
    c.browser.showFolder (0);
    c.browser.clearSearch();
    c.browser.selectFolderListRow (2);
    if (const auto row = c.view.shownPresetPaths().indexOf (path); row >= 0)
        c.browser.selectPresetRow (row);

    c.browser.showStatus ("Saved as the startup default (in the bank root); every new insert of V19 starts here. "
                          "Save over it again to change it.");
}
