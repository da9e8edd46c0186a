#pragma once

// Work that the first processor of a process does for all later ones: move old settings
// files into the Settings folder, migrate old favourites, read the two UI switches. Each step
// has its own once-only guard, so processors constructed at the same time on several threads
// still run each step exactly once, in this order. Later calls return at once.
void runOncePerProcessSteps();

// How often each step has run in this process (0 or 1; for diagnostics and tests).
struct ProcessStartupRuns
{
    int settingsFilesMoved = 0;
    int favouritesMigrated = 0;
    int uiSettingsLoaded = 0;
};

ProcessStartupRuns getProcessStartupRuns() noexcept;
