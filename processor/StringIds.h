#pragma once

#include <juce_core/juce_core.h>

// The one place for the names that the processor, the engine and the preset bank share:
// parameter IDs, keys of the saved state and of preset files, and the product strings.
// Nothing else spells these as literals.
namespace ids
{
// Parameter IDs
inline const juce::String gain { "qm_v19_gain_s" };
inline const juce::String composure { "qm_v19_composure_s" };
inline const juce::String grip { "qm_v19_grip_s" };
inline const juce::String energy { "qm_v19_energy_s" };
inline const juce::String foresight { "qm_v19_foresight_s" };
inline const juce::String ceiling { "qm_v19_ceiling_s" };
inline const juce::String trim { "qm_v19_trim_s" };
inline const juce::String bypass { "qm_v19_bypass_btn" };
inline const juce::String match { "qm_v19_match_btn" };
inline const juce::String gainReduction { "qm_v19_gainreduction_val" };
inline const juce::String dumpInfo { "qm_v19_dumpinfo_btn" };

// Product strings
inline const juce::String treeType { "V19Zelna" }; // parameter tree, saved-state and preset root tag
inline const juce::String productName { "V19 Zelna" };
inline const juce::String manufacturerName { "Quenmar" };
inline const juce::String presetExtension { ".V19Preset" };
inline const juce::String bankFolderName { "Presets" };    // the bank: <documents>/Quenmar/V19 Zelna/Presets
inline const juce::String defaultPresetName { "Default" }; // the start-up preset in the bank root
inline const juce::String initName { "INIT" };             // the name shown when no preset is loaded

// Saved-state root properties and children
inline const juce::String loadedName { "qm_v19_loadedname" };
inline const juce::String loadedPath { "qm_v19_loadedpath" };
inline const juce::String loadedMtime { "qm_v19_loadedmtime" };
inline const juce::String stateFormat { "qm_v19fmt" };
inline const juce::String presetBaseline { "PresetBaseline" };
inline const juce::String param { "PARAM" };
inline const juce::String extra { "EXTRA" };
inline const juce::String abSlots { "ABSlots" };
inline const juce::String idAttribute { "id" };       // key of a PARAM, EXTRA or baseline entry
inline const juce::String valueAttribute { "value" }; // value of a PARAM or EXTRA entry
inline const juce::String baselineEntry { "V" };      // one value inside "PresetBaseline"
inline const juce::String baselineValueAttribute { "v" };

// EXTRA keys
inline const juce::String windowWidth { "qm_v19_wwidth" };
inline const juce::String presetName { "qm_v19_presetname" };
inline const juce::String presetNote { "qm_v19_presetnote" };
inline const juce::String presetTags { "qm_v19_presettags" };
inline const juce::String versionCode { "qm_v19_versioncode" };
inline const juce::String grStripMaxRange { "qm_v19_grstrip_maxrange" };
inline const juce::String linkState { "qm_v19_linkstate" };
inline const juce::String linkLag { "qm_v19_linklag" };
inline const juce::String meterRef51 { "qm_v19_meterref_5_1" };

// Settings files: "<maker>/<product>/Settings/<product><suffix>.settings" under the user's
// application-data folder
inline const juce::String settingsFolderName { "Settings" };
inline const juce::String settingsFileSuffix { "settings" };
inline const juce::String globalsFileTag { "_Globals" };
inline const juce::String presetsFileTag { "_Presets" };
inline const juce::String preferencesFileTag { "_Preferences" };
inline const juce::String macSettingsSubFolder { "Application Support" };

// Global settings keys
inline const juce::String tooltipOn { "tooltip_on" };
inline const juce::String wheelOn { "wheel_on" };
inline const juce::String favourites { "favourites" };
inline const juce::String favouritesMigrated { "favourites_migrated" };
inline const juce::String oldFavoritePresets { "favoritePresets" };

// Separators
inline const juce::String displaySeparator { juce::CharPointer_UTF8 (" \xe2\x80\x94 ") }; // blank, em dash, blank
inline const juce::String favouritesSeparator { "\n" };
} // namespace ids
