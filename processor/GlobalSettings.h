#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>

// The per-user global settings file, "V19 Zelna_Globals.settings" in
// ~/.config/Quenmar/V19 Zelna/Settings/ (JUCE's PropertiesFile XML form), and the settings
// files that older versions left one and two folders higher. The file is never kept open:
// every user opens it, reads or writes, saves at once and drops it. JUCE writes a new file
// next to the old one and renames it into place, so a failed save leaves the old file.

// Process-wide switches, 0 or 1, read from the file by the first processor of the process.
// Any thread reads them without a lock; only `storeGlobalUiSwitch` changes them later.
inline std::atomic<int> tooltipsOn { 0 };
inline std::atomic<int> wheelOn { 1 };

// Options of one of the product's settings files, "V19 Zelna<fileTag>.settings" in the
// settings folder, in JUCE's XML form.
juce::PropertiesFile::Options makeSettingsOptions (const juce::String& fileTag, int millisecondsBeforeSaving);

// Options of the global settings file. Build them fresh for every open.
juce::PropertiesFile::Options getGlobalSettingsOptions();

// "<application-data>/<folderName>/<applicationName>.settings". JUCE's own default folder on
// Linux is the home folder itself, so the path is built here from the application-data folder.
juce::File getSettingsFileFor (const juce::String& folderName, const juce::String& applicationName);

// "Quenmar/V19 Zelna/Settings", the folder name of every current settings file.
juce::String getSettingsFolderName();

juce::File getGlobalSettingsFile();

// A fresh PropertiesFile on the global settings file; a missing or unreadable file reads as
// empty. Drop it as soon as the read or write is done.
std::unique_ptr<juce::PropertiesFile> openGlobalSettings();

// Writes a settings file now when it has unsaved changes, holding the file's lock. False when
// the write failed (the values stay in the object).
bool saveSettingsNow (juce::PropertiesFile&);

// A stored integer as platform::readSaturatingInteger reads it, no digits reading as 0.
int readSettingsInteger (const juce::String& text) noexcept;

// Opens the global settings file, reads `key` as an integer (`defaultValue` when absent) and
// closes the file.
int readGlobalSettingsInteger (const juce::String& key, int defaultValue);

// Moves the product's settings files ("V19 Zelna_*.settings") from Quenmar/V19 Zelna and
// Quenmar into the Settings folder. A file already present there wins; failures are ignored.
void migrateSettingsFiles();

// Reads "tooltip_on" (default 0) and "wheel_on" (default 1) into the two switches; a value
// other than 0 or 1 gives the default.
void loadGlobalUiSettings();

// Sets one of the switches and stores it under `key` at once. False when the file could not
// be saved (the switch keeps its new value for this process).
bool storeGlobalUiSwitch (std::atomic<int>& uiSwitch, const juce::String& key, bool on);
