#pragma once

#include "editor/widgets/InlineMenuItem.h"
#include "editor/widgets/ModKeysCard.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <vector>

// What the header's Menu button opens: the two pages of the help menu, the user guides it
// lists, and the gesture card's content. Plain functions; the editor runs the chosen item
// (PluginEditor::runHelpItem). Message thread.
namespace helpmenu
{
// Ids of the help menu's items.
constexpr int about = 1;
constexpr int quickGuides = 4;
constexpr int englishScreenGuide = 8;
constexpr int englishPrintGuide = 9;
constexpr int germanScreenGuide = 10;
constexpr int germanPrintGuide = 11;
constexpr int japaneseScreenGuide = 12;
constexpr int japanesePrintGuide = 13;
constexpr int openPresetFolder = 14;
constexpr int setDefaultSize = 15;
constexpr int tooltips = 18;
constexpr int modKeys = 19;
constexpr int mouseWheel = 20;

// Page 0 (About, Manuals, Mod Keys, the two switches, the preset folder, the default size) and
// page 1 (the manuals); the switch rows read and tick as the switches stand now.
std::vector<std::vector<InlineMenuItem>> buildPages (bool tooltipsOn, bool wheelOn);

// The six guides, screen EN, DE, JA then print EN, DE, JA:
// <documents>/Quenmar/V19 Zelna/User Guides/V19 Zelna User Guide-<lang>[_D].pdf. An empty
// documents folder gives six empty files.
std::array<juce::File, 6> findUserGuideFiles (const juce::File& documentsFolder);

// The index into findUserGuideFiles of a guide item, -1 for any other id.
int userGuideIndex (int itemId) noexcept;

// Opens a guide with the desktop. False, and nothing started, when the path is empty or
// names no file (a missing guide, or a folder): the caller shows missingGuideText.
bool openUserGuide (const juce::File& guide);

// The one-page quick guide on the maker's site, in the web browser.
void openQuickGuide();

// The preset bank's folder in the file browser; nothing when it does not exist.
void showPresetFolder();

// Flips a process-wide switch (tooltipsOn or wheelOn) at once and stores it under `key` in
// the global settings file. Returns the switch's new state.
bool flipGlobalSwitch (std::atomic<int>& uiSwitch, const juce::String& key);

// Status text for a guide that is not there.
inline const juce::String missingGuideText { "MANUALS - that guide is not installed yet." };
inline const juce::String defaultSizeFailedText { "SIZE - could not write the Default preset. The default size was NOT changed." };
} // namespace helpmenu

// The gesture card's content: how the knobs, TRIM and the brightness slider are handled.
ModKeysCardContent buildModKeysCardRows();
