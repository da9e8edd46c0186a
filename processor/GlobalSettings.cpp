#include "processor/GlobalSettings.h"
#include "platform/IntegerText.h"
#include "platform/SafeRename.h"
#include "processor/StringIds.h"

namespace
{
juce::String productFolderName() { return ids::manufacturerName + "/" + ids::productName; }

juce::String presetsSettingsName() { return ids::productName + ids::presetsFileTag; }

int readGlobalSwitch (const juce::String& key, int defaultValue)
{
    const auto value = readGlobalSettingsInteger (key, defaultValue);
    return value == 0 || value == 1 ? value : defaultValue;
}
} // namespace

juce::String getSettingsFolderName()
{
    return productFolderName() + "/" + ids::settingsFolderName;
}

juce::PropertiesFile::Options makeSettingsOptions (const juce::String& fileTag, int millisecondsBeforeSaving)
{
    juce::PropertiesFile::Options options;
    options.applicationName = ids::productName + fileTag;
    options.filenameSuffix = ids::settingsFileSuffix;
    options.folderName = getSettingsFolderName();
    options.osxLibrarySubFolder = ids::macSettingsSubFolder;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = millisecondsBeforeSaving;
    options.processLock = nullptr;
    return options;
}

juce::PropertiesFile::Options getGlobalSettingsOptions() { return makeSettingsOptions (ids::globalsFileTag, 200); }

juce::File getSettingsFileFor (const juce::String& folderName, const juce::String& applicationName)
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (folderName)
        .getChildFile (applicationName + "." + ids::settingsFileSuffix);
}

juce::File getGlobalSettingsFile()
{
    const auto options = getGlobalSettingsOptions();
    return getSettingsFileFor (options.folderName, options.applicationName);
}

std::unique_ptr<juce::PropertiesFile> openGlobalSettings()
{
    return std::make_unique<juce::PropertiesFile> (getGlobalSettingsFile(), getGlobalSettingsOptions());
}

bool saveSettingsNow (juce::PropertiesFile& settings)
{
    const juce::ScopedLock lock (settings.getLock());
    return settings.saveIfNeeded();
}

int readSettingsInteger (const juce::String& text) noexcept
{
    return platform::readSaturatingInteger (text, 0);
}

int readGlobalSettingsInteger (const juce::String& key, int defaultValue)
{
    const auto settings = openGlobalSettings();
    return settings->containsKey (key) ? readSettingsInteger (settings->getValue (key)) : defaultValue;
}

void migrateSettingsFiles()
{
    const auto destination = getSettingsFileFor (getSettingsFolderName(), presetsSettingsName()).getParentDirectory();
    const auto wildcard = ids::productName + "_*." + ids::settingsFileSuffix;

    for (const auto& oldFolderName : { productFolderName(), ids::manufacturerName })
    {
        const auto oldFolder = getSettingsFileFor (oldFolderName, presetsSettingsName()).getParentDirectory();

        if (oldFolder == destination || ! oldFolder.isDirectory())
            continue;

        const auto files = oldFolder.findChildFiles (juce::File::findFiles, false, wildcard, juce::File::FollowSymlinks::yes);

        if (files.isEmpty())
            continue;

        if (! destination.isDirectory())
            destination.createDirectory();

        for (const auto& file : files)
        {
            const auto target = destination.getChildFile (file.getFileName());

            // An existing file wins: the rename never replaces, and a refused move leaves the old
            // file where it was.
            platform::renameNoReplace (file, target);
        }
    }
}

void loadGlobalUiSettings()
{
    tooltipsOn.exchange (readGlobalSwitch (ids::tooltipOn, 0));
    wheelOn.exchange (readGlobalSwitch (ids::wheelOn, 1));
}

bool storeGlobalUiSwitch (std::atomic<int>& uiSwitch, const juce::String& key, bool on)
{
    const int value = on ? 1 : 0;
    uiSwitch.exchange (value);

    const auto settings = openGlobalSettings();
    settings->setValue (key, value);
    return saveSettingsNow (*settings);
}
