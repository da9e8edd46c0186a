#pragma once

#include <juce_core/juce_core.h>

// The user's folders that the product keeps its files in. The code reads no environment
// variable of its own: these come from JUCE (HOME, else the password database, and the XDG
// user-dirs file). Any thread; nothing is created.
namespace platform
{
// The user's home folder; the empty File when none can be resolved (no HOME, or an empty one,
// and no entry in the password database).
juce::File homeFolder();

// The user's documents folder (the XDG documents folder, else ~/Documents). The empty File
// when no home folder can be resolved: callers then have no bank and every write fails,
// never a folder under "/".
juce::File documentsFolder();

// The user's application-data folder (~/.config). The empty File when no home folder can
// be resolved.
juce::File applicationDataFolder();
} // namespace platform
