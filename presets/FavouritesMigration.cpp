// The one-time move of favourites that older versions kept as absolute paths (key
// "favoritePresets" of "V19 Zelna_Presets.settings") into the favourites list of bank keys.
// The only code of the product that logs: a migration has no user interface to report to.
#include "presets/FavouritesMigration.h"
#include "presets/Favourites.h"
#include "presets/PresetBank.h"
#include "presets/PresetPaths.h"
#include "processor/GlobalSettings.h"
#include "processor/StringIds.h"

namespace
{
struct MigrationCounts
{
    int total = 0, kept = 0, alreadyStarred = 0, outside = 0, missing = 0;
};

juce::File oldPresetsSettingsFile()
{
    return getSettingsFileFor (getSettingsFolderName(), ids::productName + ids::presetsFileTag);
}

std::unique_ptr<juce::PropertiesFile> openOldPresetsSettings (bool allowSaving)
{
    auto options = getGlobalSettingsOptions();
    options.applicationName = ids::productName + ids::presetsFileTag;
    options.doNotSave = ! allowSaving;
    options.millisecondsBeforeSaving = -1; // saved explicitly or not at all
    return std::make_unique<juce::PropertiesFile> (oldPresetsSettingsFile(), options);
}

// Absolute as the old versions wrote them: "/...", "\\..." or a drive letter "C:...".
bool looksAbsolute (const juce::String& path)
{
    return path.startsWithChar ('/') || path.startsWithChar ('\\') || (path.length() > 1 && path[1] == ':');
}

// Stars one old entry. False when starring failed with a message (the pass stops there).
bool migrateEntry (const juce::String& oldEntry, MigrationCounts& counts, juce::String& message)
{
    if (! looksAbsolute (oldEntry))
    {
        ++counts.outside;
        return true;
    }

    // Old lists may hold either separator. A name holding a backslash has no key anyway.
    const auto path = normalisedAbsolutePath (oldEntry.replaceCharacter ('\\', '/'));
    if (PresetBank::bankKey (path).isEmpty())
    {
        ++counts.outside;
        return true;
    }

    if (pathKind (path) != PathKind::file)
    {
        ++counts.missing;
        return true;
    }

    if (Favourites::isStarred (path))
    {
        ++counts.kept;
        ++counts.alreadyStarred;
        return true;
    }

    // A false result with no message means the toggle took a star away that another instance
    // had set a moment ago: toggle once more.
    bool starred = Favourites::toggleStarred (path, message);
    if (! starred && message.isEmpty())
        starred = Favourites::toggleStarred (path, message);

    if (message.isNotEmpty())
        return false;

    if (starred)
        ++counts.kept;
    return true;
}

void removeOldKey (const juce::String& logName)
{
    if (! oldPresetsSettingsFile().existsAsFile())
        return;

    const auto old = openOldPresetsSettings (true);
    if (! old->containsKey (ids::oldFavoritePresets))
        return;

    old->removeValue (ids::oldFavoritePresets);
    if (! old->save())
        juce::Logger::writeToLog (logName + ": the old favourites key could not be deleted (the marker still stops a "
                                            "second move).");
}
} // namespace

void migrateFavourites()
{
    if (readSettingsInteger (Favourites::openSettings()->getValue (ids::favouritesMigrated, "0")) == 1)
        return;

    const auto oldFile = oldPresetsSettingsFile();
    if (! oldFile.existsAsFile())
        return;

    juce::StringArray oldEntries;
    {
        const auto old = openOldPresetsSettings (false);
        if (! old->containsKey (ids::oldFavoritePresets))
            return;
        oldEntries = Favourites::parseStoredList (old->getValue (ids::oldFavoritePresets));
    }

    MigrationCounts counts;
    counts.total = oldEntries.size();
    juce::String message;

    const auto logName = ids::productName + " favourites migration";

    for (const auto& entry : oldEntries)
        if (! migrateEntry (entry, counts, message))
        {
            juce::Logger::writeToLog (logName + " stopped after " + juce::String (counts.kept) + " kept: " + message);
            return;
        }

    {
        const auto settings = Favourites::openSettings();
        settings->setValue (ids::favouritesMigrated, 1);
        if (! saveSettingsNow (*settings))
        {
            juce::Logger::writeToLog (logName + ": the marker could not be written, so the pass runs again at the "
                                                "next start (it stars nothing twice).");
            return;
        }
    }

    const auto oldName = oldFile.existsAsFile() ? oldFile.getFileName() : juce::String ("(no old file)");
    juce::Logger::writeToLog (logName + ": " + juce::String (counts.total) + " in " + oldName + ", "
                              + juce::String (counts.kept) + " kept (" + juce::String (counts.alreadyStarred)
                              + " already starred), " + juce::String (counts.outside + counts.missing) + " dropped ("
                              + juce::String (counts.outside) + " outside the bank, " + juce::String (counts.missing)
                              + " file missing).");

    removeOldKey (logName);
}
