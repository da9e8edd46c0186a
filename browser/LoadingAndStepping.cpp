#include "browser/LoadingAndStepping.h"

#include "browser/QMBankBrowser.h"

#include <cwctype>

#include "browser/OperationTexts.h"
#include "browser/PresetWalk.h"
#include "presets/BankListing.h"
#include "presets/DefaultPreset.h"
#include "presets/DisplayText.h"
#include "presets/PresetFile.h"
#include "presets/PresetPaths.h"
#include "platform/FileInfo.h"

// Loading a preset row and stepping to the previous or next preset. Message thread.

namespace
{
bool isReadable (const juce::String& path)
{
    PresetSnapshot scratch;
    return PresetFile::read (path, scratch);
}

juce::String displayNameOf (const juce::String& path) { return sanitiseDisplayText (presetNameFromPath (path)); }

juce::String withoutTrailing (juce::String text, const juce::String& characters)
{
    while (text.isNotEmpty() && characters.containsChar (text.getLastCharacter()))
        text = text.dropLastCharacters (1);
    return text;
}

} // namespace

juce::String fitTextToSentence (const juce::String& text, const std::function<bool (const juce::String&)>& fits)
{
    if (! fits || text.isEmpty() || fits (text))
        return text;

    juce::String best;
    const auto length = text.length();
    for (int k = 1; k <= length; ++k)
    {
        const auto c = text[k - 1];
        if ((c == '.' || c == '!' || c == '?') && (k == length || std::iswspace ((wint_t) text[k])))
        {
            const auto candidate = text.substring (0, k).trimEnd();
            if (! fits (candidate))
                break;
            best = candidate;
        }
    }
    if (best.isNotEmpty())
        return best;

    const auto words = juce::StringArray::fromTokens (text, " ", {});
    juce::String accumulated, firstWord;
    for (const auto& word : words)
    {
        if (word.isEmpty())
            continue;
        if (firstWord.isEmpty())
            firstWord = word;
        const auto candidate = accumulated.isEmpty() ? word : accumulated + " " + word;
        if (! fits (withoutTrailing (candidate, ",;:")))
            break;
        accumulated = candidate;
    }

    const auto result = withoutTrailing (accumulated, ",;:");
    return result.isNotEmpty() ? result : firstWord;
}

juce::String loadFailureText (const juce::String& path, const juce::String& what)
{
    if (path.isNotEmpty() && pathKind (path) == PathKind::file)
        return "Could not read that file.";
    return "Moved or vanished; " + what + ".";
}

juce::int64 fileModificationTimeMs (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? platform::modificationTimeMs (juce::File (path)) : 0;
}

juce::String skipNotice (const juce::String& path)
{
    return "Skipped \"" + displayNameOf (path) + "\". " + loadFailureText (path, "nothing loaded from it");
}

void QMBankBrowser::loadRow (int row, bool closeAfter)
{
    if (! view.isListedRow (row))
        return;

    const auto path = view.shownPath (row);
    const auto fileTime = fileModificationTimeMs (path); // before reading: a later change counts as one

    PresetSnapshot preset;
    if (! PresetFile::read (path, preset))
    {
        showStatus (loadFailureText (path, "nothing loaded"));
        return;
    }

    view.setHeaderName (presetNameFromPath (path));
    processor.captureBackPoint();
    processor.applyPresetWithDefaults (preset, view.headerName());
    processor.setLoadedPresetIdentity (path, view.headerName(), fileTime);

    if (savePanel.isVisible())
        closeSavePanel();

    presetList().selectRow (row);
    updateNeighbours (row);

    if (onPresetLoaded)
        onPresetLoaded (view.headerName());

    const auto note = sanitiseDisplayText (preset.note);
    if (onStatus && note.isNotEmpty())
        onStatus (fitTextToSentence (note, fitsStatusLine));

    if (closeAfter)
        setOpen (false);
}

juce::String QMBankBrowser::noSelectionText() const
{
    return view.shownPresetPaths().isEmpty() ? "No preset here to load." : "Select a preset first.";
}

juce::String QMBankBrowser::walkContextKey() const
{
    if (view.isFavouritesView())
        return "*";
    if (view.isSearchView())
        return "?" + searchBox().getText();
    return "walk";
}

bool QMBankBrowser::isDefaultPresetPath (const juce::String& path) const
{
    const auto defaultPath = DefaultPreset::path();
    return defaultPath.isNotEmpty() && samePath (path, defaultPath);
}

juce::StringArray QMBankBrowser::allPresetsInOrder() { return walk.allPresetsInOrder (view.folderPaths()); }

void QMBankBrowser::updateNeighbours (int row) { walk.followRow (view, row, walkContextKey()); }

void QMBankBrowser::step (int direction)
{
    // A closed browser keeps its lists in step on its own: the bank order's cache follows the
    // folder fingerprint in allPresetsInOrder, the shown folder here.
    if (! isVisible() && walk.foldersChangedSinceListed (view.folderPaths()))
        refreshAll();

    const auto loadedPath = processor.getLoadedPresetPath();
    const bool loadedExists = loadedPath.isNotEmpty() && pathKind (loadedPath) == PathKind::file;

    if (! isVisible() && view.isFolderView() && loadedExists && firstSamePath (view.shownPresetPaths(), loadedPath) < 0)
        selectFolderOf (loadedPath);

    if (view.isFolderView())
    {
        stepWholeBank (direction);
        return;
    }

    if (view.shownPresetPaths().isEmpty())
    {
        showStatus (categoryTitle() + " is empty. Pick a folder.");
        return;
    }

    const auto n = view.shownPresetPaths().size();
    int cur = lastSamePath (view.shownPresetPaths(), loadedPath);
    if (const auto name = sanitiseDisplayText (view.headerName()); cur < 0 && name.isNotEmpty())
        for (int i = n; --i >= 0 && cur < 0;)
            if (displayNameOf (view.shownPath (i)) == name
                && (loadedPath.isEmpty() || samePath (parentOf (view.shownPath (i)), parentOf (loadedPath))))
                cur = i;

    if (cur >= 0)
        updateNeighbours (cur);

    const auto paths = view.shownPresetPaths();
    walkAndReport (
        walk.firstTarget (cur, direction, paths, true, walkContextKey()), cur, direction, paths,
        [this] (int row) {
            loadRow (row, false);
            return true;
        },
        "No other preset here can be read.");
}

void QMBankBrowser::stepWholeBank (int direction)
{
    auto all = allPresetsInOrder();
    const auto n = all.size();

    if (n == 0)
    {
        showStatus ("The bank has no presets.");
        return;
    }
    if (n == 1)
    {
        showStatus (isDefaultPresetPath (all[0]) ? "Only the Default is in the bank." : "No other preset in the bank.");
        return;
    }

    const auto loadedPath = processor.getLoadedPresetPath();
    const auto name = sanitiseDisplayText (view.headerName());

    int cur = -1;
    if (loadedPath.isNotEmpty())
        cur = firstSamePath (all, loadedPath);
    if (cur < 0 && name.isNotEmpty())
    {
        const auto sameName = [&] (int i) { return displayNameOf (all[i]) == name; };
        if (loadedPath.isNotEmpty())
        {
            const auto folder = parentOf (loadedPath);
            for (int i = 0; i < n && cur < 0; ++i)
                if (samePath (parentOf (all[i]), folder) && sameName (i))
                    cur = i;
        }
        else
        {
            for (int i = 0; i < n && cur < 0; ++i)
                if (sameName (i) && firstSamePath (view.shownPresetPaths(), all[i]) >= 0)
                    cur = i;
            for (int i = 0; i < n && cur < 0; ++i)
                if (sameName (i))
                    cur = i;
        }
    }

    walkAndReport (
        walk.firstTarget (cur, direction, all, false, walkContextKey()), cur, direction, all,
        [this, &all] (int i) {
            const auto row = selectFolderOf (all[i]) ? firstSamePath (view.shownPresetPaths(), all[i]) : -1;
            if (row < 0)
                return false;
            const auto* const before = walk.walkOrder();
            walk.setWalkOrder (&all);
            loadRow (row, false);
            walk.setWalkOrder (before);
            return true;
        },
        "No other preset in the bank can be read.");
}

void QMBankBrowser::walkAndReport (int target, int cur, int direction, const juce::StringArray& list,
                                   const std::function<bool (int)>& load, const juce::String& noneReadable)
{
    const auto n = list.size();
    const auto d = direction < 0 ? -1 : 1;
    juce::String lastSkipped;

    for (int i = 0; i < n; ++i)
    {
        if (target < 0)
            target = n - 1;
        else if (target >= n)
            target = 0;
        if (target == cur)
            break;

        if (isReadable (list[target]))
        {
            // The walk ends at the first readable preset, whether or not it could be loaded.
            if (load (target) && lastSkipped.isNotEmpty())
                showStatus (skipNotice (lastSkipped));
            return;
        }
        lastSkipped = list[target];
        target += d;
    }

    showStatus (lastSkipped.isNotEmpty() ? skipNotice (lastSkipped) + " " + noneReadable : noneReadable);
}
