#include "editor/EditorPrefs.h"
#include "processor/GlobalSettings.h"
#include "processor/StringIds.h"

#include <cmath>

namespace EditorPrefs
{
namespace
{
constexpr int settingsSaveDelayMs = 3000;

float readFinite (const juce::PropertiesFile& prefs, const juce::String& key, float fallback)
{
    const auto value = (float) prefs.getDoubleValue (key, (double) fallback);
    return std::isfinite (value) ? value : fallback;
}
} // namespace

juce::PropertiesFile::Options getOptions() { return makeSettingsOptions (ids::preferencesFileTag, settingsSaveDelayMs); }

juce::File getFile()
{
    const auto options = getOptions();
    return getSettingsFileFor (options.folderName, options.applicationName);
}

void open (std::unique_ptr<juce::PropertiesFile>& prefs)
{
    prefs = std::make_unique<juce::PropertiesFile> (getFile(), getOptions());
}

bool isGreenTheme (const juce::PropertiesFile& prefs)
{
    // The saturating reader, so that a huge stored number does not wrap round to 1.
    return readSettingsInteger (prefs.getValue (themeKey, "0")) == 1;
}

float getIntensityOffset (const juce::PropertiesFile& prefs)
{
    return readFinite (prefs, intensityOffsetKey, defaultIntensityOffset);
}

float getSkyTau (const juce::PropertiesFile& prefs) { return readFinite (prefs, skyTauKey, defaultSkyTau); }

void setTheme (juce::PropertiesFile& prefs, PhosphorThemeType type)
{
    prefs.setValue (themeKey, type == PhosphorThemeType::green ? 1 : 0);
    save (prefs);
}

void setIntensityOffset (juce::PropertiesFile& prefs, float offset)
{
    const auto stored = std::isfinite (offset) ? juce::jlimit (-1.0f, 1.0f, offset) : defaultIntensityOffset;
    prefs.setValue (intensityOffsetKey, (double) stored);
    save (prefs);
}

bool save (juce::PropertiesFile& prefs)
{
    return saveSettingsNow (prefs);
}
} // namespace EditorPrefs
