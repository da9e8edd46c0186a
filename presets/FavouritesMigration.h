#pragma once

// The one-time move of favourites from the old presets settings file into the global settings
// file. Logs its counts through juce::Logger; writes the "favourites_migrated" marker only when
// every old entry was dealt with, so a pass stopped by an unwritable settings file runs again
// at the next start (it stars nothing twice). The first processor's constructor runs it once
// per process (processor/ProcessStartup.h), on the host's thread.
void migrateFavourites();
